target_sources(io PRIVATE MoxImportHook.cpp)
