target_sources(io PRIVATE
    FASTAProteinParser.cpp FASTAProteinParser.h
    FileType.cpp FileType.h
    ImportAcceptor.h
    ImportAcceptorRelay.h
    ImportPredictions.cpp ImportPredictions.h
    ParserListener.h
    ProgressListener.h
    ProteinImport.h
    SequenceReaders.h
    SignalPeptideMode.h
    StandardImporter.cpp StandardImporter.h
    TextLineReader.cpp TextLineReader.h
    XMLImportAcceptor.h)
