#include "io/ZipContainer.h"

#include "model/Errors.h"
#include "model/Workers.h"

#include <QDateTime>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <string>

namespace spotrix::zipcontainer {

namespace {

// Uncompressed deflate blocks: a copy with a few bytes of framing.
constexpr int StoredLevel = 0;
// A band of at least this size is worth a thread of its own; at most this many bands.
constexpr qsizetype MinBandBytes = qsizetype(1) << 20;
constexpr qsizetype MaxBands = 16;
constexpr std::uint16_t VersionNeeded = 20;                       // deflate
constexpr std::uint16_t VersionMadeBy = (3 << 8) | VersionNeeded; // Unix
constexpr std::uint16_t Deflated = 8;
constexpr std::uint32_t RegularFile = 0100644u << 16;
constexpr std::uint64_t MaxField = std::numeric_limits<std::uint32_t>::max();

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct ZipFileDeleter {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

void put16(QByteArray& out, std::uint32_t v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.append(b, 2);
}

void put32(QByteArray& out, std::uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char((v >> 24) & 0xFF)};
    out.append(b, 4);
}

std::uint32_t narrow(std::uint64_t v, const char* what)
{
    if (v > MaxField)
        throw FormatError(std::string("project container: ") + what + " beyond 4 GiB");
    return std::uint32_t(v);
}

// Raw deflate of one band at zlib's fastest level; a band but the last ends on a byte boundary.
QByteArray deflateBand(QByteArrayView band, bool last)
{
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw IoError("cannot compress: no memory");
    QByteArray out(qsizetype(deflateBound(&zs, uLong(band.size()))) + 16, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(band.data()));
    zs.avail_in = uInt(band.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int result = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
    const auto written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (last ? result != Z_STREAM_END : (result != Z_OK || zs.avail_in != 0))
        throw IoError("cannot compress a band of data");
    out.truncate(written);
    return out;
}

// Deflate stored blocks of libdeflate: the bytes with a few bytes of framing.
QByteArray deflate(QByteArrayView bytes, int level)
{
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(level));
    if (!compressor)
        throw IoError("project container: no memory to compress");
    QByteArray out(
        qsizetype(libdeflate_deflate_compress_bound(compressor.get(), std::size_t(bytes.size()))),
        Qt::Uninitialized);
    const std::size_t n =
        libdeflate_deflate_compress(compressor.get(), bytes.data(), std::size_t(bytes.size()),
                                    out.data(), std::size_t(out.size()));
    if (n == 0)
        throw IoError("project container: a member cannot be compressed");
    out.truncate(qsizetype(n));
    return out;
}

// Date and time of the archive's members in the MS-DOS form of zip headers.
std::pair<std::uint16_t, std::uint16_t> dosDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const int year = std::max(1980, std::min(2107, d.year()));
    const auto date = std::uint16_t(((year - 1980) << 9) | (d.month() << 5) | d.day());
    const auto time = std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return {date, time};
}

// How deflateRaw() cuts a stream of `size` bytes into bands.
struct Bands {
    qsizetype bandBytes = 0;
    qsizetype count = 0;

    explicit Bands(qsizetype size)
        : bandBytes(std::max(MinBandBytes, (size + MaxBands - 1) / MaxBands)),
          count(std::max<qsizetype>(1, (size + bandBytes - 1) / bandBytes))
    {
    }
};

// Inflates a stream that deflateRaw() wrote in bands, the bands side by side: each was
// compressed on its own (no reference reaches back into the band before) and ends with the
// empty stored block of a sync flush (00 00 FF FF). When the stream holds exactly as many of
// those marks as a banded stream of this size has band ends, and every band inflates to
// exactly its size, the bands are the result; otherwise (a stream of another writer, or a
// mark that happens to lie inside compressed data) false, and the caller inflates in one
// pass. The caller's CRC-32 check covers the result either way.
bool inflateInBands(QByteArrayView raw, QByteArray& out)
{
    const Bands bands(out.size());
    if (bands.count < 2)
        return false;
    static constexpr char SyncMark[] = {0, 0, char(0xFF), char(0xFF)};
    const QByteArrayView mark(SyncMark, 4);
    std::vector<qsizetype> starts{0};
    for (qsizetype at = raw.indexOf(mark); at >= 0; at = raw.indexOf(mark, at + 4)) {
        if (qsizetype(starts.size()) == bands.count)
            return false; // more marks than band ends
        starts.push_back(at + 4);
    }
    if (qsizetype(starts.size()) != bands.count)
        return false;
    starts.push_back(raw.size());
    std::atomic<bool> ok{true};
    parallelFor(bands.count, 1, [&](qsizetype begin, qsizetype end) {
        const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
            libdeflate_alloc_decompressor());
        for (qsizetype b = begin; b < end && ok && inflater; ++b) {
            const qsizetype from = b * bands.bandBytes;
            const qsizetype size = std::min(bands.bandBytes, out.size() - from);
            QByteArray band = raw.sliced(starts[std::size_t(b)],
                                         starts[std::size_t(b) + 1] - starts[std::size_t(b)])
                                  .toByteArray();
            if (b + 1 < bands.count)
                band.append("\x03\x00", 2); // an empty final block closes the band's stream
            if (libdeflate_deflate_decompress(inflater.get(), band.constData(),
                                              std::size_t(band.size()), out.data() + from,
                                              std::size_t(size), nullptr) != LIBDEFLATE_SUCCESS)
                ok = false;
        }
        if (!inflater)
            ok = false;
    });
    return ok;
}

} // namespace

QByteArray deflateRaw(QByteArrayView bytes)
{
    const Bands layout(bytes.size());
    const qsizetype bandBytes = layout.bandBytes;
    const qsizetype bands = layout.count;
    std::vector<QByteArray> parts(static_cast<std::size_t>(bands));
    parallelFor(bands, 1, [&](qsizetype begin, qsizetype end) {
        for (qsizetype b = begin; b < end; ++b) {
            const qsizetype from = b * bandBytes;
            parts[std::size_t(b)] = deflateBand(
                bytes.sliced(from, std::min(bandBytes, bytes.size() - from)), b + 1 == bands);
        }
    });
    QByteArray out;
    qsizetype total = 0;
    for (const QByteArray& part : parts)
        total += part.size();
    out.reserve(total);
    for (const QByteArray& part : parts)
        out += part;
    return out;
}

namespace {

// A member as the archive's headers describe it.
struct Written {
    QByteArray name;
    std::uint32_t crc = 0;
    std::uint32_t compressed = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// The fields the local header and the central directory header of a member share, from the
// version needed to extract to the length of the extra field (none).
void putSharedFields(QByteArray& out, const Written& w, std::uint16_t time, std::uint16_t date)
{
    put16(out, VersionNeeded);
    put16(out, 0); // flags
    put16(out, Deflated);
    put16(out, time);
    put16(out, date);
    put32(out, w.crc);
    put32(out, w.compressed);
    put32(out, w.size);
    put16(out, std::uint32_t(w.name.size()));
    put16(out, 0); // no extra field
}

} // namespace

QByteArray write(const std::vector<Member>& members)
{
    const auto [date, time] = dosDateTime();
    QByteArray out;
    std::vector<Written> written;
    for (const Member& m : members) {
        const QByteArray data =
            m.precompressed ? deflate(m.bytes, StoredLevel) : deflateRaw(m.bytes);
        Written w;
        w.name = m.name.toUtf8();
        w.crc = std::uint32_t(libdeflate_crc32(0, m.bytes.data(), std::size_t(m.bytes.size())));
        w.size = narrow(std::uint64_t(m.bytes.size()), "a member");
        w.compressed = narrow(std::uint64_t(data.size()), "a member");
        w.offset = narrow(std::uint64_t(out.size()), "the archive");
        put32(out, 0x04034b50u); // local file header
        putSharedFields(out, w, time, date);
        out.append(w.name);
        out.append(data);
        written.push_back(std::move(w));
    }
    const std::uint32_t directory = narrow(std::uint64_t(out.size()), "the archive");
    for (const Written& w : written) {
        put32(out, 0x02014b50u); // central directory header
        put16(out, VersionMadeBy);
        putSharedFields(out, w, time, date);
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, RegularFile);
        put32(out, w.offset);
        out.append(w.name);
    }
    const std::uint32_t directorySize =
        narrow(std::uint64_t(out.size()) - directory, "the archive");
    if (written.size() > 0xFFFF)
        throw FormatError("project container: too many members");
    put32(out, 0x06054b50u); // end of central directory
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(written.size()));
    put16(out, std::uint32_t(written.size()));
    put32(out, directorySize);
    put32(out, directory);
    put16(out, 0); // no comment
    return out;
}

QByteArray readMember(zip_t* archive, zip_uint64_t index, std::int64_t maxBytes, const char* name)
{
    const auto damaged = [name](const std::string& why) {
        return FormatError(std::string("project container: entry ") + name + " " + why);
    };
    zip_stat_t st;
    zip_stat_init(&st);
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(archive, index, 0, &st) != 0 || (st.valid & needed) != needed)
        throw FormatError(std::string("project container: cannot read an entry: ") +
                          zip_strerror(archive));
    if (st.size > static_cast<zip_uint64_t>(maxBytes))
        throw damaged("announces " + std::to_string(st.size) + " bytes, more than allowed");
    const bool ours = st.encryption_method == ZIP_EM_NONE &&
                      (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE);
    // the compressed bytes are read whole first: they are bounded too (deflate may make
    // incompressible bytes a little larger, a stored member is its bytes)
    if (ours && st.comp_method == ZIP_CM_STORE && st.comp_size != st.size)
        throw damaged("is damaged: its sizes differ");
    if (ours && st.comp_size > static_cast<zip_uint64_t>(maxBytes + maxBytes / 1024 + 1024))
        throw damaged("announces " + std::to_string(st.comp_size) +
                      " compressed bytes, more than allowed");

    std::unique_ptr<zip_file_t, ZipFileDeleter> file(
        zip_fopen_index(archive, index, ours ? ZIP_FL_COMPRESSED : 0));
    if (!file)
        throw damaged(std::string("cannot be opened: ") + zip_strerror(archive));
    const auto readAll = [&file, &damaged](QByteArray& into) {
        qsizetype got = 0;
        while (got < into.size()) {
            const zip_int64_t n = zip_fread(file.get(), into.data() + got, into.size() - got);
            if (n < 0)
                throw damaged(std::string("is damaged: ") + zip_file_strerror(file.get()));
            if (n == 0)
                throw damaged("is truncated");
            got += n;
        }
        char extra = 0;
        if (zip_fread(file.get(), &extra, 1) != 0)
            throw damaged("is longer than announced or damaged");
    };

    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    if (!ours) {
        readAll(bytes); // libzip inflates and checks the CRC-32
        return bytes;
    }
    QByteArray raw(static_cast<qsizetype>(st.comp_size), Qt::Uninitialized);
    readAll(raw);
    if (st.comp_method == ZIP_CM_STORE) {
        bytes = std::move(raw);
    } else if (!inflateInBands(raw, bytes)) {
        const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
            libdeflate_alloc_decompressor());
        if (!inflater)
            throw damaged("cannot be read: no memory");
        // without a place for the actual size, anything but exactly the announced size fails
        const libdeflate_result r =
            libdeflate_deflate_decompress(inflater.get(), raw.constData(), std::size_t(raw.size()),
                                          bytes.data(), std::size_t(bytes.size()), nullptr);
        if (r != LIBDEFLATE_SUCCESS)
            throw damaged(r == LIBDEFLATE_SHORT_OUTPUT         ? "is shorter than announced"
                          : r == LIBDEFLATE_INSUFFICIENT_SPACE ? "is longer than announced"
                                                               : "is damaged: bad deflate data");
    }
    if (std::uint32_t(libdeflate_crc32(0, bytes.constData(), std::size_t(bytes.size()))) != st.crc)
        throw damaged("is damaged: its CRC-32 does not match");
    return bytes;
}

} // namespace spotrix::zipcontainer
