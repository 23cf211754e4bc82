#include "io/ProjectFile.h"

#include "io/ZipContainer.h"
#include "model/BigEndian.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/Workers.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace spotrix::project {

namespace {

constexpr std::uint8_t DataVersion = 1;
constexpr int TableRows = 20;
constexpr std::int64_t MaxDataBytes = std::int64_t(256) << 20;
constexpr std::int64_t MaxImageBytes = std::int64_t(256) << 20;
constexpr std::int64_t MaxSpotsBytes = std::int64_t(64) << 20;
constexpr std::int64_t MaxContainerBytes = std::int64_t(1) << 30;
constexpr int MaxImageMegabytes = 512;
// smallest stored protein: id, five empty texts, source, empty sequence, three floats,
// two flags, the colour flag, helices and three flags
constexpr std::int64_t MinProteinBytes = 8 + 5 * 2 + 2 + 4 + 3 * 4 + 2 + 1 + 2 + 3;
constexpr std::int64_t MinGroupBytes = 2 + 4 + 4 + 1 + 4;
constexpr std::int64_t SpotBytes = 8 + 8 + 4;
constexpr int MaxText16 = 32767;
constexpr std::int32_t ProteinsPerProgressStep = 4096;
constexpr qsizetype ProteinsPerRange = 128;

// Stores the length first, then one byte per UTF-16 unit. Overlong text is shortened with a
// console message instead of failing the save; what names the field in that message.
void writeText16(BigEndianWriter& out, const QString& text, const char* what)
{
    qsizetype n = text.size();
    if (n > MaxText16) {
        consoleLine(QStringLiteral("Project file: %1 longer than %2 characters is cut: %3...")
                        .arg(QLatin1String(what))
                        .arg(MaxText16)
                        .arg(text.left(40)));
        n = MaxText16;
    }
    out.writeShort(static_cast<int>(n));
    QByteArray bytes(n, Qt::Uninitialized);
    // Only the low byte is kept, so U+00E9 is stored as E9 and reads back unchanged, while U+20AC
    // becomes AC and reads back as another character.
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(text.at(i).unicode() & 0xFF); // the format keeps 8 bits
    out.writeBytes(bytes);
}

QString readText16(BigEndianReader& in)
{
    // The length has already been consumed when it is tested, so the message steps back two bytes
    // to point at the length field itself.
    const std::int16_t n = in.readShort();
    if (n < 0)
        throw FormatError("project data: negative text length " + std::to_string(n) + " at byte " +
                          std::to_string(in.position() - 2));
    return in.readLatin1(n);
}

void writePositions(BigEndianWriter& out, const QList<std::int32_t>& positions)
{
    out.writeCount(positions.size());
    for (const std::int32_t p : positions)
        out.writeInt(p);
}

// Reads a list written by writePositions(). A position is an index into the protein list, so
// proteinCount must be the number of proteins already decoded; with 5 proteins, 0 to 4 pass and 5
// throws. what names the list in the message.
QList<std::int32_t> readPositions(BigEndianReader& in, int proteinCount, const char* what)
{
    // Four bytes is the size of one position. The count is checked against the bytes left, which
    // keeps the reserve() below in proportion to the input.
    const std::int32_t n = in.readCount(4);
    QList<std::int32_t> positions;
    positions.reserve(n);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t pos = in.readInt();
        if (pos < 0 || pos >= proteinCount)
            throw FormatError(std::string("project data: ") + what + " refers to protein " +
                              std::to_string(pos) + " of " + std::to_string(proteinCount));
        positions.append(pos);
    }
    return positions;
}

// Field order and widths are the file format. readProtein() consumes them in exactly this
// sequence, and MinProteinBytes counts the smallest form, with both optional blocks absent.
void writeProtein(BigEndianWriter& out, const Protein& p)
{
    out.writeLong(p.getID());
    writeText16(out, p.getAccNo(), "accession");
    writeText16(out, p.getOrganism(), "organism");
    out.writeShort(p.getDataSource());
    writeText16(out, p.getName(), "name");
    writeText16(out, p.getShortName(), "short name");
    writeText16(out, p.getLocusTag(), "locus tag");
    const QString& seq = p.getAAsequence();
    out.writeCount(seq.size());
    out.writeLatin1(seq); // a-z only
    out.writeFloat(p.getIEP());
    out.writeFloat(p.getMass());
    out.writeFloat(p.getSignal());
    out.writeBoolean(p.isCleaved());
    // The cleaved values are stored only as a full set: -1 marks an unset pI or weight, and the
    // position must be above zero. If one is missing, a false flag is written and the other values
    // are left out.
    const bool mature =
        p.getCleavedIEP() != -1.0f && p.getCleavedMW() != -1.0f && p.getCleavagePosition() > 0;
    out.writeBoolean(mature);
    if (mature) {
        out.writeFloat(p.getCleavedIEP());
        out.writeFloat(p.getCleavedMW());
        out.writeInt(p.getCleavagePosition());
        out.writeFloat(p.getCleavageProbability());
    }
    // A flag precedes the colour because a protein may have none; without it the reader could not
    // tell whether four colour bytes follow.
    out.writeBoolean(p.color.has_value());
    if (p.color)
        out.writeInt(static_cast<std::int32_t>(*p.color));
    out.writeShort(p.getTMhelices());
    out.writeBoolean(p.isMarked);
    out.writeBoolean(p.isPaintText());
    out.writeBoolean(p.isVisible());
}

// Passes over one stored protein as readProtein() reads it, with the same checks, so that the
// records can be found first and decoded side by side afterwards.
void skipProtein(BigEndianReader& in)
{
    const auto skipText16 = [&in] {
        const std::int16_t n = in.readShort();
        if (n < 0)
            throw FormatError("project data: negative text length " + std::to_string(n) +
                              " at byte " + std::to_string(in.position() - 2));
        in.skip(n);
    };
    in.skip(8);   // id
    skipText16(); // accession
    skipText16(); // organism
    in.skip(2);   // data source
    skipText16(); // name
    skipText16(); // short name
    skipText16(); // locus tag
    in.skip(in.readCount(1));
    in.skip(3 * 4 + 1); // pI, MW, signal, cleaved
    if (in.readBoolean())
        in.skip(4 * 4);
    if (in.readBoolean())
        in.skip(4);
    in.skip(2 + 3); // helices and three flags
}

// Reads one value per statement, which fixes the order of the reads. Combining several reads as
// arguments of one call would leave their order to the compiler.
ProteinPtr readProtein(BigEndianReader& in)
{
    auto p = std::make_shared<Protein>();
    p->setID(in.readLong());
    p->setAccNo(readText16(in));
    p->setOrganism(readText16(in));
    p->setDataSource(in.readShort());
    p->setName(readText16(in));
    p->setShortName(readText16(in));
    p->setLocusTag(readText16(in));
    const std::int32_t length = in.readCount(1);
    p->setAAsequence(in.readLatin1(length));
    p->setIEP(in.readFloat());
    p->setMass(in.readFloat());
    p->setSignal(in.readFloat());
    p->setUseCleavedIEPWW(in.readBoolean());
    // These four values exist only when writeProtein() found a complete set; otherwise the setters
    // are not called and the protein keeps its initial values.
    if (in.readBoolean()) {
        p->setCleavedIEP(in.readFloat());
        p->setCleavedMW(in.readFloat());
        const std::int32_t pos = in.readInt();
        const float probability = in.readFloat();
        p->setCleavagePosition(pos, probability);
    }
    // The alpha byte is forced to FF, so a stored 00336699 becomes the opaque FF336699.
    if (in.readBoolean())
        p->color = static_cast<ArgbColor>(in.readInt()) | 0xFF000000u;
    p->setTMhelices(in.readShort());
    p->isMarked = in.readBoolean();
    p->paintText(in.readBoolean());
    p->setVisible(in.readBoolean());
    return p;
}

struct ZipDeleter {
    void operator()(zip_t* z) const { zip_discard(z); }
};

[[noreturn]] void zipFailure(const char* what, zip_error_t* error)
{
    // The text is copied before zip_error_fini(), since the string returned by libzip may belong
    // to the error object.
    const std::string message =
        std::string("project container: ") + what + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    throw FormatError(message);
}

QImage decodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is fixed to PNG, so other content under this entry name is not decoded with a
    // different image plugin.
    QImageReader reader(&buffer, "png");
    // This is a static setting of QImageReader, given in megabytes, so it applies to the whole
    // process and not just to this reader. It bounds the memory of the decoded picture, which can
    // be far larger than its compressed entry.
    reader.setAllocationLimit(MaxImageMegabytes);
    QImage image = reader.read();
    if (image.isNull())
        throw FormatError("project container: image.png cannot be decoded: " +
                          reader.errorString().toStdString());
    return image;
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC also
// covers the four type bytes: an empty IEND has length 0 and a CRC over 4 bytes.
void appendChunk(QByteArray& png, const char type[4], const char* data, qsizetype size)
{
    const auto be32 = [&png](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        png.append(b, 4);
    };
    be32(static_cast<quint32>(size));
    // An offset is kept instead of a pointer because the appends below may move the array's
    // storage.
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data, size);
    be32(static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(png.constData() + start), uInt(size + 4))));
}

// One zlib stream of raw: the deflate stream between zlib's header and its Adler-32.
QByteArray zlibCompress(const QByteArray& raw)
{
    const uLong adler =
        adler32(1, reinterpret_cast<const Bytef*>(raw.constData()), uInt(raw.size()));
    QByteArray out("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    out += zipcontainer::deflateRaw(raw);
    const char trailer[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    out.append(trailer, 4);
    return out;
}

// How a picture's pixels are laid out in the PNG: a greyscale scan stays greyscale and a
// 16-bit one keeps its 16 bits, so that the project gives back the very scan that was opened.
struct PngLayout {
    QImage::Format format; // the picture is read in this format
    char colourType;       // PNG: 0 grey, 2 RGB, 6 RGBA
    char bitDepth;
    int bytesPerPixel;
};

PngLayout pngLayout(const QImage& image)
{
    const bool alpha = image.hasAlphaChannel();
    switch (image.format()) {
    case QImage::Format_Grayscale16:
        return {QImage::Format_Grayscale16, 0, 16, 2};
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return alpha ? PngLayout{QImage::Format_RGBA64, 6, 16, 8}
                     : PngLayout{QImage::Format_RGBX64, 2, 16, 6};
    default:
        if (!alpha && image.depth() <= 8 && image.isGrayscale())
            return {QImage::Format_Grayscale8, 0, 8, 1};
        return alpha ? PngLayout{QImage::Format_ARGB32, 6, 8, 4}
                     : PngLayout{QImage::Format_RGB32, 2, 8, 3};
    }
}

// One row of the picture as PNG samples: big-endian, channels in PNG order.
void writeRow(const QImage& image, const PngLayout& layout, int y, unsigned char* out)
{
    const int w = image.width();
    const uchar* line = image.constScanLine(y);
    const auto be16 = [&out](quint16 v) {
        *out++ = static_cast<unsigned char>(v >> 8);
        *out++ = static_cast<unsigned char>(v);
    };
    switch (layout.format) {
    case QImage::Format_Grayscale16:
        for (int x = 0; x < w; ++x)
            be16(reinterpret_cast<const quint16*>(line)[x]);
        break;
    case QImage::Format_Grayscale8:
        std::memcpy(out, line, static_cast<std::size_t>(w));
        break;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBX64:
        for (int x = 0; x < w; ++x) {
            const QRgba64 c = reinterpret_cast<const QRgba64*>(line)[x];
            be16(c.red());
            be16(c.green());
            be16(c.blue());
            if (layout.colourType == 6)
                be16(c.alpha());
        }
        break;
    default:
        for (int x = 0; x < w; ++x) {
            const QRgb c = reinterpret_cast<const QRgb*>(line)[x];
            *out++ = static_cast<unsigned char>(qRed(c));
            *out++ = static_cast<unsigned char>(qGreen(c));
            *out++ = static_cast<unsigned char>(qBlue(c));
            if (layout.colourType == 6)
                *out++ = static_cast<unsigned char>(qAlpha(c));
        }
        break;
    }
}

// A plain PNG writer: greyscale, RGB or RGBA in 8 or 16 bits as the picture has them, every row
// with the Sub filter, zlib level 1 in bands compressed side by side. A gel photograph
// compresses about as well this way as with adaptive filters, in a fraction of the time.
QByteArray encodeImage(const QImage& source)
{
    const PngLayout layout = pngLayout(source);
    const QImage image = source.convertToFormat(layout.format);
    const int w = image.width();
    const int h = image.height();
    const int bpp = layout.bytesPerPixel;
    const qsizetype rowBytes = 1 + qsizetype(w) * bpp;
    QByteArray raw(rowBytes * h, Qt::Uninitialized);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(raw.data() + y * rowBytes);
        row[0] = 1; // Sub: each byte minus the same byte of the pixel to its left
        unsigned char* samples = row + 1;
        writeRow(image, layout, y, samples);
        for (qsizetype i = qsizetype(w) * bpp - 1; i >= bpp; --i)
            samples[i] = static_cast<unsigned char>(samples[i] - samples[i - bpp]);
    }

    const QByteArray idat = zlibCompress(raw);
    const qsizetype compressed = idat.size();

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const char header[13] = {char(w >> 24),
                             char(w >> 16),
                             char(w >> 8),
                             char(w),
                             char(h >> 24),
                             char(h >> 16),
                             char(h >> 8),
                             char(h),
                             layout.bitDepth,
                             layout.colourType,
                             0,
                             0,
                             0};
    appendChunk(png, "IHDR", header, 13);
    constexpr qsizetype ChunkBytes = qsizetype(1) << 20;
    for (qsizetype at = 0; at < compressed; at += ChunkBytes)
        appendChunk(png, "IDAT", idat.constData() + at, std::min(ChunkBytes, compressed - at));
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace

QByteArray encodeData(const MOXSave& s, const ProgressFn& progress)
{
    if (!s.getGelSetting())
        throw FormatError("project data: no gel settings to store");
    BigEndianWriter out;
    out.writeByte(DataVersion);
    // A table without exactly 20 rows is replaced by the one from IEPMWCalculator, so the stored
    // block always has the size decodeData() expects.
    std::vector<AminoAcidRow> table = s.getAminoAcidTable();
    if (table.size() != TableRows)
        table = IEPMWCalculator::getpKsMW();
    for (const AminoAcidRow& row : table)
        for (const float v : row)
            out.writeFloat(v);
    out.writeBoolean(s.areAllProteinsVisible());
    const CombiList& all = s.getAllProteins();
    out.writeCount(all.size());
    for (int i = 0; i < all.size(); ++i) {
        if (progress)
            progress(i);
        writeProtein(out, *all.get(i));
    }
    out.writeCount(s.getGroups().size());
    // Member progress continues from the protein count: with 100 proteins the first loop reports 0
    // to 99 and the first group member reports 101.
    int done = all.size();
    for (const IDList& g : s.getGroups()) {
        writeText16(out, g.getGroupName(), "group name");
        out.writeFloat(g.getGroupTransparency());
        out.writeInt(g.getGroupColorRGB());
        out.writeBoolean(g.isVisible());
        out.writeCount(g.getExpProteins().size());
        for (const std::int32_t member : g.getExpProteins()) {
            out.writeInt(member);
            if (progress)
                progress(++done);
        }
    }
    writePositions(out, s.getProteinsOnGel().getExpProteins());
    s.getGelSetting()->writeSettings(out);
    return out.take();
}

void decodeData(QByteArrayView bytes, MOXSave& s, ProgressMonitor* monitor)
{
    BigEndianReader in(bytes);
    const std::uint8_t version = in.readUnsignedByte();
    if (version != DataVersion)
        throw FormatError("project data: version " + std::to_string(version) + " is not supported");
    std::vector<AminoAcidRow> table(TableRows);
    for (AminoAcidRow& row : table)
        for (float& v : row) {
            v = in.readFloat();
            // the table replaces the process's own on loading: it must hold numbers
            if (!std::isfinite(v))
                throw FormatError("project data: the amino-acid table holds a value that is "
                                  "not a finite number");
        }
    s.setAminoAcidTable(std::move(table));
    s.setAllProteinsVisible(in.readBoolean());

    const std::int32_t count = in.readCount(MinProteinBytes);
    if (monitor)
        monitor->setMaximum(count + 2);
    // The records are found by a walk over their lengths, then decoded side by side on the
    // worker pool, a block at a time so that the progress still moves.
    std::vector<std::int64_t> starts(std::size_t(count) + 1);
    for (std::int32_t i = 0; i < count; ++i) {
        starts[std::size_t(i)] = in.position();
        skipProtein(in);
    }
    starts[std::size_t(count)] = in.position();
    QList<ProteinPtr> proteins(count);
    ProteinPtr* decoded = proteins.data();
    for (std::int32_t block = 0; block < count; block += ProteinsPerProgressStep) {
        const std::int32_t end = std::min(count, block + ProteinsPerProgressStep);
        parallelFor(end - block, ProteinsPerRange, [&](qsizetype begin, qsizetype stop) {
            for (qsizetype k = block + begin; k < block + stop; ++k) {
                const auto at = std::size_t(k);
                BigEndianReader record(bytes.sliced(starts[at], starts[at + 1] - starts[at]));
                decoded[k] = readProtein(record);
            }
        });
        if (monitor)
            monitor->setProgress(end - 1);
    }
    s.setAllProteins(CombiList(proteins));

    const std::int32_t groupCount = in.readCount(MinGroupBytes);
    QList<IDList> groups;
    groups.reserve(groupCount);
    for (std::int32_t i = 0; i < groupCount; ++i) {
        IDList g;
        g.setGroupName(readText16(in));
        g.setGroupTransparency(in.readFloat());
        g.setGroupColorRGB(in.readInt());
        g.setVisible(in.readBoolean());
        g.setExpProteins(readPositions(in, count, "a group"));
        groups.append(std::move(g));
    }
    s.setGroups(groups);

    IDList onGel;
    onGel.setExpProteins(readPositions(in, count, "the plotted list"));
    s.setProteinsOnGel(std::move(onGel));

    GelSetting setting;
    setting.readSettings(in);
    s.setGelSetting(std::move(setting));
    in.expectEnd();
}

QByteArray encodeSpots(const QList<IDSpot>& spots)
{
    BigEndianWriter out;
    out.writeCount(spots.size());
    for (const IDSpot& spot : spots) {
        out.writeDouble(spot.getX());
        out.writeDouble(spot.getY());
        out.writeInt(spot.getProteinID());
    }
    return out.take();
}

// Protein positions are not checked here, as this entry may come before the protein data;
// decodeContainer() does that at the end.
QList<IDSpot> decodeSpots(QByteArrayView bytes)
{
    BigEndianReader in(bytes);
    const std::int32_t count = in.readCount(SpotBytes);
    QList<IDSpot> spots;
    spots.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        // x and y are read into variables first because the constructor takes the protein before
        // the coordinates, while the file stores it after them.
        const double x = in.readDouble();
        const double y = in.readDouble();
        spots.append(IDSpot(in.readInt(), x, y));
    }
    in.expectEnd();
    return spots;
}

QByteArray encodeContainer(const MOXSave& s, const ProgressFn& progress)
{
    // the picture is encoded beside the protein data; get() joins that thread
    std::future<QByteArray> pictureJob;
    if (!s.getImage().isNull())
        pictureJob = std::async(std::launch::async, [&s] { return encodeImage(s.getImage()); });
    const QByteArray data = encodeData(s, progress);
    const QByteArray image = pictureJob.valid() ? pictureJob.get() : QByteArray();
    const QByteArray spots = s.getSpots().isEmpty() ? QByteArray() : encodeSpots(s.getSpots());

    // the picture is compressed already: it is not deflated a second time
    std::vector<zipcontainer::Member> members{{DataEntry, data, false}};
    if (!image.isEmpty())
        members.push_back({ImageEntry, image, true});
    if (!spots.isEmpty())
        members.push_back({SpotsEntry, spots, false});
    return zipcontainer::write(members);
}

MOXSave decodeContainer(QByteArrayView zipBytes, ProgressMonitor* monitor)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    if (!source)
        zipFailure("cannot open the container", &error);
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!raw) {
        zip_source_free(source);
        zipFailure("not a readable zip container", &error);
    }
    std::unique_ptr<zip_t, ZipDeleter> archive(raw);

    MOXSave s;
    bool sawData = false;
    std::optional<QList<IDSpot>> spots;
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* rawName = zip_get_name(archive.get(), i, 0);
        if (!rawName)
            continue;
        const QString name = QString::fromUtf8(rawName);
        if (name == DataEntry) {
            decodeData(zipcontainer::readMember(archive.get(), i, MaxDataBytes, rawName), s,
                       monitor);
            sawData = true;
        } else if (name == ImageEntry) {
            s.setImage(
                decodeImage(zipcontainer::readMember(archive.get(), i, MaxImageBytes, rawName)));
        } else if (name == SpotsEntry) {
            spots = decodeSpots(zipcontainer::readMember(archive.get(), i, MaxSpotsBytes, rawName));
        }
    }
    if (!sawData)
        throw FormatError("project container: no project data (MOX.bin)");
    if (spots) {
        const int count = s.getAllProteins().size();
        for (const IDSpot& spot : *spots)
            if (spot.getProteinID() < -1 || spot.getProteinID() >= count)
                throw FormatError("project data: a spot refers to protein " +
                                  std::to_string(spot.getProteinID()) + " of " +
                                  std::to_string(count));
        s.setSpots(std::move(*spots));
    }
    return s;
}

MOXSave readFile(const QString& path, ProgressMonitor* monitor)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError("cannot open " + path.toStdString() + ": " +
                      file.errorString().toStdString());
    // Refuses an oversized file before its content is loaded.
    if (file.size() > MaxContainerBytes)
        throw FormatError("project container: " + path.toStdString() + " is too large");
    const QByteArray bytes = readAllBounded(file, MaxContainerBytes);
    return decodeContainer(bytes, monitor);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so returning
    // or throwing earlier leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError("cannot write " + path.toStdString() + ": " +
                      file.errorString().toStdString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is saved first, because cancelWriting() can change the error state.
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        throw IoError("cannot write " + path.toStdString() + ": " + why);
    }
    if (!file.commit())
        throw IoError("cannot write " + path.toStdString() + ": " +
                      file.errorString().toStdString());
}

} // namespace spotrix::project
