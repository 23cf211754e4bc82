// Web-service answers as the client decodes them: gzip, then one of the answer documents.
// Input that is not gzip goes to the XML readers as it is, so that they are reached directly.
#include "FuzzInput.h"
#include "io/Gzip.h"
#include "io/XMLImport.h"
#include "io/operonixxml/ExchangeXml.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace spotrix::operonixxml;
    QByteArray document = spotrix::fuzz::bytes(data, size);
    try {
        document = spotrix::gzipDecompress(document, spotrix::XMLImport::MaxDocumentBytes);
    } catch (const std::exception&) {
    }
    const auto attempt = [&document](auto read) {
        try {
            (void)read(document);
        } catch (const std::exception&) {
        }
    };
    attempt(readOrganismTransport);
    attempt(readProteinListTransport);
    attempt(readExperimentTransport);
    attempt(readProteinTransport);
    return 0;
}
