# The web service's host executable around the request handler: a small HTTP/1.1 server of its
# own on epoll, so that every limit a client could abuse is under its control.
find_package(Threads REQUIRED)
add_executable(spotrix-request-host RequestHost.cpp HttpServer.cpp HttpServer.h)
target_link_libraries(spotrix-request-host PRIVATE server Threads::Threads)
