add_spotrix_bench(fasta_import io)
