target_sources(server PRIVATE
    AnswerCompressor.cpp AnswerCompressor.h
    MOXRequest.cpp MOXRequest.h
    Protein2XML.cpp Protein2XML.h
    ConnectionPool.cpp ConnectionPool.h
    SQL.cpp SQL.h)
