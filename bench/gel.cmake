add_spotrix_bench(gel_paint gelcore io bench_support)
