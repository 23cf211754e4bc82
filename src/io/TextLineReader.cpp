#include "io/TextLineReader.h"

#include "model/Errors.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace spotrix {

namespace {
constexpr qint64 ChunkSize = 256 * 1024;
}

TextLineReader::TextLineReader(QIODevice& device, qint64 byteLimit)
    : device_(device), byteLimit_(byteLimit)
{
}

bool TextLineReader::fill()
{
    if (atEnd_)
        return false;
    qint64 want = ChunkSize;
    if (byteLimit_ >= 0)
        want = std::min(want, byteLimit_ - bytesRead_);
    if (want <= 0) {
        atEnd_ = true;
        return false;
    }
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    const qsizetype old = buffer_.size();
    buffer_.resize(old + want);
    const qint64 got = device_.read(buffer_.data() + old, want);
    if (got < 0) {
        buffer_.resize(old);
        atEnd_ = true;
        throw IoError("Cannot read text: " + device_.errorString().toStdString());
    }
    buffer_.resize(old + got);
    bytesRead_ += got;
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    return true;
}

bool TextLineReader::readLine(QString& line)
{
    if (!started_) {
        started_ = true;
        while (buffer_.size() - pos_ < 3 && fill()) {
        }
        if (buffer_.size() - pos_ >= 3 && std::memcmp(buffer_.constData() + pos_, "\xEF\xBB\xBF", 3) == 0)
            pos_ += 3;
    }
    if (skipLf_) {
        if (pos_ >= buffer_.size())
            fill();
        if (pos_ < buffer_.size() && buffer_[pos_] == '\n')
            ++pos_;
        skipLf_ = false;
    }
    qsizetype scan = pos_;
    for (;;) {
        const char* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype i = scan;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        if (i < size) {
            line = QString::fromUtf8(data + pos_, i - pos_);
            if (data[i] == '\r') {
                if (i + 1 < size) {
                    pos_ = data[i + 1] == '\n' ? i + 2 : i + 1;
                } else {
                    pos_ = i + 1;
                    skipLf_ = true;
                }
            } else {
                pos_ = i + 1;
            }
            return true;
        }
        scan = size - pos_;          // fill() moves the unread part to the front
        if (!fill()) {
            if (pos_ >= buffer_.size())
                return false;
            line = QString::fromUtf8(buffer_.constData() + pos_, buffer_.size() - pos_);
            pos_ = buffer_.size();
            return true;
        }
        scan += pos_;
    }
}

} // namespace spotrix
