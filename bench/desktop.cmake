add_spotrix_bench(desktop_bench app ZLIB::ZLIB)
add_spotrix_bench(windows_bench app bench_support)
