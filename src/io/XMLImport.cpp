#include "io/XMLImport.h"

#include "io/Gzip.h"
#include "io/HttpPost.h"
#include "io/operonixxml/ExchangeXml.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/Workers.h"

#include <algorithm>
#include <exception>

namespace spotrix {

using operonixxml::WebJob;
using operonixxml::XMLRequest;

std::optional<QUrl> XMLImport::requestPageUrl(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    // Credentials, a query or a fragment make the address unusable, because the page's path is
    // appended to what remains.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    QString path = url.path();
    if (!path.endsWith(RequestPage)) {
        // Removes trailing slashes because RequestPage begins with one: "/lab/" becomes
        // "/lab/MOXRequest.jsp", and "/" becomes "/MOXRequest.jsp".
        while (path.endsWith(u'/'))
            path.chop(1);
        url.setPath(path + RequestPage);
    }
    return url;
}

XMLImport::XMLImport(QUrl url, XMLImportAcceptor* acceptor)
    : url_(std::move(url)), acceptor_(acceptor)
{
}

XMLImport::XMLImport(QUrl url) : XMLImport(std::move(url), nullptr) {}

XMLImport::~XMLImport()
{
    // Joins the worker before any member it uses is destroyed.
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

void XMLImport::setProgressMonitorFactory(MonitorFactory factory)
{
    monitorFactory_ = std::move(factory);
}

QByteArray XMLImport::openConnection()
{
    HttpPost post;
    post.url = url_;
    post.body = gzipCompress(operonixxml::writeRequest(req_));
    if (usingProxy())
        post.proxyHost = proxy_;
    post.proxyPort = proxy_port_;
    post.timeoutMs = timeoutMs_;
    post.maxAnswerBytes = MaxAnswerBytes;
    if (ProgressMonitor* monitor = monitor_.get()) {
        monitor->setMaximum(ProgressMaximum);
        monitor->setProgress(100);
        post.onProgress = [monitor](qsizetype bytes) {
            monitor->setProgress(static_cast<int>(std::min<qsizetype>(bytes, ProgressMaximum)));
        };
    }
    QByteArray answer;
    try {
        answer = post.send();
    } catch (...) {
        if (monitor_)
            monitor_->close();
        throw;
    }
    if (monitor_)
        monitor_->close();
    return gzipDecompress(answer, MaxDocumentBytes);
}

QString XMLImport::getSequence(const QString&) const
{
    return {};
}

int XMLImport::getProteomeSize(const QString& organism) const
{
    // The worker may be replacing the table at this moment.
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
    acceptorHasWindow_ = acceptor_ && acceptor_->getComponent();
    if (acceptor_)
        acceptor_->setWaiting(true);
    req_ = std::move(request);
    monitor_ = monitorFactory_ ? monitorFactory_(ProgressNote) : nullptr;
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
    if (acceptorHasWindow_)
        acceptor_->showError(NetworkErrorText, NetworkErrorTitle);
    acceptor_->setSpecies(std::nullopt);
}

void XMLImport::getXMLResult(const QByteArray& document)
{
    // A job that has no WebJob value is treated as getExperiment, whose case ignores the answer.
    switch (operonixxml::toWebJob(req_.getJob()).value_or(WebJob::getExperiment)) {
    case WebJob::getSpecies: {
        const operonixxml::XMLOrganismTransport answer =
            operonixxml::readOrganismTransport(document);
        QHash<QString, int> table;
        QStringList names;
        for (const operonixxml::OrganismEntry& e : answer.getOrganismList()) {
            // For an organism listed twice the later count replaces the earlier one, while names
            // keeps both entries.
            table.insert(e.organism, e.proteinNumber);
            names.append(e.organism);
        }
        {
            // The lock covers just the assignment and is released before the acceptor is called.
            // The sizes are stored first, so getProteomeSize() already knows them when
            // setSpecies() arrives.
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
        // Sorts a copy of the answer's list; proteins that compare equal keep the order the
        // service sent.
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
