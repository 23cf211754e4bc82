/*
 * Takes the four strings by value and moves them into place, leaving the helix list empty.
 */
#include "analysis/phmm/TMProtein.h"

#include <utility>

namespace spotrix::phmm {

TMProtein::TMProtein(QString organism, QString acc, QString sequence, QString name)
    : organism_(std::move(organism)), acc_(std::move(acc)), name_(std::move(name)),
      sequence_(std::move(sequence))
{
}

} // namespace spotrix::phmm
