#pragma once

#include "model/Protein.h"

#include <QList>
#include <QString>

#include <memory>

class QFileDevice;

namespace spotrix {

class BigEndianWriter;

/// One protein-list file of the generator (layout in MOXExport.h) written in pieces: the header
/// first, the records as they come, the count last, so that a list of any length is written
/// with no more than one batch of records in memory. The bytes are those of a list written in
/// one go.
///
/// Until commit() nothing of a new list replaces a file of its name; a list that was appended
/// to gets its old bytes back when the writer goes without commit(). One writer is used by one
/// thread.
class ProteinListWriter {
public:
    /// A new list of organism at path. @throws IoError when it cannot be created.
    [[nodiscard]] static std::unique_ptr<ProteinListWriter> create(const QString& path,
                                                                   const QString& organism);
    /// More records for the list at path; its organism stays.
    /// @throws IoError when it cannot be opened, FormatError when it is no protein list.
    [[nodiscard]] static std::unique_ptr<ProteinListWriter> append(const QString& path);

    ~ProteinListWriter();
    ProteinListWriter(const ProteinListWriter&) = delete;
    ProteinListWriter& operator=(const ProteinListWriter&) = delete;
    ProteinListWriter(ProteinListWriter&&) = delete;
    ProteinListWriter& operator=(ProteinListWriter&&) = delete;

    /// Writes a record for each protein. @throws IoError.
    void add(const QList<ProteinPtr>& proteins);
    /// Records added by this writer.
    [[nodiscard]] qint64 added() const { return added_; }
    /// Sets the count of the header to the records the list now holds and finishes the file.
    /// @throws IoError, or FormatError when the count does not fit its field.
    void commit();

    /// Appends the record of one protein.
    static void writeRecord(BigEndianWriter& out, const Protein& protein);

private:
    ProteinListWriter(std::unique_ptr<QFileDevice> file, QString path, qint64 countBefore,
                      qint64 sizeBefore);

    std::unique_ptr<QFileDevice> file_;
    QString path_;
    qint64 countBefore_ = 0;
    qint64 sizeBefore_ = -1; // an appended list: its length before this writer
    qint64 added_ = 0;
    bool committed_ = false;
};

} // namespace spotrix
