# The helpers every benchmark shares: reading the shared data sets and a main() that runs the
# benchmarks beside an offscreen QGuiApplication. The gzip reading is the tests' own.
add_library(bench_support STATIC
    support/BenchData.cpp support/BenchData.h support/BenchMaster.h
    support/BenchMain.cpp support/BenchMain.h
    ${PROJECT_SOURCE_DIR}/tests/support/TestPaths.cpp)
target_include_directories(bench_support
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
    PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_support PUBLIC model benchmark::benchmark Qt6::Core Qt6::Gui
    PRIVATE ZLIB::ZLIB)
target_compile_definitions(bench_support PRIVATE
    SPOTRIX_SHARED_DATA="${SPOTRIX_SHARED_DATA}"
    SPOTRIX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")

# The main() of the benchmarks that open windows.
add_library(bench_app_support STATIC support/AppBenchMain.cpp)
target_link_libraries(bench_app_support PUBLIC bench_support Qt6::Widgets)
