target_sources(server PRIVATE
    MOXRequest.cpp MOXRequest.h
    Protein2XML.cpp Protein2XML.h
    ConnectionPool.cpp ConnectionPool.h
    SQL.cpp SQL.h)
