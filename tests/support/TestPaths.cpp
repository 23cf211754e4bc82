/*
 * Resolves test data names against two directories fixed at compile time and reads whole files,
 * unpacking those whose names end in .gz.
 */
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace spotrix::test {

QString fixturePath(const QString& relative)
{
    return QDir(QStringLiteral(SPOTRIX_TEST_DATA)).filePath(relative);
}

QString sharedDataPath(const QString& relative)
{
    const QString path = QDir(QStringLiteral(SPOTRIX_SHARED_DATA)).filePath(relative);
    return QFileInfo::exists(path) ? path : QString();
}

QByteArray readFileMaybeGzipped(const QString& path)
{
    // The match is case-sensitive: a name ending in .GZ is read as plain bytes.
    if (!path.endsWith(QLatin1String(".gz"))) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!gz)
        return {};
    QByteArray data;
    // Unpacked data is appended in pieces of up to 65536 bytes.
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(gz, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    gzclose(gz);
    return data;
}

} // namespace spotrix::test
