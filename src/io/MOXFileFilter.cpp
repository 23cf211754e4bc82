/*
 * Keeps a list of file endings and uses it both to test single paths and to build the pattern text
 * for a Qt file dialog.
 */
#include "io/MOXFileFilter.h"

#include <QFileInfo>

namespace spotrix {

MOXFileFilter::MOXFileFilter(const QString& ending, QString description)
    : filter_{ending}, description_(std::move(description))
{
}

MOXFileFilter::MOXFileFilter(QStringList endings, QString description)
    : filter_(std::move(endings)), description_(std::move(description))
{
}

bool MOXFileFilter::accept(const QString& path) const
{
    if (QFileInfo(path).isDir())
        return true;
    // Endings are plain suffixes, so "mox" without a dot would also accept "a.xmox". With no
    // endings, only folders pass.
    for (const QString& ending : filter_) {
        if (path.endsWith(ending, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString MOXFileFilter::nameFilter() const
{
    // Endings ".mox" and ".txt" with description "Lists" give "Lists (*.mox *.txt)".
    QStringList patterns;
    for (const QString& ending : filter_)
        patterns << QLatin1Char('*') + ending;
    return description_ + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace spotrix
