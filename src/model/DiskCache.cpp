/*
 * Appends zero-terminated byte blocks to a temporary file and reads them back by byte offset. A
 * save makes sure a file exists, appends at its end and returns the offset, which is the only key
 * a later load can use. Saving "MKV" and then "AC" to an empty file yields 0 and 4, and leaves 7
 * bytes. Saves and loads share one file handle and its cursor, so each seeks first.
 */
#include "model/DiskCache.h"

#include "model/Console.h"
#include "model/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

namespace spotrix::Tools {

namespace {

std::unique_ptr<QTemporaryFile> newScratchFile()
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/spotrix-cache-XXXXXX");
    if (!file->open())
        throw IoError("cannot create a scratch file in " + QDir::tempPath().toStdString() + ": "
            + file->errorString().toStdString());
    return file;
}

} // namespace

DiskCache::DiskCache() : file_(newScratchFile()) {}

DiskCache::~DiskCache()
{
    consoleLine(QStringLiteral("closing file..."));
}

void DiskCache::ensureFile()
{
    // An open handle outlives the removal of its path on Unix, so the path is checked too. A
    // replacement file starts empty, at position 0.
    if (!file_ || !file_->isOpen() || !QFile::exists(file_->fileName()))
        file_ = newScratchFile();
}

qint64 DiskCache::saveBytes(const QByteArray& bytes)
{
    ensureFile();
    const qint64 position = file_->size();
    QByteArray block = bytes;
    block.append('\0');
    // synchronous: the block is on the disk before its position is handed out
    if (!file_->seek(position) || file_->write(block) != block.size() || !file_->flush()
        || ::fsync(file_->handle()) != 0)
        throw IoError("cannot write to the scratch file " + file_->fileName().toStdString()
            + ": " + file_->errorString().toStdString());
    return position;
}

QByteArray DiskCache::loadBytes(qint64 position)
{
    if (!file_ || !file_->isOpen())
        throw IoError("the scratch file is closed");
    if (position < 0 || position >= file_->size())
        throw IoError("no block at position " + std::to_string(position) + " of a scratch file of "
            + std::to_string(file_->size()) + " bytes");
    if (!file_->seek(position))
        throw IoError("cannot read the scratch file: " + file_->errorString().toStdString());
    QByteArray block;
    char buffer[4096];
    while (true) {
        const qint64 n = file_->read(buffer, sizeof buffer);
        if (n < 0)
            throw IoError("cannot read the scratch file: " + file_->errorString().toStdString());
        if (n == 0)
            return block;
        const QByteArrayView chunk(buffer, n);
        // A block may span several reads: with 5000 bytes, the first read takes 4096 and the
        // second finds the zero at index 904.
        const qsizetype end = chunk.indexOf('\0');
        if (end >= 0) {
            block.append(chunk.first(end));
            return block;
        }
        block.append(chunk);
    }
}

qint64 DiskCache::getSize() const
{
    return file_ && file_->isOpen() ? file_->size() : 0;
}

bool DiskCache::clear()
{
    if (!file_)
        return false;
    file_->close();
    return file_->open();
}

bool DiskCache::deleteFile()
{
    if (!file_)
        return true;
    file_->close();
    const bool removed = file_->remove();
    // With no file held, loads throw, the size is 0 and the next save creates a new one.
    file_.reset();
    return removed;
}

QString DiskCache::fileName() const
{
    return file_ ? file_->fileName() : QString();
}

} // namespace spotrix::Tools
