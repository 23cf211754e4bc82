#include "io/HttpPost.h"

#include "model/Errors.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <string>

namespace spotrix {

QByteArray HttpPost::send() const
{
    QNetworkAccessManager manager;
    if (!proxyHost.isEmpty() && proxyPort > 0)
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxyHost,
                                       static_cast<quint16>(std::clamp(proxyPort, 1, 65535))));
    else
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = manager.post(request, body);
    QByteArray answer;
    bool tooLarge = false;
    const qsizetype cap = maxAnswerBytes;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [reply, cap, &tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop,
                     [this, reply, cap, &answer, &tooLarge] {
                         answer += reply->readAll();
                         if (answer.size() > cap) {
                             tooLarge = true;
                             reply->abort();
                             return;
                         }
                         if (onProgress)
                             onProgress(answer.size());
                     });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!tooLarge && reply->error() == QNetworkReply::NoError) {
        const QByteArray rest = reply->readAll();
        answer += rest;
        if (answer.size() > cap)
            tooLarge = true;
        else if (!rest.isEmpty() && onProgress)
            onProgress(answer.size());
    }
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;

    if (tooLarge)
        throw IoError("the answer exceeds " + std::to_string(cap) + " bytes");
    if (error != QNetworkReply::NoError)
        throw IoError(errorText.toStdString());
    if (status < 200 || status > 299)
        throw IoError("the service answered with HTTP status " + std::to_string(status));
    return answer;
}

} // namespace spotrix
