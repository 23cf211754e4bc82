/*
 * Turns a file, a text or a borrowed device into one open QIODevice: a factory function records
 * the kind and its data, and open() builds the device from them on demand.
 */
#include "io/SequenceSource.h"

#include "model/Errors.h"

#include <QBuffer>
#include <QFile>

namespace spotrix {

SequenceSource SequenceSource::fromFile(const QFileInfo& file)
{
    SequenceSource source;
    source.kind_ = Kind::File;
    source.file_ = file;
    return source;
}

SequenceSource SequenceSource::fromText(const QString& text)
{
    SequenceSource source;
    source.kind_ = Kind::Text;
    source.text_ = text.toUtf8();
    // Counts UTF-16 units, not the UTF-8 bytes kept in text_: for "é" this is 1 while text_ holds
    // 2 bytes.
    source.textLength_ = text.size();
    return source;
}

SequenceSource SequenceSource::fromDevice(QIODevice& device, qint64 length)
{
    SequenceSource source;
    source.kind_ = Kind::Device;
    source.device_ = &device;
    source.textLength_ = length;
    return source;
}

SequenceSource::Opened SequenceSource::open() const
{
    Opened opened;
    switch (kind_) {
    case Kind::File: {
        auto file = std::make_unique<QFile>(file_.filePath());
        if (!file->open(QIODevice::ReadOnly))
            throw IoError(file_.filePath().toStdString() + ": " + file->errorString().toStdString());
        opened.owned = std::move(file);
        break;
    }
    case Kind::Text: {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(text_);
        buffer->open(QIODevice::ReadOnly);
        opened.owned = std::move(buffer);
        break;
    }
    case Kind::Device:
        // owned stays null, so destroying the result leaves the caller's device alone.
        opened.device = device_;
        return opened;
    }
    // Shared by the file and text cases; the pointer is valid as long as owned keeps the device.
    opened.device = opened.owned.get();
    return opened;
}

qint64 SequenceSource::length() const
{
    return kind_ == Kind::File ? file_.size() : textLength_;
}

} // namespace spotrix
