target_sources(io PRIVATE SaveObject.cpp SaveObject.h)
