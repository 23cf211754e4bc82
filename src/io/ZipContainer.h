#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <zip.h>

#include <cstdint>
#include <vector>

namespace spotrix::zipcontainer {

/// One member of an archive to write.
struct Member {
    QString name;
    QByteArrayView bytes;
    /// Bytes already compressed in a format of their own (a PNG picture): deflating them again
    /// would cost time for nothing, so they go into the archive in uncompressed deflate blocks.
    bool precompressed = false;
};

/// One raw deflate stream (no zlib or gzip framing) of bytes at zlib's fastest level. Large
/// inputs are compressed in bands side by side on the worker pool; every band but the last ends
/// with a sync flush, so the bands simply join into one stream that any inflater reads.
/// @throws IoError when compression fails.
[[nodiscard]] QByteArray deflateRaw(QByteArrayView bytes);

/// A zip archive of the members, in their order, every one deflated: readable by any zip
/// reader (the archive holds a central directory, CRC-32 values and the sizes in the local
/// headers). Names are stored as given (ASCII).
/// @throws FormatError when a member or the archive is too large for a zip archive without
/// 64-bit extensions, IoError when compression fails.
[[nodiscard]] QByteArray write(const std::vector<Member>& members);

/// The uncompressed bytes of member index of an open archive. The size the archive announces
/// is checked against maxBytes before anything is allocated; a member that inflates to another
/// size or fails its CRC-32 is damaged. Deflated and stored members are inflated here with
/// libdeflate; members of other methods are left to libzip.
/// @throws FormatError naming `name` when the member is too large, damaged or unreadable.
[[nodiscard]] QByteArray readMember(zip_t* archive, zip_uint64_t index, std::int64_t maxBytes,
                                    const char* name);

} // namespace spotrix::zipcontainer
