#include "io/XMLImport.h"

#include "io/ExchangeXml.h"
#include "io/Gzip.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/Workers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <exception>

namespace spotrix {

using operonixxml::WebJob;
using operonixxml::XMLRequest;

XMLImport::XMLImport(QUrl url, XMLImportAcceptor* acceptor)
    : url_(std::move(url)), acceptor_(acceptor)
{
}

XMLImport::XMLImport(QUrl url) : XMLImport(std::move(url), nullptr) {}

XMLImport::~XMLImport()
{
    wait();
}

bool XMLImport::usingProxy() const
{
    return !proxy_.isEmpty();
}

void XMLImport::setProxy(const QString& host, int port)
{
    // A blank host means a direct connection, as an empty one does.
    const QString trimmed = host.trimmed().toLower();
    if (trimmed.isEmpty()) {
        proxy_.clear();
        proxy_port_ = 0;
        return;
    }
    proxy_ = trimmed;
    proxy_port_ = port;
}

void XMLImport::setTimeout(int milliseconds)
{
    timeoutMs_ = milliseconds;
}

void XMLImport::setProgressMonitor(ProgressMonitor* monitor)
{
    monitor_ = monitor;
}

QByteArray XMLImport::openConnection()
{
    QNetworkAccessManager manager;
    if (usingProxy() && proxy_port_ > 0)
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy_,
                                       static_cast<quint16>(std::clamp(proxy_port_, 1, 65535))));
    else
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    QNetworkRequest request(url_);
    request.setTransferTimeout(timeoutMs_);
    // The body is our own gzip framing, not a form; say so rather than let Qt guess.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    const QByteArray body = gzipCompress(operonixxml::writeRequest(req_));

    if (monitor_) {
        monitor_->setNote(ProgressNote);
        monitor_->setMaximum(ProgressMaximum);
        monitor_->setProgress(100);
    }

    QNetworkReply* reply = manager.post(request, body);
    QByteArray answer;
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [reply, &tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [this, reply, &answer, &tooLarge] {
        answer += reply->readAll();
        if (answer.size() > MaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (monitor_)
            monitor_->setProgress(
                static_cast<int>(std::min<qsizetype>(answer.size(), ProgressMaximum)));
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!tooLarge && reply->error() == QNetworkReply::NoError)
        answer += reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;

    if (monitor_)
        monitor_->close();
    if (tooLarge)
        throw IoError("the answer exceeds " + std::to_string(MaxAnswerBytes) + " bytes");
    if (error != QNetworkReply::NoError)
        throw IoError(errorText.toStdString());
    if (status < 200 || status > 299)
        throw IoError("the service answered with HTTP status " + std::to_string(status));
    return gzipDecompress(answer, MaxDocumentBytes);
}

QString XMLImport::getSequence(const QString&) const
{
    return {};
}

int XMLImport::getProteomeSize(const QString& organism) const
{
    std::lock_guard lock(speciesMutex_);
    return species_size_.value(organism, 0);
}

void XMLImport::getProteinList(const QString&, const QString&) {}

void XMLImport::getProteinList(const QString& organism)
{
    XMLRequest request;
    request.setGenome_name(organism);
    request.setJob(WebJob::getProteinList);
    start(request);
}

void XMLImport::getOperonixSpecies()
{
    XMLRequest request;
    request.setJob(WebJob::getSpecies);
    start(request);
}

QList<ProteinPtr> XMLImport::getList() const
{
    return result_;
}

void XMLImport::getArrayExperiments(const QString&) {}

void XMLImport::start(XMLRequest request)
{
    wait();
    if (acceptor_)
        acceptor_->setWaiting(true);
    req_ = std::move(request);
    worker_ =
        std::make_unique<WorkerThread>(QStringLiteral("Web-service request"), [this] { run(); });
}

void XMLImport::wait()
{
    if (worker_)
        worker_->wait();
}

void XMLImport::run()
{
    QByteArray document;
    try {
        document = openConnection();
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Web-service request to %1: %2")
                        .arg(url_.toDisplayString(), QString::fromUtf8(e.what())));
        networkFailure();
        return;
    }
    try {
        getXMLResult(document);
    } catch (const std::exception& e) {
        // An answer that cannot be read would leave the dialog waiting: it ends as a failed
        // connection does.
        consoleLine(QStringLiteral("Web-service answer from %1: %2")
                        .arg(url_.toDisplayString(), QString::fromUtf8(e.what())));
        networkFailure();
    }
}

void XMLImport::networkFailure()
{
    if (!acceptor_)
        return;
    if (acceptor_->getComponent())
        acceptor_->showError(NetworkErrorText, NetworkErrorTitle);
    acceptor_->setSpecies(std::nullopt);
}

void XMLImport::getXMLResult(const QByteArray& document)
{
    switch (operonixxml::toWebJob(req_.getJob()).value_or(WebJob::getExperiment)) {
    case WebJob::getSpecies: {
        const operonixxml::XMLOrganismTransport answer =
            operonixxml::readOrganismTransport(document);
        QHash<QString, int> table;
        QStringList names;
        for (const operonixxml::OrganismEntry& e : answer.getOrganismList()) {
            table.insert(e.organism, e.proteinNumber);
            names.append(e.organism);
        }
        {
            std::lock_guard lock(speciesMutex_);
            species_size_ = table;
        }
        std::sort(names.begin(), names.end());
        if (acceptor_) {
            acceptor_->setSpecies(names);
            acceptor_->setWaiting(false);
        }
        return;
    }
    case WebJob::getProteinList: {
        const operonixxml::XMLProteinListTransport answer =
            operonixxml::readProteinListTransport(document);
        QList<ProteinPtr> sorted = answer.getProteinList();
        std::stable_sort(sorted.begin(), sorted.end(), ProteinLess{});
        if (acceptor_)
            acceptor_->setProteins(CombiList(sorted));
        return;
    }
    case WebJob::getExperiment:
    case WebJob::getProteinAcc:
        return;
    }
}

} // namespace spotrix
