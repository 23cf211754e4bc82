# The desktop's web import against the real request host: a database of real proteome excerpts
# in the test cluster, a host on a free loopback port that reads it through a role that may only
# read, and the import dialog driven through its controls.
set(WEB_PG_DATABASE spotrix_web)
set(WEB_HOST_DIR "${CMAKE_CURRENT_BINARY_DIR}/web-host")
# the handler's tables: beside the handler once they have moved there
set(WEB_SCHEMA "${PROJECT_SOURCE_DIR}/src/server/schema.sql")
if(NOT EXISTS "${WEB_SCHEMA}")
    set(WEB_SCHEMA "${CMAKE_CURRENT_SOURCE_DIR}/schema.sql")
endif()

add_test(NAME web_database_fill
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/web-database.sh ${SERVER_PG_DIR} ${SERVER_PG_PORT}
            ${WEB_PG_DATABASE} ${WEB_SCHEMA}
            ${SPOTRIX_TEST_DATA}/server ${SPOTRIX_SHARED_DATA})
set_tests_properties(web_database_fill PROPERTIES
    FIXTURES_REQUIRED server_database FIXTURES_SETUP web_database TIMEOUT 120)

add_test(NAME web_host_start
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/request-host-fixture.sh start ${WEB_HOST_DIR}
            $<TARGET_FILE:spotrix-request-host>)
add_test(NAME web_host_stop
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/request-host-fixture.sh stop ${WEB_HOST_DIR})
set(_webHostEnvironment
    "PGHOST=${SERVER_PG_DIR}" "PGPORT=${SERVER_PG_PORT}" "PGDATABASE=${WEB_PG_DATABASE}"
    "PGUSER=spotrix_reader")
set_tests_properties(web_host_start PROPERTIES
    FIXTURES_REQUIRED "server_database;web_database" FIXTURES_SETUP web_host
    ENVIRONMENT "${_webHostEnvironment}" TIMEOUT 60)
set_tests_properties(web_host_stop PROPERTIES FIXTURES_CLEANUP web_host TIMEOUT 60)

add_executable(WebImport_test WebImport_test.cpp)
target_link_libraries(WebImport_test PRIVATE app test_support GTest::gtest)
add_dependencies(WebImport_test spotrix-request-host)
target_compile_definitions(WebImport_test PRIVATE
    SPOTRIX_REQUEST_HOST="$<TARGET_FILE:spotrix-request-host>"
    SPOTRIX_WEB_HOST_DIR="${WEB_HOST_DIR}")
add_test(NAME WebImport_test COMMAND WebImport_test)
set_tests_properties(WebImport_test PROPERTIES
    FIXTURES_REQUIRED "server_database;web_database;web_host"
    ENVIRONMENT "${_webHostEnvironment};QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
