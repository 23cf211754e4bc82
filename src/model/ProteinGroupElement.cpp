/*
 * Holds a group's display attributes and keeps a signal range over its proteins. The methods here
 * that change the membership alter list_, directly or through CombiList, and then call
 * updateSignal(), which rescans the whole list. Once the range is set, the scan can only lower the
 * minimum or raise the maximum, so the value of a removed protein stays in it.
 */
#include "model/ProteinGroupElement.h"

#include <cmath>

namespace spotrix {

ProteinGroupElement::ProteinGroupElement(const QString& name) : name_(name) {}

ProteinGroupElement::~ProteinGroupElement() = default;

void ProteinGroupElement::setGroupName(const QString& name)
{
    name_ = name;
}

const QString& ProteinGroupElement::getGroupName() const
{
    return name_;
}

void ProteinGroupElement::setColor(std::optional<ArgbColor> color)
{
    color_ = color;
}

std::optional<ArgbColor> ProteinGroupElement::getColor() const
{
    return color_;
}

void ProteinGroupElement::setTransparency(float opacity)
{
    transparency_ = opacity;
}

float ProteinGroupElement::getTransparency() const
{
    return transparency_;
}

void ProteinGroupElement::setVisible(bool visible)
{
    visible_ = visible;
}

bool ProteinGroupElement::isVisible() const
{
    return visible_;
}

float ProteinGroupElement::getMaxSignal() const
{
    return maxsignal_;
}

float ProteinGroupElement::getMinSignal() const
{
    return minsignal_;
}

bool ProteinGroupElement::add(const ProteinPtr& p)
{
    if (p)
        p->setVisible(true);
    // A null pointer is appended as well; updateSignal() skips it.
    list_.append(p);
    // Runs before updateSignal(), so code called from update() still reads the range without this
    // protein.
    update();
    updateSignal();
    return true;
}

bool ProteinGroupElement::addAll(const QList<ProteinPtr>& proteins)
{
    // The copy keeps the loop valid when the argument refers to list_ itself, which the appends
    // would otherwise modify during the iteration.
    const QList<ProteinPtr> added = proteins;
    for (const ProteinPtr& p : added) {
        if (p)
            p->setVisible(true);
        list_.append(p);
        update();
    }
    updateSignal();
    return !added.isEmpty();
}

bool ProteinGroupElement::remove(const ProteinPtr& p)
{
    const bool removed = CombiList::remove(p);
    updateSignal();
    return removed;
}

void ProteinGroupElement::insert(int index, const ProteinPtr& p)
{
    if (p)
        p->setVisible(true);
    CombiList::insert(index, p);
    updateSignal();
}

ProteinPtr ProteinGroupElement::removeAt(int index)
{
    ProteinPtr p = CombiList::removeAt(index);
    updateSignal();
    return p;
}

bool ProteinGroupElement::removeAll(const QList<ProteinPtr>& proteins)
{
    const bool removed = CombiList::removeAll(proteins);
    updateSignal();
    return removed;
}

void ProteinGroupElement::updateSignal()
{
    for (const ProteinPtr& p : list_) {
        if (!p)
            continue;
        const float s = p->getSignal();
        // a NaN index (too short a gene) would freeze the range for good
        if (std::isnan(s))
            continue;
        // -1 marks an unset range. Signals of -1, 120 and 80 leave both ends at -1, then set both
        // to 120, then lower only the minimum to 80.
        if (minsignal_ == -1)
            minsignal_ = s;
        if (maxsignal_ < s && s != -1)
            maxsignal_ = s;
        if (s < minsignal_ && s != -1)
            minsignal_ = s;
    }
}

} // namespace spotrix
