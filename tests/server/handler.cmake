# The request handler's tests run against a throw-away PostgreSQL cluster that a CTest fixture
# starts before them and stops afterwards. Its Unix socket lives under /tmp, where the database
# user can reach it and the socket path stays short, in a folder named after this build tree.
pkg_check_modules(TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

string(MD5 _serverBuildHash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_serverBuildHash}" 0 12 _serverBuildHash)
set(SERVER_PG_DIR "/tmp/spotrix-pg-${_serverBuildHash}")
set(SERVER_PG_PORT 45432)
set(SERVER_PG_DATABASE spotrix_test)

add_test(NAME server_database_start
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/postgres-fixture.sh start ${SERVER_PG_DIR}
            ${SERVER_PG_PORT} ${SERVER_PG_DATABASE} ${CMAKE_SOURCE_DIR}/src/server/schema.sql
            ${CMAKE_CURRENT_SOURCE_DIR}/test-rows.sql)
add_test(NAME server_database_stop
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/postgres-fixture.sh stop ${SERVER_PG_DIR})
set_tests_properties(server_database_start PROPERTIES
    FIXTURES_SETUP server_database TIMEOUT 120)
set_tests_properties(server_database_stop PROPERTIES
    FIXTURES_CLEANUP server_database TIMEOUT 60)

set(_serverTestEnvironment
    "PGHOST=${SERVER_PG_DIR}" "PGPORT=${SERVER_PG_PORT}" "PGDATABASE=${SERVER_PG_DATABASE}"
    "PGUSER=postgres" "QT_QPA_PLATFORM=offscreen")

foreach(_serverTest MOXRequest_test RequestHost_test RequestHostService_test SQL_test)
    add_executable(${_serverTest} ${_serverTest}.cpp)
    target_link_libraries(${_serverTest} PRIVATE server test_support GTest::gtest
        PkgConfig::TEST_HTTPLIB)
    add_test(NAME ${_serverTest} COMMAND ${_serverTest})
    set_tests_properties(${_serverTest} PROPERTIES
        FIXTURES_REQUIRED server_database
        ENVIRONMENT "${_serverTestEnvironment}"
        TIMEOUT 120)
endforeach()
# the service tests start hosts and databases of their own, one test after the other
set_tests_properties(RequestHostService_test PROPERTIES TIMEOUT 900)
# the desktop client through nginx as a TLS reverse proxy
add_executable(ProxiedHost_test ProxiedHost_test.cpp)
target_link_libraries(ProxiedHost_test PRIVATE server io test_support GTest::gtest Qt6::Network
    Qt6::Test)
add_test(NAME ProxiedHost_test COMMAND ProxiedHost_test)
set_tests_properties(ProxiedHost_test PROPERTIES
    FIXTURES_REQUIRED server_database
    ENVIRONMENT "${_serverTestEnvironment}"
    TIMEOUT 120)

# tests that start a database cluster of their own, to stop it or lock it at will
target_compile_definitions(RequestHostService_test PRIVATE
    SPOTRIX_POSTGRES_FIXTURE="${CMAKE_CURRENT_SOURCE_DIR}/postgres-fixture.sh"
    SPOTRIX_SERVER_SCHEMA="${CMAKE_SOURCE_DIR}/src/server/schema.sql"
    SPOTRIX_SERVER_TEST_ROWS="${CMAKE_CURRENT_SOURCE_DIR}/test-rows.sql")
foreach(_hostTest RequestHost_test RequestHostService_test ProxiedHost_test)
    add_dependencies(${_hostTest} spotrix-request-host)
    target_compile_definitions(${_hostTest} PRIVATE
        SPOTRIX_REQUEST_HOST="$<TARGET_FILE:spotrix-request-host>")
endforeach()
add_unit_test(AnswerCompressor_test server)
