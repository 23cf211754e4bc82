/*
 * Checks how a file's type is found from its content. Text is judged by markers at the start of
 * its first twenty lines, and a zip container by the name of its first entry. The file tests write
 * small files into a temporary directory and pass their paths to detectFileType; whatever is not
 * recognised or not readable has to come back as Unknown.
 */
#include "io/FileType.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using spotrix::FileType;
using spotrix::detectFileType;
using spotrix::detectTextType;

namespace {

struct TextCase {
    const char* label;
    const char* text;
    FileType expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class DetectsTextType : public testing::TestWithParam<TextCase> {};

TEST_P(DetectsTextType, FromTheFirstTwentyLines)
{
    EXPECT_EQ(detectTextType(QString::fromUtf8(GetParam().text)), GetParam().expected)
        << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    FileType, DetectsTextType,
    testing::Values(
        TextCase{"fasta", ">sp|P0A7V8|RS4_ECOLI\nMARYLG\n", FileType::Fasta},
        TextCase{"lone >", ">", FileType::Fasta},
        TextCase{"embl", "ID   U00096; SV 3\nXX\nAC   U00096;\n", FileType::Embl},
        TextCase{"genbank", "LOCUS       NC_000913\nDEFINITION  x\nACCESSION   NC_000913\n",
                 FileType::GenBank},
        TextCase{"last match wins", "LOCUS       X\nDE x\nFEATURES\n", FileType::Embl},
        TextCase{"leading blank", " ID x\n", FileType::Unknown},
        TextCase{"ID without blank", "ID\nIDx\n", FileType::Unknown},
        TextCase{"case-sensitive", "locus x\n", FileType::Unknown},
        TextCase{"empty", "", FileType::Unknown},
        TextCase{"plain text", "hello\nworld\n", FileType::Unknown},
        TextCase{"crlf fasta", "\r\n>a\r\nMK\r\n", FileType::Fasta},
        TextCase{"fasta after a byte-order mark", "\xEF\xBB\xBF>a\nMK\n", FileType::Fasta},
        TextCase{"marker on line 20", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n>a\n",
                 FileType::Fasta},
        TextCase{"marker on line 21", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n>a\n",
                 FileType::Unknown}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::to_string(info.index); });

class FileTypeOfFile : public testing::Test {
protected:
    // The file is closed when f goes out of scope, so its bytes are on disk before the caller
    // opens the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

// A minimal zip local entry header naming its entry.
QByteArray zipStart(const QByteArray& entryName)
{
    // The length is stated explicitly and the 22 zero bytes lead up to offset 26, where the zip
    // format keeps the name length.
    QByteArray header("PK\x03\x04", 4);
    header += QByteArray(22, '\0');
    // The length is little-endian, low byte first: the 7 characters of "MOX.bin" give 07 00. The
    // two zero bytes after it say that no extra field follows, so the name starts at offset 30.
    header += char(entryName.size() & 0xFF);
    header += char(entryName.size() >> 8);
    header += QByteArray(2, '\0');
    return header + entryName + QByteArray(16, '\0');
}

TEST_F(FileTypeOfFile, ProjectContainerByItsFirstEntry)
{
    // Each round overwrites the same file; opening with WriteOnly truncates it, so nothing of the
    // previous entry remains.
    for (const char* entry : {"MOX.bin", "image.png", "spots.bin"})
        EXPECT_EQ(detectFileType(QFileInfo(write("p.mox", zipStart(entry)))), FileType::Mox)
            << entry;
}

TEST_F(FileTypeOfFile, OtherZipFallsBackToTheTextTest)
{
    EXPECT_EQ(detectFileType(QFileInfo(write("a.zip", zipStart("a.txt")))), FileType::Unknown);
    // Begins with an accepted entry name, so comparing only the beginning would take this file for
    // a project.
    EXPECT_EQ(detectFileType(QFileInfo(write("b.zip", zipStart("MOX.bin.old")))),
              FileType::Unknown);
}

TEST_F(FileTypeOfFile, SequenceFilesAndBadFiles)
{
    EXPECT_EQ(detectFileType(QFileInfo(write("a.fasta", ">a\r\nMKV\r\n"))), FileType::Fasta);
    EXPECT_EQ(detectFileType(QFileInfo(write("e.txt", ""))), FileType::Unknown);
    QByteArray garbage(1 << 20, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) & 0xFF);
    EXPECT_EQ(detectFileType(QFileInfo(write("g.bin", garbage))), FileType::Unknown);
    EXPECT_EQ(detectFileType(QFileInfo(dir_.filePath("missing.fasta"))), FileType::Unknown);
    // The path exists but is a directory, which must give Unknown just like the missing file
    // above.
    EXPECT_EQ(detectFileType(QFileInfo(dir_.path())), FileType::Unknown);
}

} // namespace
