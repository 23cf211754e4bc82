#pragma once

#include "io/TextLineReader.h"
#include "model/Protein.h"

#include <QList>

#include <exception>
#include <functional>
#include <utility>

class QIODevice;

namespace spotrix {

class ImportAcceptor;
class ProgressMonitor;

/// What a sequence reader gets besides its source.
struct ReaderContext {
    // a constructor rather than an aggregate: callers that name the first three fields need
    // not spell out the limits
    ReaderContext(ImportAcceptor* acceptor = nullptr, ProgressMonitor* monitor = nullptr,
                  qint64 sourceLength = 0, TextLimits limits = {})
        : acceptor(acceptor), monitor(monitor), sourceLength(sourceLength), limits(limits)
    {
    }

    /// Shows the reader's own read-error message; null when nobody is to be told.
    ImportAcceptor* acceptor = nullptr;
    /// Reading progress; null when none is shown.
    ProgressMonitor* monitor = nullptr;
    /// Size of the source for the progress estimate: bytes of a file, characters of a text.
    qint64 sourceLength = 0;
    /// Bounds on lines and sequences; beyond them the read fails with the format's error.
    TextLimits limits;
};

/// Takes a reader's proteins a batch at a time, in source order, on the reader's thread: a
/// caller that writes them out as they come never holds the whole source in memory.
using ProteinBatchSink = std::function<void(QList<ProteinPtr>&& batch)>;

/// sink, keeping what it throws in `failure` before it passes on, so that a reader can tell a
/// failure of its caller's sink from a read error of its source. Both must outlive the result.
[[nodiscard]] inline ProteinBatchSink noteSinkFailure(const ProteinBatchSink& sink,
                                                      std::exception_ptr& failure)
{
    return [&sink, &failure](QList<ProteinPtr>&& batch) {
        try {
            sink(std::move(batch));
        } catch (...) {
            failure = std::current_exception();
            throw;
        }
    };
}

// The readers the import job runs, one per source kind. Each reads the whole of an open
// device on the caller's thread and returns the proteins it made, in source order, with pI
// and MW computed. A text reader never throws: it shows its own message through the context's
// acceptor and returns what it read up to the failure.

/// FASTA: one extProtein per record.
[[nodiscard]] QList<ProteinPtr> readFastaProteins(QIODevice& source, const ReaderContext& context);

/// EMBL: one extProtein per translated coding sequence, with its DNA and organism group.
[[nodiscard]] QList<ProteinPtr> readEmblProteins(QIODevice& source, const ReaderContext& context);

/// GenBank: one extProtein per coding sequence.
[[nodiscard]] QList<ProteinPtr> readGenBankProteins(QIODevice& source, const ReaderContext& context);

/// The protein-list generator's binary list.
/// @throws IoError or FormatError when the source cannot be read or is not such a list.
[[nodiscard]] QList<ProteinPtr> readMoxProteinList(QIODevice& source);

} // namespace spotrix
