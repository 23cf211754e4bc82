add_spotrix_bench(gel_paint gelcore io ZLIB::ZLIB)
