#include "server/MOXRequest.h"

#include "io/Gzip.h"
#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "server/Protein2XML.h"

namespace spotrix::operonixxml {

namespace {

constexpr int BadRequest = 400;
constexpr int ServerError = 500;
Exchange failure(int status, const char* what, int job)
{
    // Request bodies are never logged; the reason is the handler's own text.
    consoleLine(
        QStringLiteral("request handler: %1 (HTTP %2)").arg(QString::fromUtf8(what)).arg(status));
    return Exchange{status, {}, job};
}

} // namespace

XMLRequest MOXRequest::decodeRequest(const QByteArray& body)
{
    // Checked before inflating, so an oversized body costs no decompression; a body of exactly
    // 65536 bytes still passes.
    if (body.size() > MaxRequestBytes)
        throw FormatError("request: the body exceeds " + std::to_string(MaxRequestBytes) +
                          " bytes");
    return readRequest(gzipDecompress(body, MaxDocumentBytes));
}

Exchange MOXRequest::doPost(const QByteArray& body) const
{
    try {
        return answer(decodeRequest(body));
    } catch (const FormatError& e) {
        return failure(BadRequest, e.what(), 0);
    } catch (const std::exception& e) {
        return failure(ServerError, e.what(), 0);
    }
}

Exchange MOXRequest::answer(const XMLRequest& request) const
{
    const int job = request.getJob();
    try {
        const QByteArray document = Protein2XML(sql_).executeJob(request);
        return Exchange{200, compressor_->compress(document), job};
    } catch (const FormatError& e) {
        return failure(BadRequest, e.what(), job);
    } catch (const std::exception& e) {
        return failure(ServerError, e.what(), job);
    }
}

} // namespace spotrix::operonixxml
