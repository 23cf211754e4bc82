#include "io/ProjectFile.h"
#include "model/BigEndian.h"
#include "model/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <optional>

using namespace spotrix;

namespace {

// Big-endian bytes written by hand, independent of the writer under test.
struct Bytes {
    QByteArray b;
    // Keeps the low byte only, so the wider writers can pass shifted values, and negative numbers
    // come out in two's complement: i16(-2) gives FF FE.
    Bytes& u8(int v)
    {
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes& i16(int v) { return u8(v >> 8).u8(v); }
    Bytes& i32(quint32 v) { return u8(v >> 24).u8(v >> 16).u8(v >> 8).u8(v); }
    Bytes& i64(quint64 v) { return i32(quint32(v >> 32)).i32(quint32(v)); }
    // Copies the bit pattern, so that NaN and infinity reach the decoder unchanged.
    Bytes& f32(float f)
    {
        quint32 v;
        std::memcpy(&v, &f, 4);
        return i32(v);
    }
    Bytes& text16(const char* s)
    {
        i16(int(std::strlen(s)));
        b.append(s);
        return *this;
    }
};

MOXSave emptyProject()
{
    MOXSave s;
    s.setGelSetting(GelSetting::getInstance());
    s.setAminoAcidTable(IEPMWCalculator::getpKsMW());
    return s;
}

// The stored form of a protein named "x" with every other value at its default.
QByteArray plainRecord(qint64 id)
{
    return Bytes()
        .i64(quint64(id))
        .text16("")
        .text16("")
        .i16(0) // accession, organism, data source
        .text16("x")
        .text16("x")
        .text16("") // name, short name (falls back to the name), locus
        .i32(0)     // sequence
        .f32(5.5f)
        .f32(1000.0f)
        .f32(-1.0f) // pI, MW, CAI
        .u8(0)
        .u8(0)
        .u8(0)   // cleaved, no mature values, no colour
        .i16(-1) // helices not predicted
        .u8(0)
        .u8(0)
        .u8(1) // marked, label, visible
        .b;
}

ProteinPtr plainProtein(qint64 id)
{
    auto p = std::make_shared<Protein>();
    p->setID(id);
    p->setName(QStringLiteral("x"));
    p->setIEP(5.5f);
    p->setMass(1000.0f);
    return p;
}

QByteArray gelBlock(const GelSetting& g)
{
    BigEndianWriter w;
    g.writeSettings(w);
    return w.take();
}

// Lists the names in stored order and checks that every entry is deflated. An archive that can't
// be opened gives an empty list. The zip source uses zipBytes in place, so the array must live
// until the archive is discarded.
QStringList entryNames(const QByteArray& zipBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(zipBytes.constData(), zipBytes.size(), 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    QStringList names;
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        names << QString::fromUtf8(zip_get_name(z, i, 0));
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << names.back().toStdString();
    }
    zip_discard(z);
    return names;
}

// A zip archive of the entries written by libzip: deflated as libzip chooses, or stored.
QByteArray zipOf(const QList<std::pair<const char*, QByteArray>>& entries, bool stored = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, bytes] : entries) {
        const zip_int64_t i =
            zip_file_add(z, name, zip_source_buffer(z, bytes.constData(), bytes.size(), 0), 0);
        if (stored)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_close(z);
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    QByteArray out(zip_source_tell(target), Qt::Uninitialized);
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

} // namespace

TEST(ProjectFile, EmptyProjectDataHasTheFixedLayout)
{
    MOXSave s = emptyProject();
    s.setAllProteinsVisible(false);
    const QByteArray data = project::encodeData(s);
    // 1 version byte + 240 for a table of 60 floats + 1 visibility flag + 3 counts of 4 bytes + 61
    // for the gel settings = 315.
    ASSERT_EQ(data.size(), 315);
    EXPECT_EQ(data.at(0), 1);
    Bytes table;
    for (const AminoAcidRow& row : IEPMWCalculator::getpKsMW())
        for (float v : row)
            table.f32(v);
    EXPECT_EQ(data.mid(1, 240), table.b);
    EXPECT_EQ(data.at(241), 0);
    EXPECT_EQ(data.mid(242, 12), Bytes().i32(0).i32(0).i32(0).b);
    EXPECT_EQ(data.mid(254), gelBlock(GelSetting::getInstance()));
}

TEST(ProjectFile, ProteinRecordsGroupsAndPlottedListAsBytes)
{
    MOXSave s = emptyProject();
    // Group members are positions in this list, not IDs: {1, 0} is stored as 1 and 0 although the
    // IDs are 0x0102030405060708 and 7. The first ID has eight different bytes, so a wrong byte
    // order would show.
    s.setAllProteins(CombiList({plainProtein(0x0102030405060708), plainProtein(7)}));
    IDList g;
    g.setGroupName(QStringLiteral("ab"));
    g.setGroupTransparency(0.5f);
    g.setGroupColorRGB(static_cast<std::int32_t>(0xFF00FF00u));
    g.setVisible(false);
    g.setExpProteins({1, 0});
    s.setGroups({g});
    IDList onGel;
    onGel.setExpProteins({1});
    s.setProteinsOnGel(onGel);

    const QByteArray expected = Bytes().i32(2).b + plainRecord(0x0102030405060708) +
                                plainRecord(7) +
                                Bytes()
                                    .i32(1)
                                    .text16("ab")
                                    .f32(0.5f)
                                    .i32(0xFF00FF00u)
                                    .u8(0)
                                    .i32(2)
                                    .i32(1)
                                    .i32(0)
                                    .i32(1)
                                    .i32(1)
                                    .b +
                                gelBlock(GelSetting::getInstance());
    const QByteArray data = project::encodeData(s);
    EXPECT_EQ(plainRecord(7).size(), 46);
    EXPECT_EQ(data.mid(242).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST(ProjectFile, OptionalBlocksFollowTheirFlags)
{
    auto p = plainProtein(1);
    p->setAAsequence(QStringLiteral("mk"));
    p->setCleavagePosition(1, 0.75f);
    p->setCleavedIEP(4.0f);
    p->setCleavedMW(800.0f);
    p->setUseCleavedIEPWW(true);
    p->color = 0x00ABCDEFu;
    p->setTMhelices(3);
    MOXSave s = emptyProject();
    s.setAllProteins(CombiList({p}));
    // The first record starts at 246, after the protein count at 242. It grows from 46 bytes by 2
    // for the sequence, 16 for mature pI, mass, cleavage position and probability, and 4 for the
    // colour.
    const QByteArray record = project::encodeData(s).mid(246, 46 + 2 + 16 + 4);
    const QByteArray expected = Bytes()
                                    .i64(1)
                                    .text16("")
                                    .text16("")
                                    .i16(0)
                                    .text16("x")
                                    .text16("x")
                                    .text16("")
                                    .i32(2)
                                    .u8('m')
                                    .u8('k')
                                    .f32(5.5f)
                                    .f32(1000.0f)
                                    .f32(-1.0f)
                                    .u8(1)
                                    .u8(1)
                                    .f32(4.0f)
                                    .f32(800.0f)
                                    .i32(1)
                                    .f32(0.75f)
                                    .u8(1)
                                    .i32(0x00ABCDEFu)
                                    .i16(3)
                                    .u8(0)
                                    .u8(0)
                                    .u8(1)
                                    .b;
    EXPECT_EQ(record.toHex(' ').toStdString(), expected.toHex(' ').toStdString());

    // a cleaved protein whose mature pI is not computed stores no mature values
    p->setCleavedIEP(-1.0f);
    // Skips the 28 bytes up to the end of the sequence and the three floats, landing on the two
    // cleavage flags. Both are 0, although use of the mature values was switched on above.
    const QByteArray noMature = project::encodeData(s).mid(246 + 28 + 12, 7);
    EXPECT_EQ(noMature, Bytes().u8(0).u8(0).u8(1).i32(0x00ABCDEFu).b);
}

TEST(ProjectFile, TextsKeepTheLowEightBitsOfEachCharacter)
{
    auto p = plainProtein(1);
    p->setName(QString::fromUtf8("\xC5\x82\xC3\xA9")); // U+0142 U+00E9
    MOXSave s = emptyProject();
    s.setAllProteins(CombiList({p}));
    const QByteArray data = project::encodeData(s);
    // The name follows the ID (8) and three empty fields (6). Its length counts characters, so it
    // is 2, and U+0142 loses its high byte and becomes 0x42, which reads back as B.
    EXPECT_EQ(data.mid(246 + 8 + 6, 4), Bytes().i16(2).u8(0x42).u8(0xE9).b);
    MOXSave back;
    project::decodeData(data, back);
    EXPECT_EQ(back.getAllProteins().get(0)->getName(), QString::fromUtf8("B\xC3\xA9"));
}

TEST(ProjectFile, SpotsAsBytes)
{
    const QList<IDSpot> spots{IDSpot(3, 1.5, -2.0), IDSpot(0, 100.0, 200.25)};
    // Each spot takes 20 bytes, with the two coordinates as doubles before the index, although the
    // constructor takes the index first.
    const QByteArray expected = Bytes()
                                    .i32(2)
                                    .i64(0x3FF8000000000000)
                                    .i64(0xC000000000000000)
                                    .i32(3)
                                    .i64(0x4059000000000000)
                                    .i64(0x4069080000000000)
                                    .i32(0)
                                    .b;
    EXPECT_EQ(project::encodeSpots(spots), expected);
    EXPECT_EQ(project::decodeSpots(expected), spots);
}

TEST(ProjectFile, ContainerEntriesInOrderAndOnlyWhenNeeded)
{
    MOXSave s = emptyProject();
    EXPECT_EQ(entryNames(project::encodeContainer(s)), QStringList({"MOX.bin"}));

    s.setAllProteins(CombiList({plainProtein(1)}));
    s.setSpots({IDSpot(0, 1, 2)}); // one landmark is kept as well as several
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    s.setImage(image);
    const QByteArray zip = project::encodeContainer(s);
    EXPECT_EQ(entryNames(zip), QStringList({"MOX.bin", "image.png", "spots.bin"}));

    const MOXSave back = project::decodeContainer(zip);
    EXPECT_EQ(back.getSpots(), s.getSpots());
    EXPECT_EQ(back.getImage().convertToFormat(QImage::Format_RGB32), image);
}

TEST(ProjectFile, ImagesComeBackPixelForPixel)
{
    QImage translucent(33, 17, QImage::Format_ARGB32);
    QImage single(1, 1, QImage::Format_RGB32);
    QImage tall(3, 301, QImage::Format_RGB32);
    for (QImage* image : {&translucent, &single, &tall})
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y,
                                qRgba(x * 7 % 256, y * 13 % 256, (x ^ y) % 256,
                                      image->hasAlphaChannel() ? (x + y) * 5 % 256 : 255));
    for (const QImage& image : {translucent, single, tall}) {
        MOXSave s = emptyProject();
        s.setImage(image);
        const QImage back = project::decodeContainer(project::encodeContainer(s)).getImage();
        EXPECT_EQ(back.convertToFormat(image.format()), image)
            << image.width() << "x" << image.height();
    }
}

TEST(ProjectFile, ScansKeepTheirGreyscaleAndTheirBitDepth)
{
    struct Case {
        const char* id;
        QImage::Format format;
        QImage::Format stored; // as it is read back
    };
    const Case cases[] = {
        {"Grey16", QImage::Format_Grayscale16, QImage::Format_Grayscale16},
        {"Grey8", QImage::Format_Grayscale8, QImage::Format_Grayscale8},
        {"Rgb16", QImage::Format_RGBX64, QImage::Format_RGBX64},
        {"Rgba16", QImage::Format_RGBA64, QImage::Format_RGBA64},
    };
    for (const Case& c : cases) {
        // every level of a 16-bit channel that an 8-bit copy would merge
        QImage scan(257, 3, c.format);
        for (int y = 0; y < scan.height(); ++y)
            for (int x = 0; x < scan.width(); ++x) {
                const auto level = static_cast<quint16>((x * 255 + y * 17) % 65536);
                scan.setPixelColor(x, y,
                                   QColor::fromRgba64(level, quint16(65535 - level),
                                                      quint16(level / 2),
                                                      scan.hasAlphaChannel()
                                                          ? quint16(40000 + x)
                                                          : quint16(65535)));
            }
        MOXSave s = emptyProject();
        s.setImage(scan);
        const QImage back = project::decodeContainer(project::encodeContainer(s)).getImage();
        EXPECT_EQ(back.format(), c.stored) << c.id;
        EXPECT_EQ(back, scan.convertToFormat(c.stored)) << c.id;
    }
}

TEST(ProjectFile, EntriesInAnyOrderAndForeignEntriesIgnored)
{
    MOXSave s = emptyProject();
    s.setAllProteins(CombiList({plainProtein(1), plainProtein(2)}));
    // The spots come first here, yet their index 1 is valid only because the data entry, read from
    // later in the archive, has two proteins.
    const QByteArray zip = zipOf({{"spots.bin", project::encodeSpots({IDSpot(1, 3, 4)})},
                                  {"notes.txt", "hello"},
                                  {"MOX.bin", project::encodeData(s)}});
    const MOXSave back = project::decodeContainer(zip);
    EXPECT_EQ(back.getAllProteins().size(), 2);
    EXPECT_EQ(back.getSpots(), QList<IDSpot>({IDSpot(1, 3, 4)}));
    EXPECT_TRUE(back.getImage().isNull());
}

TEST(ProjectFile, EveryTruncationOfTheDataIsAReadError)
{
    MOXSave s = emptyProject();
    auto p = plainProtein(1);
    p->setAAsequence(QStringLiteral("mkv"));
    p->color = 0xFF010203u;
    s.setAllProteins(CombiList({p, plainProtein(2)}));
    IDList g;
    g.setExpProteins({0, 1});
    s.setGroups({g});
    const QByteArray data = project::encodeData(s);
    // Cutting at each length in turn covers a break inside every field, counts and optional blocks
    // included. A single extra byte at the end is refused as well.
    for (qsizetype n = 0; n < data.size(); ++n) {
        MOXSave back;
        EXPECT_THROW(project::decodeData(data.left(n), back), FormatError) << "length " << n;
    }
    MOXSave whole;
    EXPECT_NO_THROW(project::decodeData(data, whole));
    EXPECT_THROW(project::decodeData(data + '\0', whole), FormatError);
}

// offset counts from the start of the data, or from its end when negative. replacement overwrites
// as many bytes as it holds, so the data keeps its length and only the content is wrong.
struct DamagedData {
    const char* label;
    qsizetype offset;
    QByteArray replacement;
};

inline void PrintTo(const DamagedData& c, std::ostream* os)
{
    *os << c.label;
}

class ProjectFileRejects : public testing::TestWithParam<DamagedData> {};

// A project of two plain proteins, one group {1, 0} and the plotted list {1}.
TEST_P(ProjectFileRejects, DamagedDataWithoutAllocatingOrCrashing)
{
    MOXSave s = emptyProject();
    s.setAllProteins(CombiList({plainProtein(1), plainProtein(2)}));
    IDList g;
    g.setExpProteins({1, 0});
    s.setGroups({g});
    IDList onGel;
    onGel.setExpProteins({1});
    s.setProteinsOnGel(onGel);
    QByteArray data = project::encodeData(s);
    const DamagedData& c = GetParam();
    const qsizetype at = c.offset >= 0 ? c.offset : data.size() + c.offset;
    data.replace(at, c.replacement.size(), c.replacement);
    MOXSave back;
    EXPECT_THROW(project::decodeData(data, back), FormatError);
}

// These offsets hold only for the project built in the test above: another record size or number
// of proteins moves them. The gel block is counted from the end, which keeps it independent of the
// group's name.
constexpr qsizetype Proteins = 242;            // protein count
constexpr qsizetype Groups = 242 + 4 + 2 * 46; // group count
constexpr qsizetype Gel = -61;                 // the gel-settings block

// The group cases step over the count (4), the default name with its length (18) and transparency,
// colour, visibility and member count (13) to reach the first member. Its value 2 is the first
// position past a list of two proteins. The infinite pK lands at 89, the second float of the
// eighth row of three.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ProjectFileRejects,
    testing::Values(
        DamagedData{"version 2", 0, Bytes().u8(2).b},
        DamagedData{"mass not a number", 1, Bytes().f32(std::numeric_limits<float>::quiet_NaN()).b},
        DamagedData{"infinite pK", 1 + 4 * 3 * 7 + 4,
                    Bytes().f32(-std::numeric_limits<float>::infinity()).b},
        DamagedData{"absurd protein count", Proteins, Bytes().i32(0x7FFFFFFF).b},
        DamagedData{"negative protein count", Proteins, Bytes().i32(0xFFFFFFFF).b},
        DamagedData{"negative text length", Proteins + 4 + 8, Bytes().i16(-2).b},
        DamagedData{"huge sequence length", Proteins + 4 + 22, Bytes().i32(0x10000000).b},
        DamagedData{"absurd group count", Groups, Bytes().i32(0x01000000).b},
        DamagedData{"group member outside the list", Groups + 4 + 18 + 13, Bytes().i32(2).b},
        DamagedData{"negative group member", Groups + 4 + 18 + 13, Bytes().i32(0xFFFFFFFF).b},
        DamagedData{"plotted protein outside the list", Gel - 4, Bytes().i32(5).b},
        DamagedData{"negative colour-string length", Gel + 44, Bytes().i16(-1).b}),
    [](const testing::TestParamInfo<DamagedData>& info) {
        // Test names may hold only letters, digits and underscores, so "mass not a number" becomes
        // mass_not_a_number. Labels have to stay unique after the replacement.
        std::string s = info.param.label;
        for (char& ch : s)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return s;
    });

TEST(ProjectFile, DamagedContainersAreReadErrors)
{
    MOXSave s = emptyProject();
    s.setAllProteins(CombiList({plainProtein(1)}));
    const QByteArray data = project::encodeData(s);
    QByteArray badVersion = data;
    badVersion[0] = 2;
    // The third case has a spot for position 1 in a list of one protein; the fourth announces five
    // spots and then ends. Its length is passed explicitly because the literal starts with zero
    // bytes.
    const QList<std::pair<const char*, QByteArray>> cases[] = {
        {{"image.png", QByteArray()}}, // no project data
        {{"MOX.bin", badVersion}},     // unknown version
        {{"MOX.bin", data}, {"spots.bin", project::encodeSpots({IDSpot(1, 0, 0)})}},
        {{"MOX.bin", data}, {"spots.bin", QByteArray("\0\0\0\5", 4)}},
        {{"MOX.bin", data}, {"image.png", QByteArray("not a picture")}},
    };
    for (const auto& entries : cases)
        EXPECT_THROW((void)project::decodeContainer(zipOf(entries)), FormatError);

    // a picture announcing 60000 x 60000 pixels is refused before its pixels are allocated
    MOXSave withImage = emptyProject();
    withImage.setImage(QImage(2, 2, QImage::Format_RGB32));
    MOXSave picture = project::decodeContainer(project::encodeContainer(withImage));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.getImage().save(&png, "PNG");
    QByteArray huge = png.data();
    const QByteArray header = Bytes().i32(60000).i32(60000).b;
    // In a PNG the first chunk's type is at offset 12, width and height at 16 and the checksum at
    // 29. The checksum covers 17 bytes, type and data, and is computed anew so that the size is
    // what gets refused, not a broken chunk. At 4 bytes per pixel this picture would need 14.4 GB.
    huge.replace(16, 8, header);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(huge.constData() + 12), 17));
    huge.replace(29, 4, Bytes().i32(crc).b);
    EXPECT_THROW((void)project::decodeContainer(zipOf({{"MOX.bin", data}, {"image.png", huge}})),
                 FormatError);
    EXPECT_THROW((void)project::decodeContainer(QByteArray("PK\3\4 not a zip")), FormatError);
    EXPECT_THROW((void)project::decodeContainer(QByteArray()), FormatError);
}

TEST(ProjectFile, EntrySizesAreCheckedBeforeInflating)
{
    MOXSave s = emptyProject();
    const QByteArray data = project::encodeData(s);
    // Changes the announced size in both places and leaves the compressed bytes alone. Zip numbers
    // are little-endian, unlike those of the project data. Offset 22 works because the single
    // entry's local header starts the archive.
    const auto patchSize = [](QByteArray zip, quint32 size) {
        // uncompressed size in the local header (offset 22) and the central directory (24)
        const auto put = [&zip](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                zip[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        put(22, size);
        const qsizetype central = zip.indexOf(QByteArray("PK\1\2", 4));
        put(central + 24, size);
        return zip;
    };
    const QByteArray zip = zipOf({{"MOX.bin", data}});
    EXPECT_NO_THROW((void)project::decodeContainer(zip));
    // The real size is 315 bytes: this value announces far more and the next one less, and both
    // must fail.
    EXPECT_THROW((void)project::decodeContainer(patchSize(zip, 0x7FFFFFF0u)), FormatError);
    EXPECT_THROW((void)project::decodeContainer(patchSize(zip, 100)), FormatError);
}

namespace {

// A proteome-sized project: its data member is compressed in several bands.
MOXSave largeProject()
{
    MOXSave s = emptyProject();
    QList<ProteinPtr> proteins;
    quint32 x = 7;
    for (int i = 0; i < 12000; ++i) {
        QString sequence;
        for (int k = 0; k < 300; ++k) {
            x = x * 1103515245u + 12345u;
            sequence += QLatin1Char("acdefghiklmnpqrstvwy"[(x >> 16) % 20]);
        }
        auto p = std::make_shared<Protein>(QStringLiteral("protein %1").arg(i), sequence);
        p->setAccNo(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')));
        proteins.append(p);
    }
    s.setAllProteins(CombiList(proteins));
    IDList g;
    g.setGroupName(QStringLiteral("every other"));
    QList<std::int32_t> members;
    for (int i = 0; i < 12000; i += 2)
        members.append(i);
    g.setExpProteins(members);
    s.setGroups({g});
    return s;
}

// Runs `unzip -t` over the bytes; its output, or nothing when unzip cannot be run.
std::optional<QString> unzipTest(const QByteArray& zip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.mox"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(zip) != zip.size())
        return std::nullopt;
    f.close();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    if (!unzip.waitForFinished(60000))
        return std::nullopt;
    const QString out = QString::fromUtf8(unzip.readAllStandardOutput());
    return unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0
               ? out
               : QStringLiteral("failed: ") + out;
}

} // namespace

TEST(ProjectFile, ContainersPassAStandardZipTest)
{
    MOXSave s = largeProject();
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(200, 190, 180));
    s.setImage(image);
    s.setSpots({IDSpot(0, 1, 2), IDSpot(1, 3, 4)});
    const QByteArray zip = project::encodeContainer(s);
    EXPECT_EQ(entryNames(zip), QStringList({"MOX.bin", "image.png", "spots.bin"}));
    const std::optional<QString> tested = unzipTest(zip);
    ASSERT_TRUE(tested) << "unzip could not be run";
    EXPECT_TRUE(tested->contains(QStringLiteral("No errors detected"))) << tested->toStdString();
    for (const char* member : {"MOX.bin", "image.png", "spots.bin"})
        EXPECT_TRUE(tested->contains(QStringLiteral("testing: %1").arg(QLatin1String(member))))
            << member;
}

TEST(ProjectFile, LargeProjectsComeBackWhateverWroteTheContainer)
{
    const MOXSave s = largeProject();
    const QByteArray data = project::encodeData(s);
    ASSERT_GT(data.size(), 3 << 20);
    // our own container, and the same data deflated in one stream by libzip
    for (const QByteArray& zip : {project::encodeContainer(s), zipOf({{"MOX.bin", data}})}) {
        const MOXSave back = project::decodeContainer(zip);
        EXPECT_EQ(project::encodeData(back), data);
    }
    // stored without compression by another tool
    const QByteArray stored = zipOf({{"MOX.bin", data}}, true);
    EXPECT_EQ(project::encodeData(project::decodeContainer(stored)), data);
}

TEST(ProjectFile, DamagedCompressedDataIsAReadError)
{
    const QByteArray zip = project::encodeContainer(largeProject());
    const qsizetype data = 30 + 7; // after the local header and the name "MOX.bin"
    for (const qsizetype at : {data + 100, data + (2 << 20) + 5, zip.size() / 2}) {
        QByteArray damaged = zip;
        damaged[at] = char(damaged[at] ^ 0x5A);
        EXPECT_THROW((void)project::decodeContainer(damaged), FormatError) << at;
    }
}

TEST(ProjectFile, ReadFileReportsAMissingFile)
{
    QTemporaryDir dir;
    EXPECT_THROW((void)project::readFile(dir.filePath(QStringLiteral("none.mox"))), IoError);
    // The parent folder does not exist, so the file can't be created. Failing to reach a file is
    // an IoError, while bad contents are a FormatError.
    EXPECT_THROW(project::writeFile(dir.filePath(QStringLiteral("no/dir.mox")), "x"), IoError);
}
