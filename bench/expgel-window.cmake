add_spotrix_bench(expgel_bench expgel io bench_app_support)
# the tests' gzip reader, for data sets named by SPOTRIX_SHARED_DATA_DIR
target_include_directories(expgel_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
