# The web import against a request host and PostgreSQL of its own.
add_spotrix_bench(webimport_bench app bench_app_support)
target_include_directories(webimport_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(webimport_bench spotrix-request-host)
target_compile_definitions(webimport_bench PRIVATE
    SPOTRIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SPOTRIX_REQUEST_HOST="$<TARGET_FILE:spotrix-request-host>")
