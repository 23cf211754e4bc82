target_sources(io PRIVATE
    Gzip.cpp Gzip.h
    HttpPost.cpp HttpPost.h
    XMLImport.cpp XMLImport.h
    XMLImportAcceptorRelay.h
    operonixxml/ExchangeXml.cpp operonixxml/ExchangeXml.h
    operonixxml/XMLRequest.h
    operonixxml/XMLTransport.h
    # the older exchange: request texts and answer readers
    XMLArrayExpParser.cpp XMLArrayExpParser.h
    XMLParser.cpp XMLParser.h
    XMLProteinParser.cpp XMLProteinParser.h
    XMLRequest.cpp XMLRequest.h
    XMLSequenceImport.cpp XMLSequenceImport.h
    XMLSpeciesParser.cpp XMLSpeciesParser.h)
