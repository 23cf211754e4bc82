add_spotrix_bench(genome_read io analysis ZLIB::ZLIB)
