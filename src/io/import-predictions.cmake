target_sources(io PRIVATE ImportPredictionsDefault.cpp)
