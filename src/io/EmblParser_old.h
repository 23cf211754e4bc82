#pragma once

#include "model/Protein.h"

#include <QFileInfo>
#include <QList>

class QIODevice;

namespace spotrix {

class GUIMaster;

/// The first, simpler EMBL reader, kept beside EmblProteinParser: it reads the file as
/// blank-separated tokens and makes one Protein per CDS feature, with the organism (the OS
/// text), the accession from a "SWISS-PROT:" or "SPTREMBL:" /db_xref, the short name from
/// /gene, the name from /product and the sequence from /translation (quoted values may go on
/// over lines). It reads no DNA and no organism group. Nothing in the program starts it.
/// run() may serve as a worker body; one reader per thread.
class EmblParser_old {
public:
    explicit EmblParser_old(const QFileInfo& embl);

    /// Not owned; kept for the caller, the reader never calls it.
    void setMaster(GUIMaster* master) { master_ = master; }
    /// Reads the file into proteins with pI and MW. @throws IoError when it cannot be read.
    [[nodiscard]] QList<ProteinPtr> startImport();
    /// startImport() into getList(); a read failure becomes a console line.
    void run();
    [[nodiscard]] const QList<ProteinPtr>& getList() const { return proteins_; }

    /// Writes the proteins as FASTA records: ">" and the display name, then the sequence.
    /// @throws IoError when the device fails.
    static void writeFasta(const QList<ProteinPtr>& list, QIODevice& out);

private:
    QFileInfo embl_;
    GUIMaster* master_ = nullptr;
    QList<ProteinPtr> proteins_;
};

} // namespace spotrix
