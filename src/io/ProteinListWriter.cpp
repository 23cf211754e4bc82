#include "io/ProteinListWriter.h"

#include "model/BigEndian.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Workers.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace spotrix {

namespace {

constexpr int Marker = 1;
constexpr qint64 CountOffset = 4;
constexpr qsizetype RecordsPerRange = 256;

[[noreturn]] void fail(const QString& path, const QFileDevice& file)
{
    throw IoError(path.toStdString() + ": " + file.errorString().toStdString());
}

void writeAll(QFileDevice& file, const QByteArray& bytes, const QString& path)
{
    if (file.write(bytes) != bytes.size())
        fail(path, file);
}

} // namespace

ProteinListWriter::ProteinListWriter(std::unique_ptr<QFileDevice> file, QString path,
                                     qint64 countBefore, qint64 sizeBefore)
    : file_(std::move(file)), path_(std::move(path)), countBefore_(countBefore),
      sizeBefore_(sizeBefore)
{
}

std::unique_ptr<ProteinListWriter> ProteinListWriter::create(const QString& path,
                                                             const QString& organism)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        fail(path, *file);
    // the count is filled in by commit()
    BigEndianWriter header;
    header.writeInt(Marker);
    header.writeInt(0);
    header.writeLatin1WithLength(organism);
    writeAll(*file, header.data(), path);
    return std::unique_ptr<ProteinListWriter>(new ProteinListWriter(std::move(file), path, 0, -1));
}

std::unique_ptr<ProteinListWriter> ProteinListWriter::append(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        fail(path, *file);
    const QByteArray headBytes = file->read(8);
    BigEndianReader head(headBytes);
    (void)head.readInt();
    const std::int32_t count = head.readInt();
    if (count < 0)
        throw FormatError(path.toStdString() + ": negative protein count");
    const qint64 size = file->size();
    if (!file->seek(size))
        fail(path, *file);
    return std::unique_ptr<ProteinListWriter>(
        new ProteinListWriter(std::move(file), path, count, size));
}

ProteinListWriter::~ProteinListWriter()
{
    if (committed_ || !file_)
        return;
    // a new list is never made; an appended one loses what this writer added
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
        save->cancelWriting();
    } else if (sizeBefore_ >= 0 && !file_->resize(sizeBefore_)) {
        consoleLine(QStringLiteral("Cannot take back the records appended to ") + path_ +
                    QStringLiteral(": ") + file_->errorString());
    }
}

void ProteinListWriter::writeRecord(BigEndianWriter& w, const Protein& p)
{
    w.writeLatin1WithLength(p.getAccNo());
    w.writeLatin1WithLength(p.getName());
    w.writeLatin1WithLength(p.getShortName());
    w.writeFloat(p.getIEP());
    w.writeFloat(p.getMass());
    w.writeFloat(p.getCleavedIEP());
    w.writeFloat(p.getCleavedMW());
    w.writeInt(p.getCleavagePosition());
    w.writeFloat(p.getCleavageProbability());
    w.writeInt(p.getTMhelices());
}

void ProteinListWriter::add(const QList<ProteinPtr>& proteins)
{
    // the records are encoded side by side on the worker threads and written in order
    const qsizetype ranges = (proteins.size() + RecordsPerRange - 1) / RecordsPerRange;
    std::vector<QByteArray> parts(static_cast<std::size_t>(ranges));
    parallelFor(proteins.size(), RecordsPerRange,
                [&proteins, &parts](qsizetype begin, qsizetype end) {
                    BigEndianWriter records;
                    for (qsizetype i = begin; i < end; ++i)
                        writeRecord(records, *proteins[i]);
                    parts[std::size_t(begin / RecordsPerRange)] = records.take();
                });
    for (const QByteArray& part : parts)
        writeAll(*file_, part, path_);
    added_ += proteins.size();
}

void ProteinListWriter::commit()
{
    BigEndianWriter count;
    count.writeCount(countBefore_ + added_);
    if (!file_->seek(CountOffset))
        fail(path_, *file_);
    writeAll(*file_, count.data(), path_);
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
        if (!save->commit())
            fail(path_, *save);
    } else if (!file_->flush()) {
        fail(path_, *file_);
    }
    committed_ = true;
}

} // namespace spotrix
