/*
 * Keeps an ordered list of shared protein pointers and serves it as an editable list, a search
 * index and a read-only table. Entries may be null, so searches skip them and table access tests
 * for them. add, addAll and remove call update() after the change, while the other edits leave
 * that call out. Table reads go through getValueAt to cellValue, whose column numbers must agree
 * with the column names and with getColumnClass.
 */
#include "model/CombiList.h"

#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace spotrix {

namespace {

// The position in this array is the column number used by getColumnClass and cellValue, so a
// column that is moved or added must change in all three places.
constexpr std::array<const char*, CombiList::ColumnCount> ColumnNames = {"Organism", "Shortname",
    "Name", "pI(pH)", "cpI(pH)", "MW(kDa)", "cMW(kDa)", "TM-Helices", "Cleavage Pos", "Cl.Prob.",
    "CAI", "AA-Sequence", "Acc-No"};

void checkIndex(qsizetype index, qsizetype size, const char* what)
{
    if (index < 0 || index >= size) {
        throw std::out_of_range(std::string(what) + ": index " + std::to_string(index)
            + " outside a list of " + std::to_string(size));
    }
}

/// Trims as the search keys always were: every character up to the blank counts as space.
QString trimControlAndBlanks(const QString& s)
{
    // Example: a tab, "P53" and a line feed give "P53". The second loop stops at begin, so a text
    // of blanks alone gives an empty result. Characters above U+0020, such as the no-break space,
    // are kept.
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= u' ')
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

CombiList::CombiList(const QList<ProteinPtr>& proteins) : list_(proteins) {}

CombiList::~CombiList() = default;

// Copies the pointers, not the proteins: both lists refer to the same records, and a change to a
// protein shows in both. item_ is not taken over.
CombiList::CombiList(const CombiList& other) : ObservableList(other), list_(other.list_) {}

CombiList& CombiList::operator=(const CombiList& other)
{
    // Without this test, assigning a list to itself would reset item_. The ObservableList part is
    // not assigned.
    if (this != &other) {
        list_ = other.list_;
        item_.reset();
    }
    return *this;
}

CombiList::CombiList(CombiList&& other) noexcept
    : ObservableList(std::move(other)), list_(std::move(other.list_))
{
}

CombiList& CombiList::operator=(CombiList&& other) noexcept
{
    if (this != &other) {
        list_ = std::move(other.list_);
        item_.reset();
    }
    return *this;
}

bool CombiList::add(const ProteinPtr& p)
{
    list_.append(p);
    update();
    return true;
}

bool CombiList::addAll(const QList<ProteinPtr>& proteins)
{
    const QList<ProteinPtr> added = proteins; // the argument may be this very list
    list_.append(added);
    // The sizes match only if the list was empty before: 0 + 3 equals 3, but 2 + 3 does not. In
    // that case the first protein becomes item_, set before update() runs.
    if (!added.isEmpty() && list_.size() == added.size())
        item_ = list_.first();
    update();
    return !added.isEmpty();
}

// Removes the first matching entry only and compares pointers, so a different object with the same
// contents is not found. update() runs even if nothing was removed.
bool CombiList::remove(const ProteinPtr& p)
{
    const bool removed = list_.removeOne(p);
    update();
    return removed;
}

void CombiList::insert(int index, const ProteinPtr& p)
{
    // An index equal to the size is allowed and appends, unlike in removeAt, set and get, where it
    // throws.
    if (index < 0 || index > list_.size()) {
        throw std::out_of_range("insert: index " + std::to_string(index) + " outside a list of "
            + std::to_string(list_.size()));
    }
    list_.insert(index, p);
}

ProteinPtr CombiList::removeAt(int index)
{
    checkIndex(index, list_.size(), "removeAt");
    return list_.takeAt(index);
}

bool CombiList::removeAll(const QList<ProteinPtr>& proteins)
{
    // The argument may be this list itself, so the lookup uses its own copy while entries are
    // being removed. Every occurrence goes, not just the first as in remove.
    const QList<ProteinPtr> gone = proteins;
    const auto removed = list_.removeIf([&gone](const ProteinPtr& p) { return gone.contains(p); });
    return removed > 0;
}

ProteinPtr CombiList::set(int index, const ProteinPtr& p)
{
    checkIndex(index, list_.size(), "set");
    // A copy of the pointer, not a reference, since the next line overwrites the entry.
    ProteinPtr old = list_.at(index);
    list_[index] = p;
    return old;
}

void CombiList::clearList()
{
    list_.clear();
}

void CombiList::sort()
{
    // The stable sort keeps proteins that ProteinLess ranks as equal in their previous order.
    std::stable_sort(list_.begin(), list_.end(), ProteinLess{});
}

const ProteinPtr& CombiList::get(int index) const
{
    checkIndex(index, list_.size(), "get");
    return list_.at(index);
}

// Returns the first match in list order, or null. With ALL, each protein is tested on all three
// texts before the next one, so an earlier match by name wins over a later match by accession
// number. An unknown mode matches nothing.
ProteinPtr CombiList::getProtein(const QString& key, int mode, bool caseSensitive) const
{
    // Only the search that ignores case trims the key: " hsp70 " becomes "HSP70" and finds a
    // stored "Hsp70". Stored values are upper-cased but not trimmed. A case-sensitive key is
    // compared exactly as given.
    const QString wanted = caseSensitive ? key : trimControlAndBlanks(key.toUpper());
    const auto same = [&wanted, caseSensitive](const QString& value) {
        return caseSensitive ? value == wanted : value.toUpper() == wanted;
    };
    for (const ProteinPtr& p : list_) {
        if (!p)
            continue;
        bool match = false;
        switch (mode) {
        case NAME:
            match = same(p->getName());
            break;
        case ACC:
            match = same(p->getAccNo());
            break;
        case SHORTNAME:
            match = same(p->getShortName());
            break;
        case ALL:
            match = same(p->getAccNo()) || same(p->getShortName()) || same(p->getName());
            break;
        default:
            break;
        }
        if (match)
            return p;
    }
    return nullptr;
}

ProteinPtr CombiList::getProtein(const QString& key, int mode) const
{
    return getProtein(key, mode, true);
}

ProteinPtr CombiList::getProtein(qint64 id) const
{
    for (const ProteinPtr& p : list_) {
        if (p && p->getID() == id)
            return p;
    }
    return nullptr;
}

// A bad index or a null entry gives a null string here, where get would throw for the index.
QString CombiList::getElementAt(int i) const
{
    if (i < 0 || i >= list_.size() || !list_.at(i))
        return QString();
    return list_.at(i)->getShortName();
}

QString CombiList::getColumnName(int column) const
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    return QString::fromLatin1(ColumnNames[std::size_t(column)]);
}

// These types must match what cellValue puts into the variant for the same column.
QMetaType CombiList::getColumnClass(int column) const
{
    switch (column) {
    case 0:
    case 1:
    case 2:
    case 11:
    case 12:
        return QMetaType::fromType<QString>();
    case 3:
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
        return QMetaType::fromType<float>();
    case 7:
    case 8:
        return QMetaType::fromType<int>();
    default:
        return QMetaType();
    }
}

QVariant CombiList::getValueAt(int row, int column) const
{
    // The upper bounds come first, so a row or column past the end gives this text even if the
    // other index is negative. Negative indexes and null entries give an invalid QVariant. Testing
    // row < 0 before the entry keeps list_.at() within range.
    if (row >= list_.size() || column >= ColumnCount)
        return QStringLiteral("www");
    if (row < 0 || column < 0 || !list_.at(row))
        return QVariant();
    return cellValue(*list_.at(row), column);
}

QVariant CombiList::cellValue(const Protein& p, int column)
{
    switch (column) {
    case 0:
        return p.getOrganism();
    case 1:
        return p.getShortName();
    case 2:
        return p.getName();
    case 3:
        return p.getIEP();
    case 4:
        return p.getCleavedIEP();
    case 5:
        return p.getMass() / 1000.0f;
    // Divided by 1000 for the kDa heading: a mass of 45000 is shown as 45.
    case 6:
        return p.getCleavedMW() / 1000.0f;
    case 7:
        // The cast makes the variant hold an int, as getColumnClass reports for this column.
        return int(p.getTMhelices());
    case 8:
        return p.getCleavagePosition();
    case 9:
        return p.getCleavageProbability();
    case 10:
        return p.getSignal();
    case 11:
        return p.getAAsequence();
    case 12:
        return p.getAccNo();
    default:
        return QVariant();
    }
}

bool CombiList::isCellEditable(int, int) const
{
    return false;
}

void CombiList::setValueAt(const QVariant&, int, int) {}

QString CombiList::format(double value, const QString& pattern)
{
    return numtext::format(value, pattern);
}

} // namespace spotrix
