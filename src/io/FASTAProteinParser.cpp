#include "io/FASTAProteinParser.h"

#include "io/ImportAcceptor.h"
#include "io/SequenceReaders.h"
#include "io/TextLineReader.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/IEPMWCalculator.h"
#include "model/Progress.h"
#include "model/Workers.h"
#include "model/extProtein.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QFile>
#include <QLatin1StringView>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spotrix {

namespace {

constexpr qint64 BytesPerRecord = 300;
constexpr int ProgressEvery = 10;
// The first batch is small so that the worker pool starts early; each one after is twice as
// large, up to the full size.
constexpr std::size_t FirstBatchSize = 256;
constexpr std::size_t BatchSize = 4096;
constexpr qsizetype RecordsPerRange = 32;

// The records of one batch as the bytes of the source: each record's header (after the '>')
// and then its sequence lines joined, record after record in one buffer. The reading thread
// only copies bytes; decoding them is left to the threads that build the proteins.
struct BatchText {
    struct Record {
        qsizetype header = 0;   // where the header begins
        qsizetype sequence = 0; // where the header ends and the sequence begins
        qsizetype end = 0;
    };
    QByteArray bytes;
    std::vector<Record> records;
    qsizetype sequenceLength = 0; // characters in the last record's sequence so far

    [[nodiscard]] bool empty() const { return records.empty(); }
    [[nodiscard]] std::size_t size() const { return records.size(); }

    void startRecord(QByteArrayView header)
    {
        Record r;
        r.header = bytes.size();
        bytes.append(header);
        r.sequence = r.end = bytes.size();
        records.push_back(r);
        sequenceLength = 0;
    }

    // One sequence line as the record's text would hold it after the lines were decoded one
    // by one: an ASCII line is taken as it is, any other goes through its decoded form.
    void appendSequenceLine(QByteArrayView line, qsizetype limit)
    {
        if (isAsciiText(line)) {
            grow(line.size(), limit);
            bytes.append(line);
        } else {
            const QString text = QString::fromUtf8(line);
            grow(text.size(), limit);
            bytes.append(text.toUtf8());
        }
        records.back().end = bytes.size();
    }

    void dropLastRecord()
    {
        bytes.truncate(records.back().header);
        records.pop_back();
    }

private:
    void grow(qsizetype characters, qsizetype limit)
    {
        if (characters > limit - sequenceLength)
            throw FormatError("sequence longer than " + std::to_string(limit) + " characters");
        sequenceLength += characters;
    }
};

QString decoded(QByteArrayView bytes)
{
    return isAsciiText(bytes) ? QString(QLatin1StringView(bytes)) : QString::fromUtf8(bytes);
}

// The proteins of one batch of records, built on the worker pool while the reader goes on
// with the next batch. A batch is started only once the one before has finished, and finish()
// hands its ids out again in record order, so ids follow the file as if the records were built
// one by one.
class BatchBuild {
public:
    BatchBuild(BatchText text, const AminoAcidTable& table)
        : text_(std::move(text)), built_(text_.size()),
          job_(qsizetype(text_.size()), RecordsPerRange,
               [this, &table](qsizetype begin, qsizetype end) {
                   const QByteArrayView bytes(text_.bytes);
                   for (qsizetype i = begin; i < end; ++i) {
                       const BatchText::Record& r = text_.records[std::size_t(i)];
                       built_[std::size_t(i)] = std::make_shared<extProtein>(
                           decoded(bytes.sliced(r.header, r.sequence - r.header)),
                           decoded(bytes.sliced(r.sequence, r.end - r.sequence)), table);
                   }
               })
    {
    }

    /// Waits for the batch and gives its proteins in record order.
    /// @throws whatever building a protein threw.
    QList<ProteinPtr> finish()
    {
        job_.wait();
        std::vector<qint64> ids;
        ids.reserve(built_.size());
        for (const ProteinPtr& p : built_)
            ids.push_back(p->getID());
        std::sort(ids.begin(), ids.end());
        QList<ProteinPtr> proteins;
        proteins.reserve(qsizetype(built_.size()));
        for (std::size_t i = 0; i < built_.size(); ++i) {
            built_[i]->setID(ids[i]);
            proteins.append(std::move(built_[i]));
        }
        return proteins;
    }

private:
    BatchText text_;
    std::vector<ProteinPtr> built_;
    ParallelJob job_; // last: destroyed first, it waits for the threads that use the others
};

void reportFailure(ImportAcceptor* acceptor, const char* cause)
{
    consoleLine(QStringLiteral("Error reading FASTA-file: ") + QString::fromUtf8(cause));
    if (acceptor)
        acceptor->showError(QStringLiteral("Error reading FASTA-file"), QStringLiteral("IO-Error"));
}

} // namespace

FASTAProteinParser::FASTAProteinParser(QString sequences, ImportAcceptor* acceptor)
    : sequences_(std::move(sequences)), fromText_(true), acceptor_(acceptor)
{
}

FASTAProteinParser::FASTAProteinParser(const QFileInfo& file, ImportAcceptor* acceptor)
    : file_(file), acceptor_(acceptor)
{
}

void FASTAProteinParser::setProgressMonitor(ProgressMonitor* monitor)
{
    monitor_ = monitor;
}

void FASTAProteinParser::read(QIODevice& source, qint64 sourceLength, ProgressMonitor* monitor,
                              QList<ProteinPtr>& out, const TextLimits& limits)
{
    // appending grows the list geometrically: reading stays linear however long the source
    read(
        source, sourceLength, monitor,
        [&out](QList<ProteinPtr>&& batch) { out.append(std::move(batch)); }, limits);
}

void FASTAProteinParser::read(QIODevice& source, qint64 sourceLength, ProgressMonitor* monitor,
                              const ProteinBatchSink& sink, const TextLimits& limits)
{
    if (monitor)
        monitor->setMaximum(int(std::min<qint64>(sourceLength / BytesPerRecord,
            std::numeric_limits<int>::max())));

    // every protein of this read is computed against the table in effect when it began
    const std::shared_ptr<const AminoAcidTable> table = IEPMWCalculator::table();

    // Progress still counts single records; the record that ends the source is not counted.
    int count = 0;
    const auto report = [&count, monitor](qsizetype records) {
        for (qsizetype i = 0; i < records; ++i) {
            ++count;
            if (count % ProgressEvery == 0 && monitor) {
                monitor->setProgress(count);
                monitor->setNote(QString::number(count) + QStringLiteral(" proteins imported"));
            }
        }
    };
    BatchText pending;
    std::unique_ptr<BatchBuild> inFlight;
    // Starts building the pending records and hands over the batch built before meanwhile.
    const auto startPending = [&] {
        QList<ProteinPtr> done = inFlight ? inFlight->finish() : QList<ProteinPtr>();
        inFlight.reset();
        if (!pending.empty())
            inFlight = std::make_unique<BatchBuild>(std::exchange(pending, BatchText()), *table);
        if (!done.isEmpty()) {
            report(done.size());
            sink(std::move(done));
        }
    };
    const auto finishAll = [&](bool lastIsFinal) {
        startPending();
        if (!inFlight)
            return;
        QList<ProteinPtr> last = inFlight->finish();
        inFlight.reset();
        report(lastIsFinal ? last.size() - 1 : last.size());
        sink(std::move(last));
    };

    TextLineReader reader(source, -1, limits.maxLineBytes);
    QByteArrayView line;
    std::size_t batchSize = FirstBatchSize;
    for (;;) {
        bool more = false;
        try {
            more = reader.readLine(line);
            if (more && !line.startsWith('>') && !pending.empty())
                pending.appendSequenceLine(line, limits.maxSequenceLength);
        } catch (...) {
            // keep what was finished; the record being read is lost with the failure
            if (!pending.empty())
                pending.dropLastRecord();
            finishAll(false);
            throw;
        }
        if (!more)
            break;
        if (line.startsWith('>')) {
            if (pending.size() >= batchSize) {
                startPending();
                batchSize = std::min(2 * batchSize, BatchSize);
            }
            pending.startRecord(line.sliced(1));
        }
    }
    finishAll(true);
}

void FASTAProteinParser::start()
{
    proteins_ = QList<ProteinPtr>();
    proteins_.reserve(10);
    readSource([this](QList<ProteinPtr>&& batch) { proteins_.append(std::move(batch)); });
}

void FASTAProteinParser::start(const ProteinBatchSink& sink)
{
    proteins_ = QList<ProteinPtr>();
    readSource(sink);
}

void FASTAProteinParser::readSource(const ProteinBatchSink& sink)
{
    readFailed_ = false;
    // a failure of the sink is the caller's own, not a read error of the file
    std::exception_ptr sinkFailure;
    const ProteinBatchSink guarded = noteSinkFailure(sink, sinkFailure);
    try {
        if (fromText_) {
            QByteArray bytes = sequences_.toUtf8();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            read(buffer, sequences_.size(), monitor_, guarded);
        } else {
            QFile file(file_.filePath());
            if (!file.open(QIODevice::ReadOnly))
                throw IoError("Cannot open " + file_.filePath().toStdString() + ": "
                    + file.errorString().toStdString());
            read(file, file.size(), monitor_, guarded);
        }
    } catch (const std::exception& e) {
        if (sinkFailure)
            std::rethrow_exception(sinkFailure);
        readFailed_ = true;
        reportFailure(acceptor_, e.what());
    }
}

QList<ProteinPtr> readFastaProteins(QIODevice& source, const ReaderContext& context)
{
    QList<ProteinPtr> proteins;
    try {
        FASTAProteinParser::read(source, context.sourceLength, context.monitor, proteins,
                                 context.limits);
    } catch (const std::exception& e) {
        reportFailure(context.acceptor, e.what());
    }
    return proteins;
}

} // namespace spotrix
