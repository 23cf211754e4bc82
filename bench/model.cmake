add_spotrix_bench(pimw model bench_support)
