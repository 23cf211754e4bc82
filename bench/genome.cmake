add_spotrix_bench(genome_read io analysis bench_support)
add_spotrix_bench(moxgenerator io analysis bench_support)
