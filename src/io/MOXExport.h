#pragma once

#include "model/Protein.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <iosfwd>
#include <optional>

class QIODevice;

namespace spotrix {

class ProgressListener;

/// The protein-list generator: turns a directory of sequence files (EMBL or FASTA) into one
/// protein-list file per organism ("MOX" + the four-digit index of the first input file of
/// that organism + ".mox"), with pI and MW and optionally signal peptides and transmembrane
/// helices, and writes the index files "mapping.txt" and "mapping.obj" beside them. It also
/// owns the protein-list format, which the import job reads with load().
///
/// Protein-list file, big-endian: int32 marker (1), int32 count N, text organism, then N
/// records of text accession, text name, text display name, float pI, float MW, float mature
/// pI, float mature MW, int32 cleavage position, float cleavage probability, int32 helix
/// count. A text is an int32 character count and one Latin-1 byte per character; a float NaN
/// is written 7F C0 00 00. No sequence is stored.
///
/// "mapping.txt" holds one line per organism, in the order first met: organism, three tabs,
/// file name. "mapping.obj" holds the same pairs as one object of type "OrganismFileMap" in
/// the program's object format (model/ObjectStream.h): the organisms as a string list, then
/// their file names as a string list.
///
/// Each input file is read in batches: every batch gets its predictions and goes to its list
/// file at once, the count of the list is filled in at the end, so memory does not grow with
/// the file. A file that cannot be read to its end leaves nothing in the output.
///
/// The tool talks through the console streams it is given: messages on `out`, read errors on
/// `err`, answers read line by line from `in` (only an exact "y" goes on). Runs on the
/// caller's thread.
class MOXExport {
public:
    struct Console {
        std::istream& in;
        std::ostream& out;
        std::ostream& err;
    };
    /// The process's own standard streams.
    static Console standardConsole();

    /// The command line "[-sp matrices] in out"; returns the exit status: 0 on success or a
    /// declined question, 1 on a usage error or any failure.
    static int main(const QStringList& args, const Console& console);

    /// The driver: a directory run when in and out are directories, a single-file run when
    /// in is a file and out is not a directory (organism "unknown organism"). Returns the exit
    /// status as main() does. `group` is an organism group of extProtein (AUTO takes each
    /// protein's own).
    static int generateMOXData(const QString& in, const QString& out,
        const std::optional<QString>& matrices, int group, const std::optional<QString>& tmh,
        ProgressListener* listener, const Console& console);

    /// One sequence file as proteins with pI and MW (and signal peptides with matrices);
    /// nothing for a file that is not EMBL or FASTA or yields no protein.
    /// @throws IoError when the file fails to read part-way: none of its proteins are kept.
    static std::optional<QList<ProteinPtr>> sequences2MOX(const QString& file,
        const std::optional<QString>& matrices, int group, const Console& console);
    /// Signal peptides searched in the first 80 residues with the matrix of each protein's
    /// group; the proteins are recalculated afterwards. A matrix that cannot be read leaves
    /// every protein unchanged.
    static void predictSignalPeptides(const QList<ProteinPtr>& list, const QString& matrices,
        int group, const Console& console);
    /// Helix counts of the mature part of every protein; false when the model file cannot be
    /// read (the list is then untouched).
    static bool predictMembraneHelices(const QList<ProteinPtr>& list, const QString& tmh,
        ProgressListener* listener, const Console& console);

    /// Creates or replaces a protein-list file. @throws IoError when it cannot be written.
    static void write2File(const QString& file, const QList<ProteinPtr>& list,
        const QString& organism, const Console& console);
    /// Appends records to an existing protein-list file and updates its count; the organism
    /// of the header stays. @throws IoError or FormatError.
    static void append2File(const QString& file, const QList<ProteinPtr>& list,
        const Console& console);

    /// Reads one protein-list file and appends its proteins to list. Records come back
    /// without sequence and with id 0.
    /// @throws FormatError when the list ends early or is damaged (the records read before stay
    /// in list); IoError when the device fails.
    static void load(QList<ProteinPtr>& list, QIODevice& in);
    static QList<ProteinPtr> loadFromStream(QIODevice& in);
    /// @throws IoError, FormatError.
    static QList<ProteinPtr> loadFromFile(const QString& file);
    /// The count N of a protein-list file. @throws IoError, FormatError.
    static int getSize(const QString& file);
    /// The organism of a protein-list file. @throws IoError, FormatError.
    static QString getOrganism(const QString& file);

    /// The bytes of one protein record.
    static QByteArray recordBytes(const Protein& protein);
};

} // namespace spotrix
