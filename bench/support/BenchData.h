#pragma once

#include "model/Protein.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace benchmark {
class State;
}

namespace spotrix::bench {

/// The E. coli K-12 reference proteome (4,401 proteins), relative to the shared data sets.
inline const QString EcoliProteome =
    QStringLiteral("proteomes/uniprot-reference/UP000000625_83333.fasta.gz");

/// The bytes of a file of the shared data sets, un-gzipped when its name ends in ".gz"; empty
/// when the data sets (or that file) are missing.
[[nodiscard]] QByteArray readSharedData(const QString& relative);

/// Writes bytes to a file in a scratch directory that lasts the whole run, for the readers
/// that take a file name; an empty path when the file cannot be written.
[[nodiscard]] QString writeScratchFile(const QString& name, const QByteArray& bytes);

/// A file of the shared data sets un-gzipped once into the scratch directory, named as the
/// source without ".gz"; empty when the data sets are missing.
[[nodiscard]] QString unpackedSharedData(const QString& relative);

/// Un-gzips the file at source into target; false when either cannot be opened.
bool unpackTo(const QString& source, const QString& target);

/// One record of a FASTA text: the header line without '>', and the sequence lines trimmed and
/// joined as they stand.
struct FastaRecord {
    QString header;
    QString sequence;
};

/// The records of a FASTA text, in order; text before the first header is ignored.
[[nodiscard]] QList<FastaRecord> fastaRecords(const QByteArray& text);

/// One protein per record with a sequence, named by its header, with pI and MW computed.
[[nodiscard]] QList<ProteinPtr> fastaProteins(const QByteArray& text);

/// Marks the benchmark as skipped unless its data sets are present; true when it was skipped.
bool skippedWithoutData(benchmark::State& state, bool present);

} // namespace spotrix::bench
