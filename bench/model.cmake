add_spotrix_bench(pimw model ZLIB::ZLIB)
