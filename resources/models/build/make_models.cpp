// Turns the model text tables into the binary model files the program embeds and the batch
// tools read from a directory. Usage: make_models <tables directory> <output directory>

#include "analysis/ModelFiles.h"
#include "analysis/ModelTables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

// Opened without the Text flag, so the table parser gets the bytes exactly as stored, line ends
// included.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an earlier model file intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_models <tables directory> <output directory>\n");
        return 2;
    }
    using namespace spotrix::models;
    const QDir tables(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    try {
        if (!QDir().mkpath(out.path()))
            throw std::runtime_error("cannot create " + out.path().toStdString());
        // Each table shares the base name of its model file; only the suffix changes from .smx to
        // .tsv.
        for (const QString& name : {GramPositiveFile, GramNegativeFile, EukaryaFile}) {
            const QString table = tables.filePath(QString(name).replace(QStringLiteral(".smx"), QStringLiteral(".tsv")));
            writeAll(out.filePath(name), writeSearchMatrix(parseSearchMatrixTable(readAll(table))));
        }
        // The helix table has its own literal name instead of one derived from HelixFile.
        writeAll(out.filePath(HelixFile),
                 writeTMHSearch(parseHelixTable(readAll(tables.filePath(QStringLiteral("tmh.tsv"))))));
    } catch (const std::exception& e) {
        // Model files written before the failing one stay in the output directory.
        std::fprintf(stderr, "make_models: %s\n", e.what());
        return 1;
    }
    return 0;
}
