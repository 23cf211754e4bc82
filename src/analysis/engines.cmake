# The prediction engines and their model files; the model builder compiles the same sources.
set(SPOTRIX_ANALYSIS_ENGINE_SOURCES
    ModelFiles.cpp ModelFiles.h
    ModelTables.cpp ModelTables.h
    sigpep/SearchMatrix.cpp sigpep/SearchMatrix.h
    sigpep/SequenceLengthException.h
    sigpep/SignalPeptidePredictor.cpp sigpep/SignalPeptidePredictor.h
    phmm/DynamicProgrammingMatrix.cpp phmm/DynamicProgrammingMatrix.h
    phmm/ProfileHMM.cpp phmm/ProfileHMM.h
    phmm/DynamicProgrammingException.h
    phmm/ExtTMProtein.cpp phmm/ExtTMProtein.h
    phmm/ProfileHMMException.h
    phmm/TMHSearch.cpp phmm/TMHSearch.h
    phmm/TMProtein.cpp phmm/TMProtein.h
    phmm/ViterbiKernel.cpp phmm/ViterbiKernel.h)
target_sources(analysis PRIVATE ${SPOTRIX_ANALYSIS_ENGINE_SOURCES})
target_sources(analysis PRIVATE
    FeaturePredictor.cpp FeaturePredictor.h
    PredictionAcceptor.h)
