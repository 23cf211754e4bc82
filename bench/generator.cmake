# The generator's time and peak memory per input size, one generator process per run.
add_spotrix_bench(generator_sizes bench_support)
target_include_directories(generator_sizes PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(generator_sizes MOXgenerator)
target_compile_definitions(generator_sizes PRIVATE MOXGENERATOR_EXE="$<TARGET_FILE:MOXgenerator>")
