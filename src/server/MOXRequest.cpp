#include "server/MOXRequest.h"

#include "io/Gzip.h"
#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "server/Protein2XML.h"

#include <libdeflate.h>

#include <memory>

namespace spotrix::operonixxml {

namespace {

constexpr int BadRequest = 400;
constexpr int ServerError = 500;
// libdeflate's level 6 compresses a whole proteome a little smaller than zlib's default and in
// less than half its time; that is what lets one host answer many such requests at once.
constexpr int AnswerCompressionLevel = 6;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The answer as one gzip member (RFC 1952), like gzipCompress but faster.
QByteArray gzipAnswer(const QByteArray& document)
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(AnswerCompressionLevel));
    if (!compressor)
        return gzipCompress(document);
    const auto in = static_cast<std::size_t>(document.size());
    QByteArray out(static_cast<qsizetype>(libdeflate_gzip_compress_bound(compressor.get(), in)),
                   Qt::Uninitialized);
    const std::size_t n =
        libdeflate_gzip_compress(compressor.get(), document.constData(), in, out.data(),
                                 static_cast<std::size_t>(out.size()));
    if (n == 0)
        return gzipCompress(document);
    out.truncate(static_cast<qsizetype>(n));
    return out;
}

Exchange failure(int status, const char* what, int job)
{
    // Request bodies are never logged; the reason is the handler's own text.
    consoleLine(
        QStringLiteral("request handler: %1 (HTTP %2)").arg(QString::fromUtf8(what)).arg(status));
    return Exchange{status, {}, job};
}

} // namespace

Exchange MOXRequest::doPost(const QByteArray& body) const
{
    int job = 0;
    try {
        if (body.size() > MaxRequestBytes)
            throw FormatError("request: the body exceeds " + std::to_string(MaxRequestBytes) +
                              " bytes");
        const QByteArray document = gzipDecompress(body, MaxDocumentBytes);
        const XMLRequest request = readRequest(document);
        job = request.getJob();
        const QByteArray answer = Protein2XML(sql_).executeJob(request);
        return Exchange{200, gzipAnswer(answer), job};
    } catch (const FormatError& e) {
        return failure(BadRequest, e.what(), job);
    } catch (const std::exception& e) {
        return failure(ServerError, e.what(), job);
    }
}

} // namespace spotrix::operonixxml
