add_spotrix_bench(desktop_bench app bench_app_support ZLIB::ZLIB)
add_spotrix_bench(windows_bench app bench_app_support)
