/*
 * Keeps one score and one pair of helix bounds per window start, in two tables as long as the
 * sequence that are created at the first write. The setters and getters pass the window through
 * windowIndex before they touch a table, so only a valid index reaches it.
 */
#include "analysis/phmm/ExtTMProtein.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace spotrix::phmm {

ExtTMProtein::ExtTMProtein(QString organism, QString acc, QString sequence, QString name)
    : TMProtein(std::move(organism), std::move(acc), std::move(sequence), std::move(name))
{
}

ExtTMProtein::ExtTMProtein(QString sequence)
    : TMProtein(QString(), QString(), std::move(sequence), QString())
{
}

size_t ExtTMProtein::windowIndex(int window) const
{
    if (window < 0 || window >= getSequence().size())
        throw std::out_of_range("Window outside the sequence: " + std::to_string(window));
    return static_cast<size_t>(window);
}

void ExtTMProtein::setTMHelix(int window, int start, int stop)
{
    const size_t w = windowIndex(window);
    // A slot not yet written reads back as {0, 0}, an empty range at residue 0.
    if (!ahelices_)
        ahelices_.emplace(getSequence().size(), Helix{0, 0});
    (*ahelices_)[w] = {start, stop};
}

void ExtTMProtein::setScore(int window, double score)
{
    const size_t w = windowIndex(window);
    // NaN marks a window without a score; it compares unequal to itself, so test for it with
    // std::isnan.
    if (!scores_)
        scores_.emplace(getSequence().size(), std::numeric_limits<double>::quiet_NaN());
    (*scores_)[w] = score;
}

void ExtTMProtein::removeAllTMHelices()
{
    // The known helices in the base class stay.
    thelices_.clear();
    scores_.reset();
    ahelices_.reset();
}

int ExtTMProtein::getTMHelixStop(int window) const
{
    const size_t w = windowIndex(window);
    if (!ahelices_)
        throw std::out_of_range("No helix bounds stored yet");
    return (*ahelices_)[w][1];
}

int ExtTMProtein::getTMHelixStart(int window) const
{
    const size_t w = windowIndex(window);
    if (!ahelices_)
        throw std::out_of_range("No helix bounds stored yet");
    return (*ahelices_)[w][0];
}

double ExtTMProtein::getScore(int window) const
{
    const size_t w = windowIndex(window);
    if (!scores_)
        throw std::out_of_range("No window scores stored yet");
    return (*scores_)[w];
}

} // namespace spotrix::phmm
