#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace spotrix {

/// One blocking HTTP POST for the web-service clients, run on the calling (worker) thread.
struct HttpPost {
    QUrl url;
    QByteArray body;
    QByteArray contentType = "application/octet-stream";
    /// Proxy host, already trimmed; used only when not empty and proxyPort > 0.
    QString proxyHost;
    int proxyPort = 0;
    /// Time-out without progress.
    int timeoutMs = 20000;
    /// The largest answer body accepted.
    qsizetype maxAnswerBytes = qsizetype(64) << 20;
    /// Called with the bytes read so far; optional.
    std::function<void(qsizetype)> onProgress;

    /// Sends the body and returns the answer body of a 2xx answer.
    /// @throws IoError when the host cannot be reached, the time-out passes, the answer is an
    /// HTTP error or redirect, or it is larger than maxAnswerBytes.
    [[nodiscard]] QByteArray send() const;
};

} // namespace spotrix
