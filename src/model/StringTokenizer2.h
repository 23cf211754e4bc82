#pragma once

#include <QString>

#include <memory>

namespace spotrix {

class ProgressMonitor;

/// Splits a text at every occurrence of a whole delimiter text (not a set of characters). The
/// text is expected to begin with the delimiter: each token is the text after one delimiter up
/// to the next one or the end. An optional progress monitor follows the position (maximum =
/// text length).
class StringTokenizer2 {
public:
    /// @throws std::invalid_argument for an empty delimiter, which would never move on.
    StringTokenizer2(QString text, QString delim, std::shared_ptr<ProgressMonitor> monitor = {});

    /// Whether the delimiter occurs at or after the current position.
    [[nodiscard]] bool hasMoreTokens() const;
    [[nodiscard]] bool hasMoreElements() const { return hasMoreTokens(); }
    /// The text after the current delimiter up to the next one (or the end).
    QString nextToken();

private:
    QString string_;
    QString delim_;
    qsizetype pos_ = 0;
    std::shared_ptr<ProgressMonitor> monitor_;
};

} // namespace spotrix
