#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <memory>

class QIODevice;

namespace spotrix {

/// Where a flat-file reader takes its text from: a file (UTF-8), a text held in memory, or a
/// device someone else has opened. A source is read once per parse.
class SequenceSource {
public:
    static SequenceSource fromFile(const QFileInfo& file);
    static SequenceSource fromText(const QString& text);
    /// Not owned; must stay open while the reader parses. `length` is the size used for the
    /// progress estimate.
    static SequenceSource fromDevice(QIODevice& device, qint64 length);

    /// The open device to read. @throws IoError when the file cannot be opened.
    struct Opened {
        std::unique_ptr<QIODevice> owned;
        QIODevice* device = nullptr;
    };
    [[nodiscard]] Opened open() const;

    /// Bytes of a file, characters of a text, the given length of a device.
    [[nodiscard]] qint64 length() const;

private:
    enum class Kind { File, Text, Device };
    Kind kind_ = Kind::Text;
    QFileInfo file_;
    QByteArray text_;
    qint64 textLength_ = 0;
    QIODevice* device_ = nullptr;
};

} // namespace spotrix
