/*
 * Turns the settings value into a small XML document and back. write() puts the gel settings into
 * one element, mostly as attributes, and each present text value into an element of its own;
 * read() takes the bounded document into memory, checks the root and hands the gel element to
 * readGelSetting(). The parse helpers reject a bad attribute by throwing through badValue(). The
 * versions of writeXML() and readXML() that take a path wrap this in file handling and turn
 * exceptions into a console line plus false or an absent result, so their callers need no try
 * block.
 */
#include "io/ProteinGelSettings.h"

#include "model/BigEndian.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/NumberText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace spotrix {

namespace {

// The shift is done in int, where 1 << 20 = 1048576 fits, and only the result is widened; a limit
// of 1 << 31 or more needs a 64-bit operand.
constexpr std::int64_t MaxSettingsBytes = 1 << 20;

// These names are used for both writing and reading. If the root name changes, files already saved
// are rejected; if the gel element name changes, the old element is skipped as unknown and the gel
// settings come back absent.
const QString RootName = QStringLiteral("protein-gel-settings");
const QString GelName = QStringLiteral("gelsetting");
const QString ColorStringName = QStringLiteral("color-string");

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Being noreturn, it lets the parse functions end in this call without a return value. The
// two-argument arg() replaces both places in one pass, so a "%1" inside the bad value is left as
// it is.
[[noreturn]] void badValue(const QString& name, const QString& value)
{
    throw FormatError(QStringLiteral("settings file: attribute %1 has the bad value \"%2\"")
                          .arg(name, value)
                          .toStdString());
}

// Matches exactly, without trimming: "True", "1" and " true" are all refused, whereas the number
// parsers below accept surrounding blanks.
bool parseBool(const QString& name, const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    badValue(name, text);
}

double parseDouble(const QString& name, const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble ignores the locale
    if (!ok || !std::isfinite(v))
        badValue(name, text);
    return v;
}

// Goes through double so that the range can be checked before narrowing: "1e39" is a finite double
// but exceeds the largest float, about 3.4e38, and is refused. NaN and the infinities skip the
// range check and convert unchanged.
float parseFloat(const QString& name, const QString& text)
{
    const double v = parseDouble(name, text);
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        badValue(name, text);
    return static_cast<float>(v);
}

// Decimal only, and limited to the signed 32-bit range, so "2147483648" is refused. A colour with
// its top bit set must therefore be stored as a negative number: 0xFF000000 as -16777216, not
// 4278190080.
std::int32_t parseInt(const QString& name, const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        badValue(name, text);
    return v;
}

// Expects the reader on the start tag of the gel element and leaves it on the matching end tag,
// which the child loop in read() relies on. Attributes missing from the file keep the values of a
// new GelSetting.
GelSetting readGelSetting(QXmlStreamReader& xml)
{
    GelSetting g;
    // Attributes belong to the current start tag, so they must be taken before the loop below
    // moves the reader on. The setters run in the order of the file, not in the order of the
    // branches.
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        const QString name = a.name().toString();
        const QString v = a.value().toString();
        if (name == QLatin1String("AAStatus"))
            g.setAAStatus(parseBool(name, v));
        else if (name == QLatin1String("width"))
            g.setWidth(parseDouble(name, v));
        else if (name == QLatin1String("height"))
            g.setHeight(parseDouble(name, v));
        else if (name == QLatin1String("ph1"))
            g.setpH1(parseFloat(name, v));
        else if (name == QLatin1String("ph2"))
            g.setpH2(parseFloat(name, v));
        else if (name == QLatin1String("color-signal-status"))
            g.setColorSignalStatus(parseBool(name, v));
        else if (name == QLatin1String("MW2"))
            g.setMW2(parseFloat(name, v));
        else if (name == QLatin1String("MW1"))
            g.setMW1(parseFloat(name, v));
        else if (name == QLatin1String("min"))
            g.setMin(parseFloat(name, v));
        else if (name == QLatin1String("gel-color"))
            g.setGelColor(parseInt(name, v));
        else if (name == QLatin1String("spot-size"))
            g.setSpotSize(parseInt(name, v));
        else if (name == QLatin1String("spot-color"))
            g.setSpotColor(parseInt(name, v));
        else if (name == QLatin1String("correction"))
            g.setCorrection(parseFloat(name, v));
        else if (name == QLatin1String("max"))
            g.setMax(parseFloat(name, v));
        else if (name == QLatin1String("color-membrane-status"))
            g.setColorMembraneStatus(parseBool(name, v));
        else if (name == QLatin1String("max-colors"))
            g.setMaxColors(parseInt(name, v));
        // attributes of later versions are ignored
    }
    // Ends at the gel element's own end tag or at a parse error, which read() checks later.
    // Unknown children are skipped whole, so that elements nested in them are not taken for
    // children of this one; if the colour string is repeated, the last one wins.
    while (xml.readNextStartElement()) {
        if (xml.name() == ColorStringName)
            g.setColorString(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    return g;
}

} // namespace

// All three arguments become present values, even empty strings, so write() emits their elements;
// the style name and service address stay absent until set.
ProteinGelSettings::ProteinGelSettings(QString rcin, QString rcout, GelSetting gelsetting)
    : rcin_(std::move(rcin)), rcout_(std::move(rcout)), gelsetting_(std::move(gelsetting))
{
}

void ProteinGelSettings::write(QIODevice& device) const
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(); // version 1.0, UTF-8
    xml.writeStartElement(RootName);
    if (gelsetting_) {
        const GelSetting& g = *gelsetting_;
        xml.writeStartElement(GelName);
        xml.writeAttribute(QStringLiteral("AAStatus"), boolText(g.getAAStatus()));
        // Without a size both attributes are left out, so readGelSetting() calls neither setter
        // and a new GelSetting's own size stands.
        if (g.getSize()) {
            xml.writeAttribute(QStringLiteral("width"), numtext::doubleText(g.getWidth()));
            xml.writeAttribute(QStringLiteral("height"), numtext::doubleText(g.getHeight()));
        }
        xml.writeAttribute(QStringLiteral("ph1"), numtext::floatText(g.getpH1()));
        xml.writeAttribute(QStringLiteral("ph2"), numtext::floatText(g.getpH2()));
        xml.writeAttribute(QStringLiteral("color-signal-status"),
                           boolText(g.getColorSignalStatus()));
        xml.writeAttribute(QStringLiteral("MW2"), numtext::floatText(g.getMW2()));
        xml.writeAttribute(QStringLiteral("MW1"), numtext::floatText(g.getMW1()));
        xml.writeAttribute(QStringLiteral("min"), numtext::floatText(g.getMin()));
        xml.writeAttribute(QStringLiteral("gel-color"), QString::number(g.getGelColor()));
        xml.writeAttribute(QStringLiteral("spot-size"), QString::number(g.getSpotSize()));
        xml.writeAttribute(QStringLiteral("spot-color"), QString::number(g.getSpotColor()));
        xml.writeAttribute(QStringLiteral("correction"), numtext::floatText(g.getCorrection()));
        xml.writeAttribute(QStringLiteral("max"), numtext::floatText(g.getMax()));
        xml.writeAttribute(QStringLiteral("color-membrane-status"),
                           boolText(g.getColorMembraneStatus()));
        xml.writeAttribute(QStringLiteral("max-colors"), QString::number(g.getMaxColors()));
        // Must follow the last attribute: the stream writer takes attributes only while the start
        // tag is open, and a child element closes it.
        xml.writeTextElement(ColorStringName, g.getColorString());
        xml.writeEndElement();
    }
    // Presence is tested, not content: an empty but present string becomes an empty element and is
    // read back as present, while an absent one leaves no element.
    if (rcout_)
        xml.writeTextElement(QStringLiteral("rcout"), *rcout_);
    if (rcin_)
        xml.writeTextElement(QStringLiteral("rcin"), *rcin_);
    if (laf_)
        xml.writeTextElement(QStringLiteral("laf"), *laf_);
    // after the older elements, so that earlier versions of the program skip it
    if (service_)
        xml.writeTextElement(QStringLiteral("web-service"), *service_);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The stream writer remembers a failed write, so one check after the last element covers the
    // whole document.
    if (xml.hasError())
        throw IoError("settings file: " + device.errorString().toStdString());
}

bool ProteinGelSettings::writeXML() const
{
    return writeXML(config_file);
}

bool ProteinGelSettings::writeXML(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        consoleLine(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    try {
        write(file);
    } catch (const std::exception& e) {
        // Discards the new content; an existing file at path stays as it was.
        file.cancelWriting();
        consoleLine(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    // Buffered data are flushed and the old file is replaced only here, so a full disk may show up
    // at this point first. Without a successful commit nothing at path changes.
    if (!file.commit()) {
        consoleLine(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

ProteinGelSettings ProteinGelSettings::read(QIODevice& device)
{
    const QByteArray bytes = readAllBounded(device, MaxSettingsBytes);
    QXmlStreamReader xml(bytes);
    ProteinGelSettings result;
    bool sawRoot = false;
    // This loop sees what lies outside the root; the inner loop consumes the root with all its
    // children. Both also stop on a parse error without throwing, hence the check after them.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // A document type can stand only before the root, so it is met here before any setting has
        // been read.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            throw FormatError("settings file: document type declarations are not accepted");
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (sawRoot || xml.name() != RootName)
            throw FormatError("settings file: root element is not " + RootName.toStdString());
        sawRoot = true;
        while (xml.readNextStartElement()) {
            // A view into the reader's data, valid only until the reader moves on; each branch
            // compares it before reading further.
            const auto name = xml.name();
            // The order of the children does not matter, and a repeated element overwrites the
            // earlier value. Each branch has to consume its element up to the end tag, or the loop
            // would go on inside it.
            if (name == GelName)
                result.gelsetting_ = readGelSetting(xml);
            else if (name == QLatin1String("rcout"))
                result.rcout_ = xml.readElementText();
            else if (name == QLatin1String("rcin"))
                result.rcin_ = xml.readElementText();
            else if (name == QLatin1String("laf"))
                result.laf_ = xml.readElementText();
            else if (name == QLatin1String("web-service"))
                result.service_ = xml.readElementText();
            else
                xml.skipCurrentElement();
        }
    }
    // Comes before the root check so that a malformed document is reported with the parser's
    // message and position. Throwing also drops values already read from a document that is cut
    // off later.
    if (xml.hasError())
        throw FormatError("settings file: " + xml.errorString().toStdString() + " at line " +
                          std::to_string(xml.lineNumber()));
    if (!sawRoot)
        throw FormatError("settings file: no root element");
    return result;
}

std::optional<ProteinGelSettings> ProteinGelSettings::readXML()
{
    return readXML(config_file);
}

std::optional<ProteinGelSettings> ProteinGelSettings::readXML(const QString& path)
{
    // a folder, pipe or device of that name must neither fail nor stall the start
    const QFileInfo info(path);
    // A missing path passes this test and is reported by the failed open below.
    if (info.exists() && !info.isFile()) {
        consoleLine(QStringLiteral("Cannot read %1: not a file").arg(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        consoleLine(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // Values read before a failure are lost with the exception, so the caller gets either a
    // complete document's settings or none.
    try {
        return read(file);
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

} // namespace spotrix
