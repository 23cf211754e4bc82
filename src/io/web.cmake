target_sources(io PRIVATE
    ExchangeXml.cpp ExchangeXml.h
    Gzip.cpp Gzip.h
    XMLImport.cpp XMLImport.h
    XMLImportAcceptorRelay.h
    XMLRequest.h
    XMLTransport.h)
