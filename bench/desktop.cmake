add_spotrix_bench(desktop_bench app ZLIB::ZLIB)
