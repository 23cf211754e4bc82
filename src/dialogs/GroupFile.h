#pragma once

#include "model/Protein.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace spotrix {

/// A saved protein group: the group's name and its proteins in group order, stored by value
/// with every field of the records (a protein read with its DNA keeps its DNA, coding pieces
/// and organism group). Nothing of the group's looks is stored.
///
/// Stored in the program's object format (model/ObjectStream.h) as one object of type
/// "ProteinGroupFile": the name, the protein count, then each protein as a nested object of
/// type "Protein" or "extProtein". Texts that may be long (sequences, DNA) are string lists
/// of pieces, so that no piece exceeds the format's 16-bit text length. Reading is strict:
/// any other type, a count beyond the bytes left, a value out of range or trailing bytes make
/// the whole file a FormatError, and a file larger than MaxBytes is refused before it is read.
/// Plain functions; any thread.
class GroupFile {
public:
    static constexpr qint64 MaxBytes = qint64(512) * 1024 * 1024;

    struct Contents {
        QString name;
        QList<ProteinPtr> proteins;
    };

    /// The proteins of a group file as members of a project whose proteins are `known`.
    struct Members {
        QList<ProteinPtr> proteins; ///< in file order
        QList<ProteinPtr> unknown;  ///< those of them that known does not hold, in file order
    };
    /// Each read record that stands for a protein of `known` (the same accession, name, short
    /// name, locus tag, organism and sequence) becomes that protein; of several such proteins,
    /// one with the record's id goes first, and each stands for one record only. The other
    /// records stay as they are.
    [[nodiscard]] static Members matchKnown(const QList<ProteinPtr>& read,
                                            const QList<ProteinPtr>& known);

    [[nodiscard]] static QByteArray encode(const QString& name, const QList<ProteinPtr>& proteins);
    /// New records, not linked to any list. @throws FormatError.
    [[nodiscard]] static Contents decode(QByteArrayView bytes);

    /// Replaces the file atomically: a failed write leaves the previous file.
    /// @throws IoError, FormatError (a value the format cannot hold).
    static void write(const QString& path, const QString& name, const QList<ProteinPtr>& proteins);
    /// @throws IoError, FormatError.
    [[nodiscard]] static Contents read(const QString& path);
};

} // namespace spotrix
