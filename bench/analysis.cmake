add_spotrix_bench(analysis_bench analysis model ZLIB::ZLIB)
