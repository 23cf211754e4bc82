add_spotrix_bench(gel_paint gel io bench_support)
