#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;
class QStringView;

namespace spotrix {

/// Bounds on what a sequence reader takes from one source. A source beyond them is a read
/// error of its format, so that a small damaged or sparse file cannot exhaust memory.
struct TextLimits {
    /// Bytes of one line, without its terminator.
    qsizetype maxLineBytes = qsizetype(64) << 20;
    /// Letters of one sequence, and characters of any text gathered over several lines (a
    /// qualifier value, a location, an organism name).
    qsizetype maxSequenceLength = qsizetype(256) << 20;
};

/// Appends piece to text. @throws FormatError when text would grow beyond limit characters;
/// `what` names the text in the message.
void appendWithin(QString& text, QStringView piece, qsizetype limit, const char* what);

/// Whether bytes are all ASCII (and so the same text in UTF-8 and Latin-1).
[[nodiscard]] bool isAsciiText(QByteArrayView bytes);

/// Reads a text source line by line, as every sequence reader needs it: the bytes are UTF-8
/// (a leading byte-order mark is skipped), a line ends at LF, CRLF or a lone CR, and the line
/// handed out holds no terminator. The last line needs no terminator; a source that ends with
/// one yields no extra empty line, and an empty source yields no line at all.
///
/// The device must be open for reading. With a byte limit the reader behaves as if the source
/// ended after that many bytes, so a test of the first lines stays cheap on any file. A line
/// longer than maxLineBytes ends the read with FormatError; the reader never holds much more
/// than that. One reader belongs to one thread.
class TextLineReader {
public:
    explicit TextLineReader(QIODevice& device, qint64 byteLimit = -1,
                            qsizetype maxLineBytes = TextLimits{}.maxLineBytes);

    /// Reads the next line into `line`; false at the end of the source.
    /// @throws IoError when the device reports a read failure, FormatError for a line over
    /// the limit.
    [[nodiscard]] bool readLine(QString& line);
    /// The same as the line's UTF-8 bytes, undecoded; they stay valid until the next read.
    [[nodiscard]] bool readLine(QByteArrayView& line);

    /// Bytes taken from the device so far.
    [[nodiscard]] qint64 bytesRead() const { return bytesRead_; }
    /// Whether the line last read ended with a terminator; false for a last line that the end
    /// of the source cut off (or that simply lacks its line end).
    [[nodiscard]] bool lastLineEnded() const { return lastLineEnded_; }

private:
    bool fill();

    QIODevice& device_;
    qint64 byteLimit_;
    qsizetype maxLineBytes_;
    qint64 bytesRead_ = 0;
    QByteArray buffer_;        // read bytes fill [0, end_); its size only grows, for long lines
    qsizetype end_ = 0;
    qsizetype pos_ = 0;        // the first unread byte
    bool atEnd_ = false;
    bool skipLf_ = false;      // the previous line ended with CR: a following LF belongs to it
    bool started_ = false;     // the byte-order mark test has been made
    bool lastLineEnded_ = true;
};

} // namespace spotrix
