/*
 * Saves a protein list as tab-separated text or as a binary block. The base class asks for the
 * file name and its writeData() pulls text pieces through hasNext() and next() until none is left;
 * CSVExport feeds that loop from a running index. BinExport replaces writeData() and encodes the
 * whole list at once. Errors while saving end in reportSaveError() and are not passed on to the
 * caller.
 */
#include "io/ProteinExport.h"

#include "io/FileNaming.h"
#include "model/BigEndian.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/NumberText.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace spotrix {

namespace {

// The count equals both characters and bytes, since each character is stored as one byte.
void writeText32(BigEndianWriter& out, const QString& text)
{
    out.writeCount(text.size());
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(text.at(i).unicode() & 0xFF); // the format keeps 8 bits
    out.writeBytes(bytes);
}

QString twoDecimals(float v)
{
    return numtext::format(double(v), u"0.00");
}

} // namespace

// component may be null; getFile() then returns no file and errors go to the console only.
ProteinExport::ProteinExport(ExportPrompts* component, const CombiList& list)
    : list(list.proteins()), component(component)
{
}

ProteinExport::~ProteinExport() = default;

// Returns nothing when there is no one to ask, the choice is cancelled or overwriting is declined.
std::optional<QString> ProteinExport::getFile()
{
    if (!component)
        return std::nullopt;
    const QString chosen = component->chooseExportFile();
    if (chosen.isEmpty())
        return std::nullopt;
    // The ending is settled before the existence test, so the question concerns the name that will
    // really be written.
    const QString file = withEnding(chosen, getExtension());
    if (QFileInfo::exists(file) &&
        !component->confirm(QStringLiteral("Overwrite existing file ?"), QStringLiteral("Warning")))
        return std::nullopt;
    return file;
}

void ProteinExport::reportSaveError(const QString& why)
{
    consoleLine(QStringLiteral("Error saving data: ") + why);
    if (component)
        component->showError(QStringLiteral("Error saving data !"), QStringLiteral("Error"));
}

// Opening truncates an existing file, so confirmation has to happen earlier, in getFile().
// Exceptions thrown by next() are caught here as well and reported like write errors.
void ProteinExport::writeData(const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reportSaveError(file + QStringLiteral(": ") + out.errorString());
        return;
    }
    try {
        while (hasNext()) {
            const std::optional<QString> piece = next();
            if (!piece)
                break;
            const QByteArray bytes = piece->toUtf8();
            if (out.write(bytes) != bytes.size())
                throw IoError(out.errorString().toStdString());
        }
        // QFile buffers its output, so a full disk may show up only at this point.
        if (!out.flush())
            throw IoError(out.errorString().toStdString());
    } catch (const std::exception& e) {
        reportSaveError(file + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

CSVExport::CSVExport(ExportPrompts* component, const CombiList& list)
    : ProteinExport(component, list)
{
}

QString CSVExport::header()
{
    return QStringLiteral("accession-number\tshort-name\tname\tIEP\tCIEP\tMW\tCMW\tCleavage Pos."
                          "\tCleavage Prob.\tTM-helices\tSignal\tAA-sequence\n\n");
}

// The twelve fields must stay in the column order of header().
QString CSVExport::line(const Protein& p)
{
    const QChar tab = QLatin1Char('\t');
    return p.getAccNo() + tab + p.getShortName() + tab + p.getName() + tab +
           twoDecimals(p.getIEP()) + tab + twoDecimals(p.getCleavedIEP()) + tab +
           twoDecimals(p.getMass()) + tab + twoDecimals(p.getCleavedMW()) + tab +
           QString::number(p.getCleavagePosition()) + tab +
           numtext::floatText(p.getCleavageProbability()) + tab +
           QString::number(p.getTMhelices()) + tab + numtext::floatText(p.getSignal()) + tab +
           p.getAAsequence() + QLatin1Char('\n');
}

bool CSVExport::hasNext()
{
    return i < list.size();
}

// The header travels with the first protein: two proteins give header plus line, then one line.
// For an empty list hasNext() is false at once, so no header is written either.
std::optional<QString> CSVExport::next()
{
    if (i >= list.size())
        return std::nullopt;
    QString text = i == 0 ? header() : QString();
    text += line(*list.at(i));
    ++i;
    return text;
}

BinExport::BinExport(ExportPrompts* component, const CombiList& list)
    : ProteinExport(component, list)
{
}

std::optional<QString> BinExport::next()
{
    throw std::logic_error("Methode next() noch nicht implementiert.");
}

bool BinExport::hasNext()
{
    throw std::logic_error("Methode hasNext() noch nicht implementiert.");
}

// Layout: a mode byte, the protein count, then for each protein three length-prefixed texts, two
// floats and the helix count as an integer.
QByteArray BinExport::encode() const
{
    BigEndianWriter out;
    // Sets the top bit and keeps the others, so a modus of 1 would be written as 81 hex.
    out.writeByte(modus | 0x80);
    out.writeCount(list.size());
    for (const ProteinPtr& p : list) {
        writeText32(out, p->getShortName());
        writeText32(out, p->getName());
        writeText32(out, p->getAAsequence());
        out.writeFloat(p->getIEP());
        out.writeFloat(p->getMass());
        out.writeInt(p->getTMhelices());
    }
    return out.take();
}

// Writes the encoded list in one go instead of using the piece loop of the base class. encode()
// runs inside the try block, so its exceptions are reported too.
void BinExport::writeData(const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reportSaveError(file + QStringLiteral(": ") + out.errorString());
        return;
    }
    try {
        const QByteArray bytes = encode();
        if (out.write(bytes) != bytes.size() || !out.flush())
            throw IoError(out.errorString().toStdString());
    } catch (const std::exception& e) {
        reportSaveError(file + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

} // namespace spotrix
