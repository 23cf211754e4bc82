/*
 * Packs and unpacks gzip data in memory through zlib. Both directions enlarge the output by up to
 * 64 KiB a step, let zlib write into the new tail and trim what it left unused. Compression feeds
 * its input in slices, while decompression offers all of it at once and checks the output size
 * after each step.
 */
#include "io/Gzip.h"

#include "model/Errors.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace spotrix {

namespace {

// windowBits 15 + 16 selects the gzip wrapper in zlib.
constexpr int GzipWindowBits = 15 + 16;
constexpr qsizetype Chunk = 64 * 1024;

} // namespace

QByteArray gzipCompress(const QByteArray& data)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw IoError("gzip: the compressor could not be set up");
    QByteArray out;
    const auto* next = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    int rc = Z_OK;
    do {
        // avail_in is a uInt, which can be narrower than qsizetype, so very large data goes in
        // over several rounds.
        const auto take = static_cast<uInt>(std::min<qsizetype>(left, UINT_MAX / 2));
        zs.next_in = const_cast<Bytef*>(next);
        zs.avail_in = take;
        next += take;
        left -= take;
        // Z_FINISH goes with the last slice. Empty data gets there in the first round, so it still
        // yields a complete gzip stream.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer may mean that more output is pending, so deflate is called
        // again until it leaves room.
        do {
            const qsizetype old = out.size();
            out.resize(old + Chunk);
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + old);
            zs.avail_out = static_cast<uInt>(Chunk);
            rc = deflate(&zs, flush);
            // avail_out is what deflate did not use: with 65536 bytes offered and 65000 left, 536
            // stay.
            out.resize(out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    } while (left > 0);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw IoError("gzip: compression did not finish");
    return out;
}

QByteArray gzipDecompress(const QByteArray& gz, qsizetype maxInflated)
{
    if (gz.size() < 2 || static_cast<unsigned char>(gz[0]) != 0x1F ||
        static_cast<unsigned char>(gz[1]) != 0x8B)
        throw FormatError("gzip: the data does not start with a gzip header");
    // The whole input is passed in a single avail_in below, so its size must fit a uInt.
    if (gz.size() > static_cast<qsizetype>(UINT_MAX / 2))
        throw FormatError("gzip: the compressed data is too large");
    z_stream zs{};
    if (inflateInit2(&zs, GzipWindowBits) != Z_OK)
        throw IoError("gzip: the decompressor could not be set up");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    zs.avail_in = static_cast<uInt>(gz.size());
    QByteArray out;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const qsizetype old = out.size();
        // One byte more than the limit is allowed, to tell an excess from an exact fit. With a
        // limit of 100 and 100 bytes already out, room is 1, and a 101st byte trips the check
        // below.
        const qsizetype room = std::min<qsizetype>(Chunk, maxInflated - old + 1);
        out.resize(old + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + old);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(out.size() - zs.avail_out);
        if (out.size() > maxInflated) {
            inflateEnd(&zs);
            throw FormatError("gzip: the inflated data exceeds " + std::to_string(maxInflated) +
                              " bytes");
        }
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) {
            // Z_BUF_ERROR with input left over cannot happen while there is output room, so
            // any stop here means damaged or missing data.
            inflateEnd(&zs);
            throw FormatError(zs.avail_in == 0 ? "gzip: the data ends before the stream does"
                                               : "gzip: the data is damaged");
        }
        // All input is used and inflate still had room to write, so further calls could not reach
        // the end of the stream.
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw FormatError("gzip: the data ends before the stream does");
        }
    }
    // Input left after the stream's end is refused, even if it is another gzip member.
    const bool trailing = zs.avail_in != 0;
    inflateEnd(&zs);
    if (trailing)
        throw FormatError("gzip: bytes follow the end of the stream");
    return out;
}

} // namespace spotrix
