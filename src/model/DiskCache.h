#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QTemporaryFile;

namespace spotrix::Tools {

/// A store of byte blocks in a private scratch file (unique name, readable by the user only),
/// deleted when the store goes. Each block is appended with a terminating zero byte, so blocks
/// must not contain zero bytes themselves (sequences never do). Writes reach the disk before
/// saveBytes() returns. Not locked: one thread at a time.
class DiskCache {
public:
    /// @throws IoError when no scratch file can be created.
    DiskCache();
    /// Writes "closing file..." to the console and deletes the scratch file.
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    /// Appends the block and returns its position; a scratch file that has vanished is
    /// created anew first. @throws IoError when the write fails.
    qint64 saveBytes(const QByteArray& bytes);
    /// The block stored at position (up to its zero byte or the end of the file).
    /// @throws IoError for a position outside the file or a failed read.
    [[nodiscard]] QByteArray loadBytes(qint64 position);
    /// Current length of the file; 0 after an I/O error.
    [[nodiscard]] qint64 getSize() const;
    /// Closes the file and opens it again (the blocks stay); false after an I/O error.
    bool clear();
    /// Closes and deletes the file; false after an I/O error. Later saves start a new file.
    bool deleteFile();
    /// The scratch file's path.
    [[nodiscard]] QString fileName() const;

private:
    void ensureFile();

    std::unique_ptr<QTemporaryFile> file_;
};

} // namespace spotrix::Tools
