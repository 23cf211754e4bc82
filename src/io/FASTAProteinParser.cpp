#include "io/FASTAProteinParser.h"

#include "io/ImportAcceptor.h"
#include "io/SequenceReaders.h"
#include "io/TextLineReader.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/extProtein.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace spotrix {

namespace {

constexpr qint64 BytesPerRecord = 300;
constexpr int ProgressEvery = 10;
constexpr std::size_t BatchSize = 1024;
constexpr unsigned MaxThreads = 8;
constexpr std::size_t RecordsPerThread = 64;

struct FastaRecord {
    QString header;
    QString sequence;
};

// Builds one extProtein per record of a batch (pI and MW computed by the constructor) on
// several threads while the reader goes on with the next batch. One batch is in flight at a
// time; finish() hands its proteins back in record order, with the ids they took handed out
// again in that order, so that ids follow the file as if the records were built one by one.
class BatchBuilder {
public:
    BatchBuilder() = default;
    BatchBuilder(const BatchBuilder&) = delete;
    BatchBuilder& operator=(const BatchBuilder&) = delete;
    ~BatchBuilder()
    {
        for (std::thread& w : workers_)
            w.join();
    }

    [[nodiscard]] bool busy() const { return !records_.empty(); }

    void start(std::vector<FastaRecord> records)
    {
        records_ = std::move(records);
        const std::size_t n = records_.size();
        built_.assign(n, nullptr);
        const unsigned threads = unsigned(std::min<std::size_t>(
            std::min(std::max(1u, std::thread::hardware_concurrency()), MaxThreads),
            std::max<std::size_t>(1, n / RecordsPerThread)));
        failures_.assign(threads, nullptr);
        for (unsigned t = 0; t < threads; ++t) {
            workers_.emplace_back([this, t, threads, n] {
                try {
                    for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i)
                        built_[i] = std::make_shared<extProtein>(records_[i].header,
                            records_[i].sequence);
                } catch (...) {
                    failures_[t] = std::current_exception();
                }
            });
        }
    }

    /// Waits for the batch in flight and appends its proteins; returns how many.
    /// @throws whatever building a protein threw.
    std::size_t finish(QList<ProteinPtr>& out)
    {
        for (std::thread& w : workers_)
            w.join();
        workers_.clear();
        records_.clear();
        for (const std::exception_ptr& f : failures_)
            if (f)
                std::rethrow_exception(f);
        std::vector<qint64> ids;
        ids.reserve(built_.size());
        for (const ProteinPtr& p : built_)
            ids.push_back(p->getID());
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 0; i < built_.size(); ++i)
            built_[i]->setID(ids[i]);
        out.reserve(out.size() + qsizetype(built_.size()));
        for (ProteinPtr& p : built_)
            out.append(std::move(p));
        const std::size_t n = built_.size();
        built_.clear();
        return n;
    }

private:
    std::vector<FastaRecord> records_;
    std::vector<ProteinPtr> built_;
    std::vector<std::exception_ptr> failures_;
    std::vector<std::thread> workers_;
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
    if (monitor)
        monitor->setMaximum(int(std::min<qint64>(sourceLength / BytesPerRecord,
            std::numeric_limits<int>::max())));

    // Records are collected in batches; the proteins of one batch are built on several cores
    // while the next batch is read. Progress still counts single records, and the record that
    // ends the source is not counted.
    std::vector<FastaRecord> pending;
    BatchBuilder builder;
    int count = 0;
    const auto report = [&count, monitor](std::size_t records) {
        for (std::size_t i = 0; i < records; ++i) {
            ++count;
            if (count % ProgressEvery == 0 && monitor) {
                monitor->setProgress(count);
                monitor->setNote(QString::number(count) + QStringLiteral(" proteins imported"));
            }
        }
    };
    const auto finishAll = [&pending, &builder, &out, &report](bool lastIsFinal) {
        if (builder.busy())
            report(builder.finish(out));
        if (pending.empty())
            return;
        builder.start(std::move(pending));
        pending.clear();
        const std::size_t built = builder.finish(out);
        report(lastIsFinal ? built - 1 : built);
    };

    TextLineReader reader(source, -1, limits.maxLineBytes);
    QString line;
    bool inRecord = false;
    for (;;) {
        bool more = false;
        try {
            more = reader.readLine(line);
            if (more && inRecord && !line.startsWith(QLatin1Char('>')))
                appendWithin(pending.back().sequence, line, limits.maxSequenceLength, "sequence");
        } catch (...) {
            // keep what was finished; the record being read is lost with the failure
            if (inRecord)
                pending.pop_back();
            finishAll(false);
            throw;
        }
        if (!more)
            break;
        if (line.startsWith(QLatin1Char('>'))) {
            if (pending.size() >= BatchSize) {
                if (builder.busy())
                    report(builder.finish(out));
                builder.start(std::move(pending));
                pending.clear();
            }
            pending.push_back({line.mid(1), QString()});
            inRecord = true;
        }
    }
    finishAll(true);
}

void FASTAProteinParser::start()
{
    proteins_ = QList<ProteinPtr>();
    proteins_.reserve(10);
    readFailed_ = false;
    try {
        if (fromText_) {
            QByteArray bytes = sequences_.toUtf8();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            read(buffer, sequences_.size(), monitor_, proteins_);
        } else {
            QFile file(file_.filePath());
            if (!file.open(QIODevice::ReadOnly))
                throw IoError("Cannot open " + file_.filePath().toStdString() + ": "
                    + file.errorString().toStdString());
            read(file, file.size(), monitor_, proteins_);
        }
    } catch (const std::exception& e) {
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
