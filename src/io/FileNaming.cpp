/*
 * Swaps or appends a file ending; only the file name is tested, so a dot in a directory name is
 * never cut at.
 */
#include "io/FileNaming.h"

#include <QFileInfo>

namespace spotrix {

QString withEnding(const QString& path, const QString& ending)
{
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path.left(path.lastIndexOf(QLatin1Char('.'))) + ending;
    return path + ending;
}

} // namespace spotrix
