add_spotrix_bench(ProjectFileBench io bench_support)
target_include_directories(ProjectFileBench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
