target_sources(io PRIVATE
    FileType.cpp FileType.h
    TextLineReader.cpp TextLineReader.h)
