#pragma once

#include <QByteArray>

namespace spotrix {

/// gzip framing (RFC 1952) of the web-service bodies: one member, deflate, no file name.
/// Not the zlib framing of qCompress.
[[nodiscard]] QByteArray gzipCompress(const QByteArray& data);

/// Inflates one gzip member. Answers come from the network, so the inflated size is capped.
/// @throws FormatError for a missing gzip header, damaged or truncated data, bytes after the
/// member, or more than maxInflated bytes of output.
[[nodiscard]] QByteArray gzipDecompress(const QByteArray& gz, qsizetype maxInflated);

} // namespace spotrix
