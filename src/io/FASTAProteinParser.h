#pragma once

#include "io/SequenceReaders.h"
#include "io/TextLineReader.h"
#include "model/Protein.h"

#include <QFileInfo>
#include <QList>
#include <QString>

class QIODevice;

namespace spotrix {

class ImportAcceptor;
class ProgressMonitor;

/// Reads protein sequences in FASTA form into one extProtein per record, with pI and MW
/// computed. A header line starts with ">" and gives the whole rest of the line as the name;
/// the sequence lines up to the next header are joined (the protein keeps only the letters,
/// lower-cased). Lines before the first header are ignored. Lines may end with LF, CRLF or CR.
///
/// The proteins of a batch of records are built (pI and MW against the amino-acid table taken
/// once per read) on the program's worker threads while the next batch is read; they come out
/// in record order, with ids in that order. Time and memory grow in step with the source.
///
/// A read failure shows "Error reading FASTA-file" (title "IO-Error") through the acceptor
/// when one is given; the records finished before the failure are kept. Reading runs on the
/// caller's thread; one parser per thread.
class FASTAProteinParser {
public:
    /// Reads a text held in memory.
    explicit FASTAProteinParser(QString sequences, ImportAcceptor* acceptor = nullptr);
    /// Reads a file (UTF-8).
    explicit FASTAProteinParser(const QFileInfo& file, ImportAcceptor* acceptor = nullptr);

    /// Progress by record count; its maximum is set from the source size (about 300 bytes a
    /// record). Not owned; the reader never closes it.
    void setProgressMonitor(ProgressMonitor* monitor);
    /// Reads the whole source into getList(), replacing an earlier result. Never throws.
    void start();
    /// Reads the whole source and hands its proteins to sink batch by batch, keeping none
    /// (getList() stays empty). A read failure is handled as by start(), after the batches
    /// finished before it; what sink throws ends the read and leaves start() as it is.
    void start(const ProteinBatchSink& sink);
    [[nodiscard]] const QList<ProteinPtr>& getList() const { return proteins_; }
    /// Whether the last start() ended with a read error (getList() then holds only the
    /// records finished before it).
    [[nodiscard]] bool readFailed() const { return readFailed_; }

    /// Reads every record of an open device, appending the proteins to `out`.
    /// @throws IoError when the device fails, FormatError for a line or sequence beyond the
    /// limits; `out` then holds the records finished before.
    static void read(QIODevice& source, qint64 sourceLength, ProgressMonitor* monitor,
                     QList<ProteinPtr>& out, const TextLimits& limits = {});
    /// The same, handing the proteins to sink a batch at a time. A failure ends the read after
    /// the batches finished before it have been handed over; what sink throws ends it at once.
    static void read(QIODevice& source, qint64 sourceLength, ProgressMonitor* monitor,
                     const ProteinBatchSink& sink, const TextLimits& limits = {});

private:
    void readSource(const ProteinBatchSink& sink);

    QFileInfo file_;
    QString sequences_;
    bool fromText_ = false;
    ImportAcceptor* acceptor_ = nullptr;
    ProgressMonitor* monitor_ = nullptr;
    bool readFailed_ = false;
    QList<ProteinPtr> proteins_;
};

} // namespace spotrix
