find_package(Threads REQUIRED)
target_sources(server PRIVATE
    AnswerCompressor.cpp AnswerCompressor.h
    HttpRequestParser.cpp HttpRequestParser.h
    HttpServer.cpp HttpServer.h
    LogWriter.cpp LogWriter.h
    MOXRequest.cpp MOXRequest.h
    Protein2XML.cpp Protein2XML.h
    ConnectionPool.cpp ConnectionPool.h
    DatabaseHealth.cpp DatabaseHealth.h
    SQL.cpp SQL.h)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(server PUBLIC Threads::Threads PRIVATE PkgConfig::LIBPQ)
