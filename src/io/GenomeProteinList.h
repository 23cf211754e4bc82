#pragma once

#include "model/CodingArea.h"
#include "model/Protein.h"

#include <QList>

#include <memory>
#include <vector>

namespace spotrix {

class DnaScratchFile;
class ImportAcceptor;
class ProgressMonitor;

/// What the EMBL and GenBank protein readers collect: their proteins in source order, each
/// with the entry (record) whose sequence its coding DNA comes from, and their progress by CDS
/// features: the maximum is the source size over 2000 bytes, the note "Imported Proteins: n"
/// is renewed every ten features. Used by the reader's thread only.
class GenomeProteinList {
public:
    /// Not owned; null when no progress is shown.
    void setMonitor(ProgressMonitor* monitor) { monitor_ = monitor; }

    /// Empties the list and starts the progress for a source of that size.
    void begin(qint64 sourceLength);
    /// Adds an extProtein whose DNA lies in entry.
    void add(ProteinPtr protein, int entry);
    /// Counts one CDS feature read (also one that made no protein).
    void countFeature();
    /// Gives every protein its coding DNA: its regions in its entry of the scratch file, where
    /// the DNA stays until it is asked for (then they are cut and joined in order). A protein
    /// whose regions do not fit, or whose coding DNA would be longer than its entry's
    /// sequence, gets none; a console line says which.
    void attachDNA(const std::shared_ptr<DnaScratchFile>& dna);
    /// @throws FormatError when the regions add up to more bases than entryLength: pieces
    /// that repeat one range could otherwise make a small file yield gigabytes of DNA.
    static void checkCodingLength(const QList<CodingArea>& regions, qint64 entryLength);
    /// Closes the monitor and hands the list to the acceptor, when there are such.
    void handOver(ImportAcceptor* acceptor);
    /// Reports a source that ended inside an entry, before its "//": a console line, and,
    /// when unfinished features were left out, the message "Incomplete file" through the
    /// acceptor (when there is one) saying how many. `format` names the file kind
    /// ("GenBank"), `entry` what it calls an entry ("record").
    static void reportCutOff(ImportAcceptor* acceptor, const QString& format, const QString& entry,
                             int droppedFeatures);

    [[nodiscard]] const QList<ProteinPtr>& proteins() const { return proteins_; }

private:
    ProgressMonitor* monitor_ = nullptr;
    int monitorMaximum_ = 0;
    int progress_ = 0;
    QList<ProteinPtr> proteins_;
    std::vector<int> entries_;
};

} // namespace spotrix
