#pragma once

#include "io/operonixxml/XMLRequest.h"
#include "server/AnswerCompressor.h"
#include "server/SQL.h"

#include <QByteArray>

#include <memory>
#include <string>

namespace spotrix::operonixxml {

/// The outcome of one exchange: an HTTP status and, for 200 only, the gzip answer body.
struct Exchange {
    int status = 200;
    QByteArray body;
    /// The request's job once the request document was read; 0 before.
    int job = 0;
};

/// Answers one web-service exchange: a gzip request document in, a gzip answer document out.
/// The answer is built whole before anything is returned, so a failure never yields a partial
/// answer: a request that cannot be read (too large, not gzip, inflating beyond the limit, not
/// a request document, an unknown job) gives 400, a database or internal failure 500, both
/// with no body and one console line. No answer depends on an earlier exchange; any number of
/// threads may share one object.
class MOXRequest {
public:
    /// The largest request body accepted, compressed and inflated.
    static constexpr qsizetype MaxRequestBytes = 64 * 1024;
    static constexpr qsizetype MaxDocumentBytes = 1024 * 1024;

    /// connection: extra libpq connection options (see SQL), empty for libpq's settings alone.
    explicit MOXRequest(std::string connection = {}, DatabaseSettings settings = {})
        : sql_(std::move(connection), settings), compressor_(std::make_shared<AnswerCompressor>())
    {
    }

    [[nodiscard]] Exchange doPost(const QByteArray& body) const;
    /// The exchange of a request already decoded (see decodeRequest).
    [[nodiscard]] Exchange answer(const XMLRequest& request) const;
    /// The request of a body: size-capped before and after inflating, a request document (its
    /// job is checked by the one who runs it). @throws FormatError for anything else.
    [[nodiscard]] static XMLRequest decodeRequest(const QByteArray& body);
    [[nodiscard]] Exchange doGet(const QByteArray& body) const { return doPost(body); }

    /// The database behind the handler, for the host's health request and start-up checks.
    [[nodiscard]] const SQL& database() const { return sql_; }

private:
    SQL sql_;
    std::shared_ptr<AnswerCompressor> compressor_;
};

} // namespace spotrix::operonixxml
