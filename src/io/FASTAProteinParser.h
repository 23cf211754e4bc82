#pragma once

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
/// A read failure shows "Error reading FASTA-file" (title "IO-Error") through the acceptor
/// when one is given; the records finished before the failure are kept. start() never throws.
/// Runs on the caller's thread; one parser per thread.
class FASTAProteinParser {
public:
    /// Reads a text held in memory.
    explicit FASTAProteinParser(QString sequences, ImportAcceptor* acceptor = nullptr);
    /// Reads a file (UTF-8).
    explicit FASTAProteinParser(const QFileInfo& file, ImportAcceptor* acceptor = nullptr);

    /// Progress by record count; its maximum is set from the source size (about 300 bytes a
    /// record). Not owned; the reader never closes it.
    void setProgressMonitor(ProgressMonitor* monitor);
    /// Reads the whole source into getList(), replacing an earlier result.
    void start();
    [[nodiscard]] const QList<ProteinPtr>& getList() const { return proteins_; }
    /// Whether the last start() ended with a read error (getList() then holds only the
    /// records finished before it).
    [[nodiscard]] bool readFailed() const { return readFailed_; }

    /// Reads every record of an open device, appending to `out` as each record ends.
    /// @throws IoError when the device fails, FormatError for a line or sequence beyond the
    /// limits; `out` then holds the records finished before.
    static void read(QIODevice& source, qint64 sourceLength, ProgressMonitor* monitor,
                     QList<ProteinPtr>& out, const TextLimits& limits = {});

private:
    QFileInfo file_;
    QString sequences_;
    bool fromText_ = false;
    ImportAcceptor* acceptor_ = nullptr;
    ProgressMonitor* monitor_ = nullptr;
    bool readFailed_ = false;
    QList<ProteinPtr> proteins_;
};

} // namespace spotrix
