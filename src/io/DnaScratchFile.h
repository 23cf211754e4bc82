#pragma once

#include "model/DnaStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <limits>
#include <memory>
#include <mutex>

class QTemporaryFile;

namespace spotrix {

/// The nucleotide sequences of a flat file, kept out of memory while a genome is read: each
/// record's sequence letters go to one block of a private temporary file (one byte per base,
/// as written in the source), and coding DNA is cut back out by position. The file is created
/// on first use and removed with the object.
///
/// One reader on one thread writes the blocks. Once it has finished, the object is the DnaStore
/// of the proteins it read, and cutting is safe from any thread.
class DnaScratchFile : public DnaStore {
public:
    /// A record's block may hold at most maxLength bases.
    explicit DnaScratchFile(qint64 maxLength = std::numeric_limits<qint64>::max());
    ~DnaScratchFile() override;
    DnaScratchFile(const DnaScratchFile&) = delete;
    DnaScratchFile& operator=(const DnaScratchFile&) = delete;

    /// Starts the block of a record; false (and nothing is collected) when that record has
    /// one already. @throws IoError when the scratch file cannot be created or written.
    bool beginBlock(int record);
    /// Adds the sequence letters of one line to the open block (ignored when none is open).
    /// @throws FormatError when the block would grow beyond its maximum length.
    void appendLine(QStringView line);
    /// Ends the open block, if any.
    void endBlock();

    [[nodiscard]] bool hasBlock(int record) const { return blocks_.contains(record); }
    /// Bases in a record's block, -1 when it has none.
    [[nodiscard]] qint64 blockLength(int record) const;
    /// Where a record's block starts in the file, -1 when it has none.
    [[nodiscard]] qint64 blockOffset(int record) const;

    /// Bases start to stop (1-based, inclusive) of a record's sequence; reverse-complemented
    /// (and so upper case) when complement is set.
    /// @throws FormatError when the record has no sequence or the range lies outside it;
    /// IoError when the file cannot be read.
    [[nodiscard]] QString cut(int record, qint64 start, qint64 stop, bool complement);
    /// Whether cut() would take these bases. @throws FormatError as cut() does.
    void checkRange(int record, qint64 start, qint64 stop) const;
    /// The regions cut from a record's sequence and joined in their order.
    [[nodiscard]] QString codingDNA(int record, const QList<CodingArea>& regions) override;

private:
    struct Block {
        qint64 offset = 0;
        qint64 length = 0;
    };

    void flush();
    QString cutChecked(const Block& block, qint64 start, qint64 stop, bool complement);

    qint64 maxLength_;
    std::unique_ptr<QTemporaryFile> file_;
    QByteArray pending_;
    qint64 written_ = 0;
    QHash<int, Block> blocks_;
    uchar* mapped_ = nullptr;              // the written part, once cutting has begun
    bool mapFailed_ = false;
    int open_ = -1;
    bool isOpen_ = false;
    std::mutex cutting_; // cuts move the file position and map the file
};

} // namespace spotrix
