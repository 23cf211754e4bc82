target_sources(io PRIVATE GenBankImportHook.cpp)
