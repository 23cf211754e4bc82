#pragma once

#include "io/ProteinImport.h"
#include "io/XMLImportAcceptor.h"
#include "io/operonixxml/XMLRequest.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace spotrix {

class ProgressMonitor;
class WorkerThread;

/// Desktop client of the web service: asks the service's request page for the organism list
/// and for the proteins of one organism. Each exchange is one HTTP POST of a gzip-compressed
/// request document; the answer is a gzip-compressed document (see io/operonixxml/ExchangeXml.h).
///
/// Thread rule: the request operations are called on the GUI thread and return at once; each
/// exchange runs on a worker thread of its own, which reports to the acceptor (a relay that
/// carries the calls over to the GUI thread) and to the exchange's download display. Whatever
/// the acceptor answers (its window) is asked on the requesting thread, never on the worker.
/// One exchange at a time: a new request waits for the previous worker, and the destructor
/// joins it. getProteomeSize() may be called from any thread.
class XMLImport final : public ProteinImport {
public:
    static constexpr int DefaultTimeoutMs = 20000;
    /// Caps on an answer from the network: compressed body and inflated document.
    static constexpr qsizetype MaxAnswerBytes = qsizetype(64) << 20;
    static constexpr qsizetype MaxDocumentBytes = qsizetype(512) << 20;
    /// The failure message, shown over the acceptor's window.
    static inline const QString NetworkErrorText = QStringLiteral(
        "Error opening connection to Operonix-database !\nCheck your network settings.");
    static inline const QString NetworkErrorTitle = QStringLiteral("Network Error");
    static inline const QString ProgressNote =
        QStringLiteral("Importing proteins from Operonix-database");
    static constexpr int ProgressMaximum = 1000000;
    /// How long an exchange runs before its download display appears.
    static constexpr int ProgressPopUpDelayMs = 100;

    /// The request page's path under the service's address.
    static inline const QString RequestPage = QStringLiteral("/MOXRequest.jsp");
    /// The request page of the service at address (http or https with a host; a path is kept,
    /// and an address that already names the page is taken as it is); nullopt for anything else.
    [[nodiscard]] static std::optional<QUrl> requestPageUrl(const QString& address);

    XMLImport(QUrl url, XMLImportAcceptor* acceptor);
    explicit XMLImport(QUrl url);
    ~XMLImport() override;
    XMLImport(const XMLImport&) = delete;
    XMLImport& operator=(const XMLImport&) = delete;

    [[nodiscard]] bool usingProxy() const;
    /// An empty or blank host clears the proxy; the host is used trimmed and lower-cased, and
    /// only with a port above 0.
    void setProxy(const QString& host, int port);
    /// Time-out of an exchange without progress; 20 s unless set.
    void setTimeout(int milliseconds);
    /// Makes the display of one answer's download, with the message it shows (ProgressNote).
    /// Called by every request on the requesting thread, so the display may be a window there;
    /// the worker then reports the bytes read to it (out of ProgressMaximum) and closes it.
    using MonitorFactory = std::function<std::unique_ptr<ProgressMonitor>(const QString& message)>;
    void setProgressMonitorFactory(MonitorFactory factory);

    /// Sends the current request and returns the inflated answer document.
    /// @throws IoError when the service cannot be reached, times out, answers with an HTTP
    /// error or sends more than MaxAnswerBytes; FormatError when the body is not gzip.
    [[nodiscard]] QByteArray openConnection();

    /// The service offers no sequence look-up: always no text.
    [[nodiscard]] QString getSequence(const QString& accession) const;
    /// The protein count of organism from the last organism list; 0 when unknown.
    [[nodiscard]] int getProteomeSize(const QString& organism) const;
    void getProteinList(const QString& organism, const QString& experiment);
    /// Asks for all proteins of organism; they arrive through the acceptor's setProteins().
    void getProteinList(const QString& organism);
    /// Asks for the organism list; it arrives through the acceptor's setSpecies().
    void getOperonixSpecies();
    /// No request fills this list: always empty.
    [[nodiscard]] QList<ProteinPtr> getList() const override;
    void getArrayExperiments(const QString& organism);

    /// The exchange the last request prepared, reporting to the acceptor; catches every
    /// failure. Runs on the request's worker.
    void run();
    /// Blocks until the running exchange has ended.
    void wait();

private:
    void start(operonixxml::XMLRequest request);
    void getXMLResult(const QByteArray& document);
    void networkFailure();

    QUrl url_;
    XMLImportAcceptor* acceptor_ = nullptr;
    MonitorFactory monitorFactory_;
    std::unique_ptr<ProgressMonitor> monitor_; // the current exchange's
    bool acceptorHasWindow_ = false;           // asked when the exchange was requested
    QList<ProteinPtr> result_;
    mutable std::mutex speciesMutex_;
    QHash<QString, int> species_size_;
    operonixxml::XMLRequest req_;
    QString proxy_;
    int proxy_port_ = 0;
    int timeoutMs_ = DefaultTimeoutMs;
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
