/*
 * Finds, unpacks and parses the data sets for the benchmarks. Missing data travels as an empty
 * result or false up to skippedWithoutData, which turns it into a skipped benchmark. Unpacked and
 * written files share one scratch directory.
 */
#include "support/BenchData.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace spotrix::bench {

namespace {

QDir scratchDir()
{
    // Static, so the directory is created on first use and removed at program exit; paths handed
    // out stay valid until then.
    static QTemporaryDir dir;
    return QDir(dir.path());
}

// A short write counts as a failure too, since the number of bytes written must match.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

QByteArray readSharedData(const QString& relative)
{
    const QString path = test::sharedDataPath(relative);
    return path.isEmpty() ? QByteArray() : test::readFileMaybeGzipped(path);
}

QString writeScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchDir().filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

QString unpackedSharedData(const QString& relative)
{
    QString name = QFileInfo(relative).fileName();
    if (name.endsWith(QLatin1String(".gz")))
        name.chop(3);
    const QString path = scratchDir().filePath(name);
    // A file unpacked earlier in the run is reused. Only the file name is compared, so sources in
    // different folders need different names.
    if (QFileInfo::exists(path))
        return path;
    const QString source = test::sharedDataPath(relative);
    return !source.isEmpty() && unpackTo(source, path) ? path : QString();
}

bool unpackTo(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source))
        return false;
    return writeFile(target, test::readFileMaybeGzipped(source));
}

QList<FastaRecord> fastaRecords(const QByteArray& text)
{
    QList<FastaRecord> records;
    for (const QByteArray& line : text.split('\n')) {
        // A header opens a record and later lines extend it: ">a", "MK", "RI" give header "a" with
        // sequence "MKRI".
        if (line.startsWith('>'))
            records.append({QString::fromLatin1(line.mid(1)), QString()});
        else if (!records.isEmpty())
            records.last().sequence += QString::fromLatin1(line.trimmed());
    }
    return records;
}

QList<ProteinPtr> fastaProteins(const QByteArray& text)
{
    QList<ProteinPtr> proteins;
    for (const FastaRecord& r : fastaRecords(text)) {
        if (!r.sequence.isEmpty())
            proteins.append(std::make_shared<Protein>(r.header, r.sequence));
    }
    return proteins;
}

bool skippedWithoutData(benchmark::State& state, bool present)
{
    if (!present)
        state.SkipWithError("shared data sets not present");
    return !present;
}

} // namespace spotrix::bench
