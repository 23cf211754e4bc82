#include "io/TextLineReader.h"

#include "model/Errors.h"

#include <QIODevice>
#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spotrix {

namespace {

constexpr qint64 ChunkSize = 256 * 1024;

// The first LF or CR in [from, to), or `to` when there is none.
const char* findLineEnd(const char* from, const char* to)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; to - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        // Bit 0 of the mask stands for the first byte, so the lowest set bit is the nearest line
        // end: a mask of binary 101000 gives from + 3.
        if (hits != 0)
            return from + std::countr_zero(unsigned(hits));
    }
#endif
    while (from < to && *from != '\n' && *from != '\r')
        ++from;
    return from;
}

// Ors the bytes together and tests the top bit once at the end, since a byte outside ASCII has
// that bit set.
bool isAscii(const char* text, qsizetype size)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; size - i >= 16; i += 16)
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)));
    if (_mm_movemask_epi8(any) != 0)
        return false;
#endif
    unsigned char bits = 0;
    for (; i < size; ++i)
        bits |= static_cast<unsigned char>(text[i]);
    return bits < 0x80;
}

// The UTF-8 text of a line into `line`. ASCII, by far the most common, is the same in Latin-1
// and is copied into the string's own storage when that is free and large enough.
void assignUtf8(QString& line, const char* text, qsizetype size)
{
    if (isAscii(text, size))
        line = QLatin1StringView(text, size);
    else
        line = QString::fromUtf8(text, size);
}

} // namespace

void appendWithin(QString& text, QStringView piece, qsizetype limit, const char* what)
{
    // Subtracting from the limit avoids a sum that could overflow. With limit 10 and 7 characters
    // present, a piece of 3 fits and one of 4 throws, leaving text unchanged.
    if (piece.size() > limit - text.size())
        throw FormatError(std::string(what) + " longer than " + std::to_string(limit) +
                          " characters");
    text += piece;
}

TextLineReader::TextLineReader(QIODevice& device, qint64 byteLimit, qsizetype maxLineBytes)
    : device_(device), byteLimit_(byteLimit), maxLineBytes_(maxLineBytes)
{
}

bool TextLineReader::fill()
{
    if (atEnd_)
        return false;
    qint64 want = ChunkSize;
    if (byteLimit_ >= 0)
        want = std::min(want, byteLimit_ - bytesRead_);
    // The byte limit is used up. readLine() then hands out what is left as the last line: limit 5
    // on "abcdefg" gives "abcde".
    if (want <= 0) {
        atEnd_ = true;
        return false;
    }
    if (pos_ > 0) {
        end_ -= pos_;
        std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(end_));
        pos_ = 0;
    }
    if (buffer_.size() - end_ < want)
        buffer_.resize(end_ + want);
    const qint64 got = device_.read(buffer_.data() + end_, want);
    if (got < 0) {
        atEnd_ = true;
        throw IoError("Cannot read text: " + device_.errorString().toStdString());
    }
    end_ += got;
    bytesRead_ += got;
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    return true;
}

bool TextLineReader::readLine(QString& line)
{
    QByteArrayView bytes;
    if (!readLine(bytes))
        return false;
    assignUtf8(line, bytes.data(), bytes.size());
    return true;
}

bool TextLineReader::readLine(QByteArrayView& line)
{
    if (!started_) {
        started_ = true;
        while (end_ - pos_ < 3 && fill()) {
        }
        if (end_ - pos_ >= 3 && std::memcmp(buffer_.constData() + pos_, "\xEF\xBB\xBF", 3) == 0)
            pos_ += 3;
    }
    if (skipLf_) {
        if (pos_ >= end_)
            fill();
        if (pos_ < end_ && buffer_[pos_] == '\n')
            ++pos_;
        skipLf_ = false;
    }
    qsizetype scan = pos_;
    for (;;) {
        const char* data = buffer_.constData();
        const qsizetype i = findLineEnd(data + scan, data + end_) - data;
        if (std::min(i, end_) - pos_ > maxLineBytes_)
            throw FormatError("line longer than " + std::to_string(maxLineBytes_) + " bytes");
        if (i < end_) {
            line = QByteArrayView(data + pos_, i - pos_);
            if (data[i] == '\r') {
                if (i + 1 < end_) {
                    pos_ = data[i + 1] == '\n' ? i + 2 : i + 1;
                } else {
                    pos_ = i + 1;
                    skipLf_ = true;
                }
            } else {
                pos_ = i + 1;
            }
            lastLineEnded_ = true;
            return true;
        }
        scan = end_ - pos_;          // fill() moves the unread part to the front
        if (!fill()) {
            if (pos_ >= end_)
                return false;
            line = QByteArrayView(buffer_.constData() + pos_, end_ - pos_);
            pos_ = end_;
            lastLineEnded_ = false;
            return true;
        }
        scan += pos_;
    }
}

bool isAsciiText(QByteArrayView bytes)
{
    return isAscii(bytes.data(), bytes.size());
}

} // namespace spotrix
