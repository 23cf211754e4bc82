#pragma once

#include <QByteArray>

#include <list>
#include <mutex>

namespace spotrix::operonixxml {

/// Compresses answer documents into one gzip member each (RFC 1952), with libdeflate.
///
/// Every answer is built afresh from the database, but most long ones (a whole proteome) come
/// out byte for byte the same as a recent one. Those are not compressed again: the last long
/// documents are kept with their compressed form, up to a memory budget, and a document equal
/// to one of them gets the same bytes it would have got anyway. Thread-safe.
class AnswerCompressor {
public:
    /// Documents from this size on are remembered.
    static constexpr qsizetype MinRememberedBytes = 256 * 1024;
    /// Documents and compressed forms kept together at most.
    static constexpr qsizetype BudgetBytes = 48 * 1024 * 1024;

    [[nodiscard]] QByteArray compress(const QByteArray& document);

private:
    struct Entry {
        QByteArray document;
        QByteArray gzip;
    };

    std::mutex mutex_;
    std::list<Entry> recent_; // most recently used first
    qsizetype bytes_ = 0;
};

} // namespace spotrix::operonixxml
