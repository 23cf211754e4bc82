target_sources(analysis PRIVATE
    sigpep/SearchMatrix.cpp sigpep/SearchMatrix.h
    sigpep/SequenceLengthException.h
    sigpep/SignalPeptidePredictor.cpp sigpep/SignalPeptidePredictor.h
    ModelFiles.cpp ModelFiles.h
    phmm/DynamicProgrammingMatrix.cpp phmm/DynamicProgrammingMatrix.h
    phmm/ProfileHMM.cpp phmm/ProfileHMM.h
    phmm/ProfileHMMException.h
    phmm/TMHSearch.cpp phmm/TMHSearch.h
    phmm/TMProtein.cpp phmm/TMProtein.h
    phmm/ViterbiKernel.cpp phmm/ViterbiKernel.h)
