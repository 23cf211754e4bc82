#include "model/Protein.h"

#include "model/IEPMWCalculator.h"

#include <QDateTime>

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace spotrix {

namespace {

// The counter starts at the clock's milliseconds when the first id is taken, not at 0, so
// generated ids stay apart from the default id 0. A function-local static is initialised once even
// when several threads arrive together.
std::atomic<qint64>& idstart()
{
    static std::atomic<qint64> next{QDateTime::currentMSecsSinceEpoch()};
    return next;
}

/// Extremes of the named values over every record of the run. They only ever widen; a
/// NaN value never becomes an extreme (it would stay one for the rest of the run, since
/// nothing compares with it).
struct SignalExtremes {
    // Guards the four fields below; each reader and writer in this file locks it for its whole
    // access.
    std::mutex mutex;
    // Here -1 doubles as "nothing stored yet", which is why setSignal(float) has to treat an
    // incoming -1 apart.
    float maxsignal = -1;
    float minsignal = -1;
    std::optional<QHash<QString, float>> maxsignal_ht;
    std::optional<QHash<QString, float>> minsignal_ht;
};

SignalExtremes& extremes()
{
    static SignalExtremes e;
    return e;
}

// A value stored under this key with setSignal(key, value) is also what getSignal() returns, but
// it widens the keyed extremes and not maxsignal and minsignal.
const QString CaiKey = QStringLiteral("CAI");

// Drops '\n' only: "a\r\nb" becomes "a\rb".
QString withoutLineFeeds(const QString& s)
{
    QString r = s;
    r.remove(QChar(u'\n'));
    return r;
}

} // namespace

Protein::Protein() = default;

// The mature pI and mass stay at -1 here, so isCleaved() is false until they are set or computed.
Protein::Protein(const QString& name, const QString& shortName, const QString& organism,
                 const QString& sequence, float pI, float mw, qint16 tmHelices,
                 const QString& accNo)
{
    takeNextId();
    name_ = withoutLineFeeds(name);
    setAAsequence(sequence);
    iep_ = pI;
    mass_ = mw;
    organism_ = organism;
    shortname_ = withoutLineFeeds(shortName);
    acc_no_ = accNo;
    tmhelices_ = tmHelices;
}

Protein::Protein(const QString& name, const QString& sequence, float pI, float mw)
    : Protein(name, QString(""), QString(""), sequence, pI, mw, 0, QString(""))
{
}

Protein::Protein(const QString& name, float pI, float mw) : Protein(name, QString(""), pI, mw) {}

Protein::Protein(const QString& name, const QString& sequence)
    : Protein(name, sequence, *IEPMWCalculator::table())
{
}

Protein::Protein(const QString& name, const QString& sequence, const AminoAcidTable& table)
{
    name_ = withoutLineFeeds(name);
    setAAsequence(sequence);
    takeNextId();
    shortname_ = QString("");
    recalculate(table);
}

Protein::Protein(const QString& name, const QString& shortName, const QString& sequence)
    : Protein(name, sequence)
{
    shortname_ = withoutLineFeeds(shortName);
}

Protein::~Protein() = default;

// fetch_add returns the value before the increment, so records built at the same time on different
// threads get different ids. Ids given through setID() do not move the counter.
void Protein::takeNextId()
{
    id_ = idstart().fetch_add(1);
}

QString Protein::toString() const
{
    return getShortName();
}

void Protein::setVisible(bool visible)
{
    visible_ = visible;
}

bool Protein::isVisible() const
{
    return visible_;
}

void Protein::setUseCleavedIEPWW(bool useCleaved)
{
    cdata_ = useCleaved;
}

bool Protein::isUseCleavedIEPWW() const
{
    return cdata_;
}

void Protein::setTMhelices(qint16 helices)
{
    tmhelices_ = helices;
}

qint16 Protein::getTMhelices() const
{
    return tmhelices_;
}

void Protein::setSignal(const QString& key, float value)
{
    if (key == CaiKey) {
        cai_ = value;
    } else {
        if (!signal_)
            signal_.emplace();
        signal_->insert(key, value);
    }

    if (std::isnan(value))
        return;
    SignalExtremes& e = extremes();
    const std::lock_guard lock(e.mutex);
    if (!e.maxsignal_ht)
        e.maxsignal_ht.emplace();
    if (!e.minsignal_ht)
        e.minsignal_ht.emplace();
    auto minIt = e.minsignal_ht->find(key);
    if (minIt == e.minsignal_ht->end())
        minIt = e.minsignal_ht->insert(key, value);
    auto maxIt = e.maxsignal_ht->find(key);
    if (maxIt == e.maxsignal_ht->end())
        maxIt = e.maxsignal_ht->insert(key, value);
    if (value < *minIt)
        *minIt = value;
    if (*maxIt < value)
        *maxIt = value;
}

void Protein::setSignal(float cai)
{
    if (!std::isnan(cai)) {
        SignalExtremes& e = extremes();
        const std::lock_guard lock(e.mutex);
        // -1 means "no index yet", so it may only ever be the first minimum
        if (e.minsignal == -1)
            e.minsignal = cai;
        if (e.maxsignal < cai && cai != -1)
            e.maxsignal = cai;
        if (cai < e.minsignal && cai != -1)
            e.minsignal = cai;
    }
    cai_ = cai;
}

float Protein::getSignal(const QString& key) const
{
    if (key == CaiKey)
        return cai_.value_or(-1.0f);
    if (!signal_)
        return -1;
    const auto it = signal_->constFind(key);
    return it == signal_->cend() ? -1.0f : *it;
}

float Protein::getSignal() const
{
    return getSignal(CaiKey);
}

QHash<QString, float> Protein::getSignals() const
{
    QHash<QString, float> values = signal_ ? *signal_ : QHash<QString, float>();
    if (cai_)
        values.insert(CaiKey, *cai_);
    return values;
}

void Protein::setShortName(const QString& shortName)
{
    shortname_ = withoutLineFeeds(shortName);
}

// The prefix is used only when both names are empty: a GenBank record with accession 123 shows as
// "GI:123", while a data source not listed gives the bare accession.
QString Protein::getShortName() const
{
    if (!shortname_.isEmpty())
        return shortname_;
    if (!name_.isEmpty())
        return name_;
    switch (dataSource_) {
    case DATABASE_OPERONIX:
        return QStringLiteral("OPERONIX:") + acc_no_;
    case DATABASE_SWISSPROT:
    case DATABASE_TREMBL:
        return QStringLiteral("SWP/TrEMBL:") + acc_no_;
    case DATABASE_GENBANK:
        return QStringLiteral("GI:") + acc_no_;
    default:
        return acc_no_;
    }
}

void Protein::setName(const QString& name)
{
    name_ = withoutLineFeeds(name);
}

const QString& Protein::getName() const
{
    return name_;
}

void Protein::setOrganism(const QString& organism)
{
    organism_ = organism;
}

const QString& Protein::getOrganism() const
{
    return organism_;
}

void Protein::setAccNo(const QString& accNo)
{
    acc_no_ = accNo;
}

const QString& Protein::getAccNo() const
{
    return acc_no_;
}

void Protein::setLocusTag(const QString& locusTag)
{
    locusTag_ = locusTag;
}

const QString& Protein::getLocusTag() const
{
    return locusTag_;
}

void Protein::setMass(float massDa)
{
    mass_ = massDa;
}

float Protein::getMass() const
{
    return mass_;
}

void Protein::setIEP(float pI)
{
    iep_ = pI;
}

float Protein::getIEP() const
{
    return iep_;
}

void Protein::setCleavedMW(float massDa)
{
    cmass_ = massDa;
}

float Protein::getCleavedMW() const
{
    return cmass_;
}

void Protein::setCleavedIEP(float pI)
{
    ciep_ = pI;
}

float Protein::getCleavedIEP() const
{
    return ciep_;
}

void Protein::setID(qint64 id)
{
    id_ = id;
}

qint64 Protein::getID() const
{
    return id_;
}

void Protein::setDataSource(qint16 source)
{
    dataSource_ = source;
}

qint16 Protein::getDataSource() const
{
    return dataSource_;
}

void Protein::setCleavagePosition(int position, float probability)
{
    cleavagepos_ = position;
    cleavpp_ = probability;
}

// The threshold itself counts as reached: probability 0.8 passes a threshold of 0.8. The initial
// probability of -1 fails any threshold from 0 upwards.
int Protein::getCleavagePosition(float threshold) const
{
    // a NaN probability fails the comparison and so gives 0
    return cleavpp_ >= threshold ? cleavagepos_ : 0;
}

int Protein::getCleavagePosition() const
{
    return cleavagepos_;
}

float Protein::getCleavageProbability() const
{
    return cleavpp_;
}

bool Protein::isCleaved() const
{
    return cdata_ && ciep_ != -1 && cmass_ != -1;
}

void Protein::setCDS(int start, int stop, bool complement)
{
    startCDS_ = start;
    stopCDS_ = stop;
    iscomplement_ = complement;
}

int Protein::getStartCDS() const
{
    return startCDS_;
}

int Protein::getStopCDS() const
{
    return stopCDS_;
}

bool Protein::isComplement() const
{
    return iscomplement_;
}

void Protein::paintText(bool paint)
{
    paintText_ = paint;
}

bool Protein::isPaintText() const
{
    return paintText_;
}

void Protein::setAAsequence(const QString& sequence)
{
    // Plain ASCII, the usual case, is lower-cased and filtered in one pass. Any other
    // character sends the whole text through the full Unicode lower-casing, which can turn it
    // into a Latin letter (KELVIN SIGN becomes 'k').
    const qsizetype size = sequence.size();
    const auto* in = reinterpret_cast<const char16_t*>(sequence.constData());
    // One input character yields at most one output character, so a buffer of the input's size
    // cannot overflow; its unused tail is cut off below.
    QString ascii(size, Qt::Uninitialized);
    auto* const begin = reinterpret_cast<char16_t*>(ascii.data());
    char16_t* to = begin;
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char16_t c = in[i];
        if (c >= 0x80)
            break;
        // Setting bit 0x20 turns 'M' (0x4D) into 'm' (0x6D). The neighbours of the capitals miss
        // the range: '@' becomes 0x60, just below 'a', and '[' becomes 0x7B, just above 'z'. Thus
        // "MK V1*" gives "mkv".
        const char16_t lower = c | 0x20; // 'A'..'Z' -> 'a'..'z'; only letters land there
        if (lower >= u'a' && lower <= u'z')
            *to++ = lower;
    }
    // Reached with i equal to size only if no character broke the loop, which includes the empty
    // sequence.
    if (i == size) {
        ascii.truncate(to - begin);
        ASsequence_ = ascii;
        return;
    }

    // Starts again from the whole input; the partly filled ASCII buffer is dropped.
    const QString lower = sequence.toLower();
    QString kept;
    kept.reserve(lower.size());
    for (const QChar c : lower) {
        if (c >= u'a' && c <= u'z')
            kept.append(c);
    }
    ASsequence_ = kept;
}

const QString& Protein::getAAsequence() const
{
    return ASsequence_;
}

void Protein::recalculate()
{
    recalculate(*IEPMWCalculator::table());
}

void Protein::recalculate(const AminoAcidTable& table)
{
    const QString& seq = getAAsequence();
    iep_ = IEPMWCalculator::calcPi(seq, table);
    mass_ = IEPMWCalculator::calcMass(seq, table);
    calcCleavedIEPMW(table);
}

void Protein::calcCleavedIEPMW()
{
    calcCleavedIEPMW(*IEPMWCalculator::table());
}

void Protein::calcCleavedIEPMW(const AminoAcidTable& table)
{
    const QString& seq = getAAsequence();
    if (seq.isEmpty())
        return;
    const int pos = getCleavagePosition();
    if (pos <= 0)
        return;
    if (pos > seq.size()) {
        throw std::out_of_range("cleavage position " + std::to_string(pos) +
                                " lies beyond the sequence of length " +
                                std::to_string(seq.size()) + " of " + getShortName().toStdString());
    }
    const QString mature = seq.mid(pos);
    ciep_ = IEPMWCalculator::calcPi(mature, table);
    cmass_ = IEPMWCalculator::calcMass(mature, table);
}

// Compares the displayed text, fallbacks included, so 0 means equal names and not the same record.
// ProteinGroup::updateVisibleProteins() builds the same key itself; a change of order has to be
// made in both places.
int Protein::compareTo(const Protein& other) const
{
    return getShortName().toLower().compare(other.getShortName().toLower(), Qt::CaseSensitive);
}

float Protein::getMaxSignal(const QString& key)
{
    SignalExtremes& e = extremes();
    const std::lock_guard lock(e.mutex);
    if (!e.maxsignal_ht)
        return -1;
    return e.maxsignal_ht->value(key, -1.0f);
}

float Protein::getMinSignal(const QString& key)
{
    SignalExtremes& e = extremes();
    const std::lock_guard lock(e.mutex);
    if (!e.minsignal_ht)
        return -1;
    return e.minsignal_ht->value(key, -1.0f);
}

float Protein::getMaxSignal()
{
    SignalExtremes& e = extremes();
    const std::lock_guard lock(e.mutex);
    return e.maxsignal;
}

float Protein::getMinSignal()
{
    SignalExtremes& e = extremes();
    const std::lock_guard lock(e.mutex);
    return e.minsignal;
}

// Values already stored in records stay there and do not count towards the new extremes unless
// they are stored again.
void Protein::resetSignalExtremes()
{
    SignalExtremes& e = extremes();
    const std::lock_guard lock(e.mutex);
    e.maxsignal = -1;
    e.minsignal = -1;
    e.maxsignal_ht.reset();
    e.minsignal_ht.reset();
}

} // namespace spotrix
