# The web service's host executable around the request handler: a small HTTP/1.1 server of its
# own on epoll (in the server library), so that every limit a client could abuse is under its
# control.
add_executable(spotrix-request-host RequestHost.cpp)
target_link_libraries(spotrix-request-host PRIVATE server)
