#include "server/AnswerCompressor.h"

#include "io/Gzip.h"

#include <libdeflate.h>

#include <memory>

namespace spotrix::operonixxml {

namespace {

// libdeflate's fastest level still compresses a whole proteome smaller than zlib's default
// level (920 against 955 kB for E. coli) in well under half its time; that is what lets one
// host answer many such requests at once.
constexpr int CompressionLevel = 1;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

QByteArray gzip(const QByteArray& document)
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(CompressionLevel));
    if (!compressor)
        return gzipCompress(document);
    const auto in = static_cast<std::size_t>(document.size());
    QByteArray out(static_cast<qsizetype>(libdeflate_gzip_compress_bound(compressor.get(), in)),
                   Qt::Uninitialized);
    const std::size_t n =
        libdeflate_gzip_compress(compressor.get(), document.constData(), in, out.data(),
                                 static_cast<std::size_t>(out.size()));
    if (n == 0)
        return gzipCompress(document);
    out.truncate(static_cast<qsizetype>(n));
    return out;
}

} // namespace

QByteArray AnswerCompressor::compress(const QByteArray& document)
{
    if (document.size() < MinRememberedBytes)
        return gzip(document);
    {
        std::lock_guard lock(mutex_);
        for (auto it = recent_.begin(); it != recent_.end(); ++it) {
            if (it->document == document) {
                recent_.splice(recent_.begin(), recent_, it);
                return it->gzip;
            }
        }
    }
    QByteArray compressed = gzip(document);
    const qsizetype size = document.size() + compressed.size();
    if (size <= BudgetBytes) {
        std::lock_guard lock(mutex_);
        recent_.push_front(Entry{document, compressed});
        bytes_ += size;
        while (bytes_ > BudgetBytes) {
            bytes_ -= recent_.back().document.size() + recent_.back().gzip.size();
            recent_.pop_back();
        }
    }
    return compressed;
}

} // namespace spotrix::operonixxml
