add_spotrix_bench(desktop_bench dialogs gui ZLIB::ZLIB)
