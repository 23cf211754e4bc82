// The request handler's decoding of a request body (gzip, then the request document).
#include "FuzzInput.h"
#include "server/MOXRequest.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        using namespace spotrix::operonixxml;
        (void)toWebJob(MOXRequest::decodeRequest(spotrix::fuzz::bytes(data, size)).getJob());
    } catch (const std::exception&) {
    }
    return 0;
}
