/*
 * Walks through a text from delimiter to delimiter, with pos_ resting on the delimiter before the
 * next token or at the end of the text. hasMoreTokens() only looks ahead; nextToken() alone moves
 * pos_ and reports it to the monitor.
 */
#include "model/StringTokenizer2.h"

#include "model/Progress.h"

#include <limits>
#include <stdexcept>

namespace spotrix {

namespace {

int clampToInt(qsizetype v)
{
    return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(v);
}

} // namespace

StringTokenizer2::StringTokenizer2(
    QString text, QString delim, std::shared_ptr<ProgressMonitor> monitor)
    : string_(std::move(text)), delim_(std::move(delim)), monitor_(std::move(monitor))
{
    if (delim_.isEmpty())
        throw std::invalid_argument("StringTokenizer2 needs a delimiter that is not empty");
    if (monitor_)
        monitor_->setMaximum(clampToInt(string_.size()));
}

bool StringTokenizer2::hasMoreTokens() const
{
    return pos_ < string_.size() && string_.indexOf(delim_, pos_) >= 0;
}

QString StringTokenizer2::nextToken()
{
    // With the text ",a,b" and the delimiter "," pos_ goes 0, 2, 4 and the tokens are a and b; a
    // further call is clamped to the end and returns an empty token.
    const qsizetype start = std::min(pos_ + delim_.size(), string_.size());
    const qsizetype next = string_.indexOf(delim_, start);
    pos_ = next < 0 ? string_.size() : next;
    if (monitor_)
        monitor_->setProgress(clampToInt(pos_));
    return string_.mid(start, pos_ - start);
}

} // namespace spotrix
