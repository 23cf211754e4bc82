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
#include <limits>
#include <memory>

namespace spotrix {

namespace {

constexpr qint64 BytesPerRecord = 300;
constexpr int ProgressEvery = 10;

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

    TextLineReader reader(source);
    QString line;
    QString header;
    bool inRecord = false;
    QString sequence;
    sequence.reserve(500);
    int count = 0;

    const auto finishRecord = [&out, &header, &sequence] {
        out.append(std::make_shared<extProtein>(header, sequence));
        sequence.clear();
    };

    while (reader.readLine(line)) {
        if (line.startsWith(QLatin1Char('>'))) {
            if (inRecord) {
                finishRecord();
                ++count;
                if (count % ProgressEvery == 0 && monitor) {
                    monitor->setProgress(count);
                    monitor->setNote(QString::number(count) + QStringLiteral(" proteins imported"));
                }
            }
            header = line.mid(1);
            inRecord = true;
        } else if (inRecord && !line.isEmpty()) {
            sequence += line;
        }
    }
    if (inRecord)
        finishRecord();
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
