target_sources(io PRIVATE EmblImportHook.cpp)
