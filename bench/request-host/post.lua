-- wrk script: POSTs gzip request bodies to the request page, a random one of the files named
-- by BODIES (a list file, one body file a line) for every request.
local bodies = {}

function init(args)
    local list = assert(io.open(os.getenv("BODIES"), "r"))
    for path in list:lines() do
        local f = assert(io.open(path, "rb"))
        bodies[#bodies + 1] = f:read("*a")
        f:close()
    end
    list:close()
end

function request()
    local body = bodies[math.random(#bodies)]
    return wrk.format("POST", "/MOXRequest.jsp",
                      {["Content-Type"] = "application/octet-stream"}, body)
end
