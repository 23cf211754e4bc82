#pragma once

#include <QString>
#include <QStringList>

namespace spotrix {

/// A file-chooser filter by file ending. Folders always pass, so the user can walk into them;
/// files pass when their path ends with one of the endings, compared case-sensitively.
/// A plain value; safe to copy between threads.
class MOXFileFilter {
public:
    MOXFileFilter(const QString& ending, QString description);
    MOXFileFilter(QStringList endings, QString description);

    /// True for every folder, and for a file whose path ends with one of the endings.
    [[nodiscard]] bool accept(const QString& path) const;
    [[nodiscard]] QString getDescription() const { return description_; }
    [[nodiscard]] const QStringList& getEndings() const { return filter_; }

    /// The filter as a Qt file-dialog name filter, e.g. "*.mox MOX-Data (*.mox)".
    [[nodiscard]] QString nameFilter() const;

private:
    QStringList filter_;
    QString description_;
};

} // namespace spotrix
