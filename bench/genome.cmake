add_spotrix_bench(genome_read io analysis ZLIB::ZLIB)
add_spotrix_bench(moxgenerator io analysis ZLIB::ZLIB)
