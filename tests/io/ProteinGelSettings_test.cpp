/*
 * Checks how ProteinGelSettings is stored as XML and read back, both in memory through write and
 * read on a QBuffer and on disk through writeXML and readXML. The optional parts (folders, look,
 * service address, gel) must come back exactly as they were, including being absent. readXML
 * answers any unusable input with an empty optional, and writeXML reports failure by returning
 * false. Several tests depend on process or file system state, such as the working directory and
 * folder permissions, and restore it before they check results.
 */
#include "io/ProteinGelSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using spotrix::GelSetting;
using spotrix::ProteinGelSettings;

namespace {

GelSetting unusualGel()
{
    // Starts from the standard gel and changes it, so that values such as AAStatus false or MW2
    // 275000 cannot come back right merely because reading fell back to the standard ones (true
    // and 300000).
    GelSetting g = GelSetting::getInstance();
    g.setpH1(3.5f);
    g.setpH2(11.25f);
    g.setMW1(1500.5f);
    g.setMW2(275000.0f);
    g.setCorrection(0.8125f);
    g.setGelColor(-1250894);
    g.setSpotColor(-16777216);
    g.setSpotSize(7);
    // 0.1 has no exact binary form, so the written text must carry enough digits to give the same
    // float again.
    g.setMin(0.1f);
    g.setMax(2.5e7f);
    g.setMaxColors(33);
    g.setColorString(QStringLiteral("byr"));
    g.setColorMembraneStatus(true);
    g.setColorSignalStatus(true);
    g.setAAStatus(false);
    g.setSize(QSize(512, 321));
    return g;
}

QByteArray writeToBytes(const ProteinGelSettings& s)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    s.write(buffer);
    return buffer.data();
}

ProteinGelSettings readFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    // The data has to be set before opening, because QBuffer ignores setData() while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ProteinGelSettings::read(buffer);
}

} // namespace

TEST(ProteinGelSettings, RoundTripKeepsEveryValue)
{
    // The umlaut and the space test the encoding and that text is kept whole.
    ProteinGelSettings s(QStringLiteral("/home/jörg/in"), QStringLiteral("/tmp/out dir"),
                         unusualGel());
    s.setLaf(QStringLiteral("Fusion"));
    s.setService(QStringLiteral("https://proteomes.example.org:8443/web"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mox.conf"));
    ASSERT_TRUE(s.writeXML(path));

    const auto back = ProteinGelSettings::readXML(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->getRcin(), s.getRcin());
    EXPECT_EQ(back->getRcout(), s.getRcout());
    EXPECT_EQ(back->getLaf(), s.getLaf());
    EXPECT_EQ(back->getService(), s.getService());
    ASSERT_TRUE(back->getGelsetting().has_value());
    // Compares against a freshly built gel, which shows that neither writing nor reading changed
    // the values.
    EXPECT_EQ(*back->getGelsetting(), unusualGel());
}

TEST(ProteinGelSettings, DocumentHasTheNamesInTheirOrderAsUtf8)
{
    ProteinGelSettings s(QStringLiteral("ä"), QStringLiteral("o"), GelSetting::getInstance());
    s.setLaf(QStringLiteral("Fusion"));
    const QByteArray bytes = writeToBytes(s);
    EXPECT_TRUE(bytes.contains("encoding=\"UTF-8\""));
    // The letter must appear as its two UTF-8 bytes, not as a character reference or a single
    // Latin-1 byte.
    EXPECT_TRUE(bytes.contains("<rcin>\xC3\xA4</rcin>"));

    QXmlStreamReader xml(bytes);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("protein-gel-settings"));
    QStringList children;
    // readNextStartElement() stops with false at an end tag, so each pass has to consume its child
    // completely before the next one can be found.
    while (xml.readNextStartElement()) {
        children << xml.name().toString();
        if (xml.name() == QLatin1String("gelsetting")) {
            QStringList names;
            for (const auto& a : xml.attributes())
                names << a.name().toString();
            // The order of attributes is part of the check, although XML itself gives it no
            // meaning.
            EXPECT_EQ(names, QStringList({"AAStatus", "width", "height", "ph1", "ph2",
                                          "color-signal-status", "MW2", "MW1", "min", "gel-color",
                                          "spot-size", "spot-color", "correction", "max",
                                          "color-membrane-status", "max-colors"}));
            const auto attrs = xml.attributes();
            EXPECT_EQ(attrs.value("AAStatus"), QLatin1String("true"));
            // Colours are written as signed decimals: -16777216 is 0xFF000000. The unsigned form
            // 4278190080 would not fit toInt(), which would then return 0.
            EXPECT_EQ(attrs.value("gel-color").toInt(), -1250894);
            EXPECT_EQ(attrs.value("spot-color").toInt(), -16777216);
            // Compared as numbers, so 400 and 400.0 would both pass.
            EXPECT_EQ(attrs.value("width").toDouble(), 400.0);
            EXPECT_EQ(attrs.value("MW2").toDouble(), 300000.0);
            ASSERT_TRUE(xml.readNextStartElement());
            EXPECT_EQ(xml.name(), QLatin1String("color-string"));
            EXPECT_EQ(xml.readElementText(), QLatin1String("0bgr"));
            // readElementText() ended on the closing tag of color-string. This moves on past the
            // end of gelsetting; otherwise the loop would stop there and miss rcout, rcin and laf.
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    EXPECT_EQ(children, QStringList({"gelsetting", "rcout", "rcin", "laf"}));

    // the web-service address comes last, where older readers skip it
    s.setService(QStringLiteral("http://127.0.0.1:8080"));
    QXmlStreamReader withService(writeToBytes(s));
    ASSERT_TRUE(withService.readNextStartElement());
    QStringList all;
    while (withService.readNextStartElement()) {
        all << withService.name().toString();
        withService.skipCurrentElement();
    }
    EXPECT_EQ(all, QStringList({"gelsetting", "rcout", "rcin", "laf", "web-service"}));
}

TEST(ProteinGelSettings, AbsentValuesAreLeftOutAndStayAbsent)
{
    ProteinGelSettings s;
    s.setRcin(QStringLiteral("/data"));
    const QByteArray bytes = writeToBytes(s);
    // Searching for the bare names excludes empty elements as well, which would otherwise be read
    // back as present but empty.
    EXPECT_FALSE(bytes.contains("laf"));
    EXPECT_FALSE(bytes.contains("gelsetting"));
    EXPECT_FALSE(bytes.contains("rcout"));

    const ProteinGelSettings back = readFromBytes(bytes);
    EXPECT_EQ(back.getRcin(), QStringLiteral("/data"));
    EXPECT_FALSE(back.getLaf().has_value());
    EXPECT_FALSE(back.getService().has_value());
    EXPECT_FALSE(back.getRcout().has_value());
    EXPECT_FALSE(back.getGelsetting().has_value());
}

TEST(ProteinGelSettings, GelWithoutSizeIsWrittenWithoutWidthAndHeight)
{
    ProteinGelSettings s;
    // A default-constructed gel has no size, unlike the one from getInstance(), whose width is
    // 400. Writing zeros instead would bring back a size that was never set.
    s.setGelsetting(GelSetting());
    const ProteinGelSettings back = readFromBytes(writeToBytes(s));
    ASSERT_TRUE(back.getGelsetting().has_value());
    EXPECT_FALSE(back.getGelsetting()->getSize().has_value());
    EXPECT_EQ(*back.getGelsetting(), GelSetting());
}

struct BadDocument {
    const char* label;
    QByteArray bytes;
};

inline void PrintTo(const BadDocument& c, std::ostream* os)
{
    *os << c.label;
}

class ProteinGelSettingsRejects : public testing::TestWithParam<BadDocument> {};

TEST_P(ProteinGelSettingsRejects, ForeignOrDamagedDocuments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mox.conf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().bytes);
    // Closing flushes the bytes to disk before readXML opens the same path.
    f.close();
    EXPECT_FALSE(ProteinGelSettings::readXML(path).has_value());
}

// The last four are well-formed up to a point, so they show that one bad part rejects the whole
// document: "unclosed" has a complete rcin but yields no partial settings, "yes" is not a boolean,
// and "3,5" has a decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Documents, ProteinGelSettingsRejects,
    testing::Values(
        BadDocument{"other root", "<settings><rcin>a</rcin></settings>"},
        BadDocument{"not xml", "rcin=/home"}, BadDocument{"empty", ""},
        BadDocument{"unclosed", "<protein-gel-settings><rcin>a</rcin>"},
        BadDocument{"bad boolean", "<protein-gel-settings><gelsetting AAStatus=\"yes\"/>"
                                   "</protein-gel-settings>"},
        BadDocument{"bad number", "<protein-gel-settings><gelsetting ph1=\"3,5\"/>"
                                  "</protein-gel-settings>"},
        BadDocument{"entity declaration",
                    "<?xml version=\"1.0\"?><!DOCTYPE protein-gel-settings [<!ENTITY a \"x\">]>"
                    "<protein-gel-settings><rcin>&a;</rcin></protein-gel-settings>"}),
    [](const testing::TestParamInfo<BadDocument>& info) {
        // Test names may hold only letters, digits and underscores, so "other root" becomes
        // other_root.
        std::string s = info.param.label;
        for (char& c : s)
            if (c == ' ')
                c = '_';
        return s;
    });

TEST(ProteinGelSettings, MissingFileOrOtherThanAFileReadsAsAbsent)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ProteinGelSettings::readXML(dir.filePath(QStringLiteral("mox.conf"))).has_value());
    EXPECT_FALSE(ProteinGelSettings::readXML(dir.path()).has_value());
    // a pipe would block the start if it were opened
    const QByteArray pipe = dir.filePath(QStringLiteral("pipe.conf")).toLocal8Bit();
    // Mode 0600 lets the owner open the pipe, so a refusal cannot be put down to missing
    // permissions.
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(ProteinGelSettings::readXML(QString::fromLocal8Bit(pipe)).has_value());
}

TEST(ProteinGelSettings, WorksInTheWorkingDirectoryAndReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ProteinGelSettings first(QStringLiteral("a"), QStringLiteral("b"), GelSetting::getInstance());
    first.setLaf(QStringLiteral("Fusion"));
    // Without a path the file is placed in the working directory, which is why the test moves into
    // a temporary one.
    EXPECT_TRUE(first.writeXML());
    ProteinGelSettings second;
    // Sets only rcin. If the second write merged with the first file, laf and the gel setting
    // would still be there.
    second.setRcin(QStringLiteral("c"));
    EXPECT_TRUE(second.writeXML());
    const auto back = ProteinGelSettings::readXML();
    // The working directory belongs to the whole process. It is restored before the first ASSERT,
    // which could leave the test early and strand later tests in a deleted folder.
    QDir::setCurrent(old);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->getRcin(), QStringLiteral("c"));
    EXPECT_FALSE(back->getLaf().has_value());
    EXPECT_FALSE(back->getGelsetting().has_value());
}

TEST(ProteinGelSettings, FailedWriteReturnsFalseAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const ProteinGelSettings s(QStringLiteral("a"), QStringLiteral("b"), GelSetting::getInstance());
    EXPECT_FALSE(s.writeXML(dir.filePath(QStringLiteral("missing/mox.conf"))));

    const QString path = dir.filePath(QStringLiteral("mox.conf"));
    ASSERT_TRUE(s.writeXML(path));
    // The check for a missing folder has already run by now; only the permission part is skipped,
    // since root could write regardless.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    // Takes away write permission on the folder, not on the file. Overwriting the file in place
    // would still work, so the expected failure shows that writing needs a new entry in the
    // folder, and the old content survives.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ProteinGelSettings other;
    other.setRcin(QStringLiteral("z"));
    const bool written = other.writeXML(path);
    // Given back before any check, so that QTemporaryDir can remove its content even if the test
    // fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    const auto back = ProteinGelSettings::readXML(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->getRcin(), QStringLiteral("a"));
}
