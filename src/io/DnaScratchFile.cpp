#include "io/DnaScratchFile.h"

#include "io/FlatFileSyntax.h"
#include "model/Errors.h"

#include <QDir>
#include <QTemporaryFile>

namespace spotrix {

namespace {
constexpr qsizetype FlushSize = 1 << 20;
}

DnaScratchFile::DnaScratchFile(qint64 maxLength) : maxLength_(maxLength) {}

DnaScratchFile::~DnaScratchFile() = default;

bool DnaScratchFile::beginBlock(int record)
{
    // Closes the former block even when the record turns out to be a duplicate, so the duplicate's
    // lines are ignored and not added to that block.
    endBlock();
    if (blocks_.contains(record))
        return false;
    if (!file_) {
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/spotrix-dna-XXXXXX"));
        if (!file->open())
            throw IoError("Cannot create the DNA scratch file: " + file->errorString().toStdString());
        file_ = std::move(file);
    }
    // With 1000 bytes written and 200 pending, the new block starts at 1200.
    blocks_.insert(record, Block{written_ + pending_.size(), 0});
    open_ = record;
    isOpen_ = true;
    return true;
}

void DnaScratchFile::appendLine(QStringView line)
{
    if (!isOpen_)
        return;
    const qsizetype before = pending_.size();
    flatfile::appendSequenceLetters(line, pending_);
    qint64& length = blocks_[open_].length;
    // Counts the growth of pending_, not the line length, since only sequence letters are kept.
    length += pending_.size() - before;
    if (length > maxLength_) {
        isOpen_ = false;
        throw FormatError("sequence longer than " + std::to_string(maxLength_) + " bases");
    }
    if (pending_.size() >= FlushSize)
        flush();
}

void DnaScratchFile::endBlock()
{
    isOpen_ = false;
}

void DnaScratchFile::flush()
{
    if (pending_.isEmpty())
        return;
    // The mapping covers the old file length; dropping it lets the next cut() map the longer file.
    if (mapped_) {
        file_->unmap(mapped_);
        mapped_ = nullptr;
    }
    mapFailed_ = false;
    // reads move the file position; blocks are always appended at the end
    if (!file_->seek(written_) || file_->write(pending_) != pending_.size())
        throw IoError("Cannot write the DNA scratch file: " + file_->errorString().toStdString());
    // Empties the file object's own write buffer, without which a mapping could miss the last
    // letters.
    if (!file_->flush())
        throw IoError("Cannot write the DNA scratch file: " + file_->errorString().toStdString());
    // Advanced only after a full write: after a failure the next flush() writes the same letters
    // at the same position, and the block offsets stay valid.
    written_ += pending_.size();
    pending_.clear();
}

qint64 DnaScratchFile::blockLength(int record) const
{
    const auto it = blocks_.constFind(record);
    return it == blocks_.cend() ? -1 : it->length;
}

qint64 DnaScratchFile::blockOffset(int record) const
{
    const auto it = blocks_.constFind(record);
    return it == blocks_.cend() ? -1 : it->offset;
}

void DnaScratchFile::checkRange(int record, qint64 start, qint64 stop) const
{
    const auto it = blocks_.constFind(record);
    if (it == blocks_.cend())
        throw FormatError("the record holds no sequence");
    if (start < 1 || stop < start || stop > it->length)
        throw FormatError("bases " + std::to_string(start) + ".." + std::to_string(stop)
            + " lie outside the sequence of " + std::to_string(it->length) + " bases");
}

QString DnaScratchFile::cut(int record, qint64 start, qint64 stop, bool complement)
{
    checkRange(record, start, stop);
    const std::lock_guard lock(cutting_);
    return cutChecked(blocks_.value(record), start, stop, complement);
}

QString DnaScratchFile::codingDNA(int record, const QList<CodingArea>& regions)
{
    for (const CodingArea& region : regions)
        checkRange(record, region.getStartPos(), region.getStopPos());
    const Block block = blocks_.value(record);
    const std::lock_guard lock(cutting_);
    QString dna;
    for (const CodingArea& region : regions)
        dna += cutChecked(block, region.getStartPos(), region.getStopPos(), region.isComplement());
    return dna;
}

QString DnaScratchFile::cutChecked(const Block& block, qint64 start, qint64 stop, bool complement)
{
    flush();
    const qint64 length = stop - start + 1;
    if (!mapped_ && !mapFailed_) {
        // cutting thousands of genes reads the file at random places: map it once
        mapped_ = written_ > 0 ? file_->map(0, written_) : nullptr;
        mapFailed_ = !mapped_;
    }
    QString dna;
    if (mapped_ && block.offset + stop <= written_) {
        dna = QString::fromLatin1(reinterpret_cast<const char*>(mapped_) + block.offset + start - 1,
                                  length);
    } else {
        if (!file_->seek(block.offset + start - 1))
            throw IoError("Cannot read the DNA scratch file: " + file_->errorString().toStdString());
        const QByteArray bytes = file_->read(length);
        if (bytes.size() != length)
            throw IoError("Cannot read the DNA scratch file: " + file_->errorString().toStdString());
        dna = QString::fromLatin1(bytes);
    }
    return complement ? flatfile::reverseComplement(dna) : dna;
}

} // namespace spotrix
