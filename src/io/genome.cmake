target_sources(io PRIVATE
    AbstractEmblParser.cpp AbstractEmblParser.h
    AbstractGenBankParser.cpp AbstractGenBankParser.h
    DnaScratchFile.cpp DnaScratchFile.h
    EMBLAnalyzer.cpp EMBLAnalyzer.h
    EmblParser_old.cpp EmblParser_old.h
    EmblProteinParser.cpp EmblProteinParser.h
    FlatFileParser.cpp FlatFileParser.h
    FlatFileSyntax.cpp FlatFileSyntax.h
    GenBankProteinParser.cpp GenBankProteinParser.h
    GenomeProteinList.cpp GenomeProteinList.h
    GenomeReaderHooks.cpp
    MOXExport.cpp MOXExport.h
    MoxReaderHook.cpp
    ProteinListWriter.cpp ProteinListWriter.h
    SequenceSource.cpp SequenceSource.h)
