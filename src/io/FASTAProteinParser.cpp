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

// Builds one extProtein per record (pI and MW computed by the constructor) and appends them in
// record order. The records are shared out among threads; afterwards the ids the proteins took
// are handed out again in record order, so they follow the file as if built one by one.
void buildProteins(const std::vector<FastaRecord>& records, QList<ProteinPtr>& out)
{
    const std::size_t n = records.size();
    std::vector<ProteinPtr> built(n);
    const auto buildRange = [&records, &built](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            built[i] = std::make_shared<extProtein>(records[i].header, records[i].sequence);
    };
    const unsigned threads = unsigned(std::min<std::size_t>(
        std::min(std::max(1u, std::thread::hardware_concurrency()), MaxThreads),
        std::max<std::size_t>(1, n / RecordsPerThread)));
    if (threads <= 1) {
        buildRange(0, n);
    } else {
        std::vector<std::exception_ptr> failures(threads);
        std::vector<std::thread> workers;
        workers.reserve(threads);
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&buildRange, &failures, t, threads, n] {
                try {
                    buildRange(n * t / threads, n * (t + 1) / threads);
                } catch (...) {
                    failures[t] = std::current_exception();
                }
            });
        }
        for (std::thread& w : workers)
            w.join();
        for (const std::exception_ptr& f : failures)
            if (f)
                std::rethrow_exception(f);
        std::vector<qint64> ids;
        ids.reserve(n);
        for (const ProteinPtr& p : built)
            ids.push_back(p->getID());
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 0; i < n; ++i)
            built[i]->setID(ids[i]);
    }
    out.reserve(out.size() + qsizetype(n));
    for (ProteinPtr& p : built)
        out.append(std::move(p));
}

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
    QList<ProteinPtr>& out)
{
    if (monitor)
        monitor->setMaximum(int(std::min<qint64>(sourceLength / BytesPerRecord,
            std::numeric_limits<int>::max())));

    // Records are collected in batches and their proteins built together, so that pI and MW
    // of one batch are computed on several cores. Progress still counts single records.
    std::vector<FastaRecord> pending;
    int count = 0;
    const auto flush = [&pending, &out, &count, monitor](bool lastIsFinal) {
        buildProteins(pending, out);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (lastIsFinal && i + 1 == pending.size())
                break;                  // the record that ends the source is not counted
            ++count;
            if (count % ProgressEvery == 0 && monitor) {
                monitor->setProgress(count);
                monitor->setNote(QString::number(count) + QStringLiteral(" proteins imported"));
            }
        }
        pending.clear();
    };

    TextLineReader reader(source);
    QString line;
    bool inRecord = false;
    for (;;) {
        bool more = false;
        try {
            more = reader.readLine(line);
        } catch (...) {
            // keep what was finished; the record being read is lost with the failure
            if (inRecord)
                pending.pop_back();
            flush(false);
            throw;
        }
        if (!more)
            break;
        if (line.startsWith(QLatin1Char('>'))) {
            if (pending.size() >= BatchSize)
                flush(false);
            pending.push_back({line.mid(1), QString()});
            inRecord = true;
        } else if (inRecord && !line.isEmpty()) {
            pending.back().sequence += line;
        }
    }
    flush(true);
}

void FASTAProteinParser::start()
{
    proteins_ = QList<ProteinPtr>();
    proteins_.reserve(10);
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
        reportFailure(acceptor_, e.what());
    }
}

QList<ProteinPtr> readFastaProteins(QIODevice& source, const ReaderContext& context)
{
    QList<ProteinPtr> proteins;
    try {
        FASTAProteinParser::read(source, context.sourceLength, context.monitor, proteins);
    } catch (const std::exception& e) {
        reportFailure(context.acceptor, e.what());
    }
    return proteins;
}

} // namespace spotrix
