#pragma once

#include "model/Protein.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace spotrix {

class ImportAcceptor;
class ProgressMonitor;
class WorkerThread;
class XMLImport;

/// Fills in the sequences that proteins of the regulation database came without: for every
/// protein of that source (Protein::DATABASE_OPERONIX) whose sequence is empty it asks the web
/// service for the sequence by accession. Where no sequence comes, the protein keeps its empty
/// sequence; one console line at the end counts those proteins. Afterwards pI and MW are
/// computed for every protein that got its sequence, and the mature values for all. A service
/// that cannot be reached ends the asking: the acceptor shows ErrorText titled ErrorTitle, and
/// the proteins not asked for count as without sequence.
///
/// Thread rule: start() walks the list on a worker thread, which writes the proteins, so the
/// list must not be shown by any window yet (fill it in before it is handed over). The
/// acceptor, the monitor and the sequence look-up are called from that worker and must outlive
/// it; the destructor waits for it.
class XMLSequenceImport {
public:
    static inline const QString ErrorText =
        QStringLiteral("Error loading sequences from Operonix database");
    static inline const QString ErrorTitle = QStringLiteral("Network Error");

    /// The sequence of the protein with this accession; empty when the service has none.
    /// @throws IoError when the service cannot be reached.
    using SequenceLookup = std::function<QString(const QString& accession)>;

    /// The sequences come from the web-service client (XMLImport::getSequence).
    XMLSequenceImport(QList<ProteinPtr> list, ImportAcceptor* acceptor, const XMLImport& client);
    XMLSequenceImport(QList<ProteinPtr> list, ImportAcceptor* acceptor, SequenceLookup lookup);
    ~XMLSequenceImport();
    XMLSequenceImport(const XMLSequenceImport&) = delete;
    XMLSequenceImport& operator=(const XMLSequenceImport&) = delete;

    /// The message of the progress display for a list of n proteins:
    /// "Loading <n> sequences from Operonix database".
    [[nodiscard]] static QString progressMessage(qsizetype n);
    /// Shows the walk (one step per protein, closed at the end); optional. Make it with
    /// progressMessage(list size).
    void setProgressMonitor(ProgressMonitor* monitor) { monitor_ = monitor; }

    /// Walks the list on a worker thread of its own.
    void start();
    /// Blocks until the worker has ended.
    void wait();
    /// The walk itself, on the calling thread.
    void run();

    /// After the walk: the proteins of the database asked for (or left unasked after a
    /// failure) that still have no sequence.
    [[nodiscard]] int withoutSequence() const { return missing_; }

private:
    QList<ProteinPtr> list_;
    ImportAcceptor* acceptor_ = nullptr;
    ProgressMonitor* monitor_ = nullptr;
    SequenceLookup lookup_;
    int missing_ = 0;
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
