# The web service's host executable around the request handler.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(Threads REQUIRED)
add_executable(spotrix-request-host RequestHost.cpp)
target_link_libraries(spotrix-request-host PRIVATE server PkgConfig::CPPHTTPLIB Threads::Threads)
