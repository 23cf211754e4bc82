#pragma once

#include <QString>

namespace spotrix {

/// A number text with a name, ordered by name.
class element {
public:
    element(QString nr, QString name) : name_(std::move(name)), nr_(std::move(nr)) {}

    [[nodiscard]] const QString& getName() const { return name_; }
    [[nodiscard]] const QString& getNr() const { return nr_; }
    /// Lexicographic order of the names (UTF-16 code units): negative, zero or positive.
    [[nodiscard]] int compareTo(const element& other) const
    {
        return name_.compare(other.name_, Qt::CaseSensitive);
    }
    friend bool operator<(const element& a, const element& b) { return a.compareTo(b) < 0; }

private:
    QString name_;
    QString nr_;
};

} // namespace spotrix
