/*
 * Finds out the kind of an import source from its start. A file is first tested as a project
 * container by its leading bytes, then rewound and tested line by line as text; a text in memory
 * goes straight to the line test through a buffer. Each recognised kind is also named on the
 * console.
 */
#include "io/FileType.h"

#include "io/TextLineReader.h"
#include "model/Console.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace spotrix {

namespace {

constexpr int MaxExaminedLines = 20;
// A text without line breaks (or a binary file) must not be read whole just to be rejected.
constexpr qint64 MaxExaminedBytes = 4 * 1024 * 1024;

// The blank after the two-letter EMBL codes is part of the match, so a line starting with
// "IDENTITY" is not taken for EMBL.
FileType typeOfLine(const QString& line)
{
    if (line.startsWith(QLatin1String("LOCUS")) || line.startsWith(QLatin1String("ACCESSION"))
        || line.startsWith(QLatin1String("SOURCE")))
        return FileType::GenBank;
    if (line.startsWith(QLatin1String("ID ")) || line.startsWith(QLatin1String("AC "))
        || line.startsWith(QLatin1String("DE ")))
        return FileType::Embl;
    if (line.startsWith(QLatin1Char('>')))
        return FileType::Fasta;
    return FileType::Unknown;
}

// Unknown gives an empty string; the callers here ask only for a recognised type.
QString consoleName(FileType type)
{
    switch (type) {
    case FileType::GenBank: return QStringLiteral("GENBANK-File");
    case FileType::Embl: return QStringLiteral("EMBL-File");
    case FileType::Fasta: return QStringLiteral("FASTA-File");
    case FileType::Mox: return QStringLiteral("MOX-File");
    case FileType::Unknown: break;
    }
    return {};
}

// The first local entry header of a zip file: signature, then the name at offset 30 with its
// little-endian length at offset 26.
bool isProjectContainer(QFile& file)
{
    const QByteArray header = file.read(30);
    // A file shorter than the fixed part of the header cannot be a container and goes on to the
    // text test.
    if (header.size() < 30 || !header.startsWith("PK\x03\x04"))
        return false;
    // The casts keep bytes above 127 from turning negative where char is signed. The bytes 9 and 0
    // give 9, the length of "image.png".
    const int nameLength = static_cast<unsigned char>(header[26])
        | (static_cast<unsigned char>(header[27]) << 8);
    // The header read stopped at offset 30, exactly where the name begins.
    const QByteArray name = file.read(nameLength);
    if (name.size() != nameLength)
        return false;
    return name == "image.png" || name == "MOX.bin" || name == "spots.bin";
}

} // namespace

FileType detectTextType(QIODevice& device)
{
    try {
        TextLineReader reader(device, MaxExaminedBytes);
        FileType result = FileType::Unknown;
        QString line;
        for (int examined = 0; examined < MaxExaminedLines && reader.readLine(line); ++examined) {
            const FileType type = typeOfLine(line);
            if (type != FileType::Unknown) {
                consoleLine(consoleName(type));
                result = type;
            }
        }
        return result;
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("File type test failed: ") + QString::fromUtf8(e.what()));
        return FileType::Unknown;
    }
}

FileType detectTextType(const QString& text)
{
    // The buffer works on this array without owning it, so the array must outlive it.
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return detectTextType(buffer);
}

FileType detectFileType(const QFileInfo& file)
{
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly))
        return FileType::Unknown;
    if (isProjectContainer(in)) {
        consoleLine(consoleName(FileType::Mox));
        return FileType::Mox;
    }
    // The container test has moved the read position; without the rewind the text test would miss
    // the first line.
    if (!in.seek(0))
        return FileType::Unknown;
    return detectTextType(in);
}

} // namespace spotrix
