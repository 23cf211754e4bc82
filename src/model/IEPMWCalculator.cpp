#include "model/IEPMWCalculator.h"

#include "model/CombiList.h"
#include "model/Console.h"
#include "model/GuiDelivery.h"
#include "model/NumberText.h"
#include "model/Progress.h"
#include "model/Workers.h"
#include "model/simpleMaster.h"

#include <QObject>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace spotrix {

namespace {

/// Row of each letter of the 20-row form, in the form's order.
constexpr std::array<int, 20> StandardRows = {
    'a' - 'a', 'c' - 'a', 'd' - 'a', 'e' - 'a', 'f' - 'a', 'g' - 'a', 'h' - 'a',
    'i' - 'a', 'k' - 'a', 'l' - 'a', 'm' - 'a', 'n' - 'a', 'p' - 'a', 'q' - 'a',
    'r' - 'a', 's' - 'a', 't' - 'a', 'v' - 'a', 'w' - 'a', 'y' - 'a'};

/// Letters that are no standard amino acid.
constexpr std::array<int, 6> OtherRows = {'b' - 'a', 'j' - 'a', 'o' - 'a',
                                          'u' - 'a', 'x' - 'a', 'z' - 'a'};

struct TableHolder {
    std::mutex mutex;
    std::shared_ptr<const AminoAcidTable> current =
        std::make_shared<const AminoAcidTable>(AminoAcidTable::initial());
};

TableHolder& holder()
{
    static TableHolder h;
    return h;
}

std::atomic<bool>& recalculating()
{
    static std::atomic<bool> running{false};
    return running;
}

/// 10^x evaluated in double and narrowed, as every power in the charge model is.
inline float pow10f(double x)
{
    return static_cast<float>(std::pow(10.0, x));
}

/// The new values of one protein; the mature ones only when the cleavage position allowed.
struct Recalculated {
    float iep = 0;
    float mass = 0;
    float ciep = 0;
    float cmass = 0;
    bool mature = false;
    bool badCleavage = false;
};

struct RecalcInput {
    QString sequence;
    int cleavagePosition = 0;
};

Recalculated recalculateOne(const RecalcInput& in, const AminoAcidTable& table)
{
    Recalculated r;
    r.iep = IEPMWCalculator::calcPi(in.sequence, table);
    r.mass = IEPMWCalculator::calcMass(in.sequence, table);
    if (in.sequence.isEmpty() || in.cleavagePosition <= 0)
        return r;
    if (in.cleavagePosition > in.sequence.size()) {
        r.badCleavage = true;
        return r;
    }
    const QString mature = in.sequence.mid(in.cleavagePosition);
    r.ciep = IEPMWCalculator::calcPi(mature, table);
    r.cmass = IEPMWCalculator::calcMass(mature, table);
    r.mature = true;
    return r;
}

void apply(const ProteinPtr& p, const RecalcInput& in, const Recalculated& r)
{
    p->setIEP(r.iep);
    p->setMass(r.mass);
    if (r.mature) {
        p->setCleavedIEP(r.ciep);
        p->setCleavedMW(r.cmass);
    }
    if (r.badCleavage) {
        consoleLine(QStringLiteral("Cannot compute the mature protein of %1: cleavage position "
                                   "%2 lies beyond its %3 residues")
                        .arg(p->getShortName())
                        .arg(in.cleavagePosition)
                        .arg(in.sequence.size()));
    }
}

QList<RecalcInput> inputsOf(const QList<ProteinPtr>& proteins)
{
    QList<RecalcInput> inputs;
    inputs.reserve(proteins.size());
    for (const ProteinPtr& p : proteins)
        inputs.append({p->getAAsequence(), p->getCleavagePosition()});
    return inputs;
}

/// Computes every protein against one table snapshot, reporting progress as it goes.
QList<Recalculated> computeAll(const QList<RecalcInput>& inputs, ProgressMonitor* monitor,
                               ProgressBar* bar)
{
    const auto table = IEPMWCalculator::table();
    if (monitor)
        monitor->setMaximum(int(inputs.size()) - 1);
    QList<Recalculated> results;
    results.reserve(inputs.size());
    // a progress display redraws at every call it gets: report each hundredth and the end only
    const qsizetype step = std::max<qsizetype>(1, inputs.size() / 100);
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        results.append(recalculateOne(inputs.at(i), *table));
        if (monitor && (i % step == 0 || i == inputs.size() - 1))
            monitor->setProgress(int(i));
        if (bar)
            bar->setValue(bar->getValue() + 1);
    }
    return results;
}

void applyAll(const QList<ProteinPtr>& proteins, const QList<RecalcInput>& inputs,
              const QList<Recalculated>& results)
{
    for (qsizetype i = 0; i < proteins.size(); ++i)
        apply(proteins.at(i), inputs.at(i), results.at(i));
}

/// Owns the worker of one recalculation and joins it when its GUI context goes.
class RecalculationJob : public QObject {
public:
    explicit RecalculationJob(QObject* parent) : QObject(parent) {}
    ~RecalculationJob() override { worker.reset(); }
    std::unique_ptr<WorkerThread> worker;
};

bool parseTypeCell(const QString& cell, float& type)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(cell).hasMatch())
        return false;
    bool ok = false;
    const int value = cell.toInt(&ok, 10);
    if (ok)
        type = static_cast<float>(value);
    return ok;
}

bool parseNumberCell(const QString& cell, float& value)
{
    bool ok = false;
    const float v = cell.trimmed().toFloat(&ok);
    if (ok)
        value = v;
    return ok;
}

/// float(10^x) from an approximation r of the double 10^x that lies within a few units in the
/// last place of it: when r is far enough from every halfway point between two floats, both
/// round to the same float. Returns false when r is too close to tell (or out of range).
inline bool narrowIfClear(double r, float& out)
{
    // every error bound below stays under 45 units; the margin leaves room to spare
    constexpr std::int64_t Margin = 256;
    constexpr std::int64_t Half = std::int64_t(1) << 28; // 29 bits are dropped on narrowing
    if (!(r > 1e-30 && r < 1e30))
        return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &r, sizeof bits);
    const auto dropped = std::int64_t(bits & ((std::uint64_t(1) << 29) - 1));
    if (dropped > Half - Margin && dropped < Half + Margin)
        return false;
    out = static_cast<float>(r);
    return true;
}

/// The powers of ten of the charge model depend only on the pH and the table, and the
/// bisection visits the same pH values for most proteins (every search starts at pH 7 with the
/// same steps). Each thread keeps the powers of the pH values it met, for the table it last
/// used; the charge is then summed exactly as without the cache.
///
/// A pH met for the first time needs one power, 10^pH: every other power is 10^pH or its
/// inverse times a constant of the table. Those products come within a few units in the last
/// place of the direct power, so they narrow to the same float unless they fall next to a
/// halfway point; then, or when an exponent would not be exact, the power is computed
/// directly.
class PowerCache {
public:
    void use(const AminoAcidTable& table)
    {
        if (valid_ && table == table_)
            return;
        table_ = table;
        valid_ = true;
        rows_.clear();
        for (std::size_t i = 0; i < 26; ++i) {
            const float t = table.AS[i][AminoAcidTable::Type];
            const float p = table.AS[i][AminoAcidTable::PK];
            if (p != 0 && (t == 1 || t == 2)) {
                const bool basic = t == 2;
                // 10^(pH - p) = 10^pH * 10^-p; 10^(p - pH) = 10^p / 10^pH
                rows_.push_back({int(i), p, basic, std::pow(10.0, basic ? double(p) : -double(p))});
            }
        }
        cTermScale_ = std::pow(10.0, -IEPMWCalculator::CTerminusPK);
        width_ = 2 + 2 * rows_.size();
        keys_.assign(Slots, 0);
        used_.assign(Slots, false);
        values_.assign(Slots * width_, 0.0f);
    }

    float charge(float pH, const LetterCounts& counts)
    {
        const float* v = powersAt(pH);
        float q = v[0] - v[1];
        for (std::size_t k = 0; k < rows_.size(); ++k) {
            const float n = static_cast<float>(counts[std::size_t(rows_[k].row)]);
            const float x = v[2 + 2 * k];
            const float x1 = v[3 + 2 * k];
            if (rows_[k].basic)
                q = q + n * x / x1;
            else
                q = q - n * x / x1;
        }
        return q;
    }

private:
    static constexpr std::size_t SlotBits = 13;
    static constexpr std::size_t Slots = std::size_t(1) << SlotBits;

    struct Row {
        int row;
        float pK;
        bool basic;
        double scale;
    };

    const float* powersAt(float pH)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &pH, sizeof bits);
        const std::size_t slot = std::size_t((bits * 2654435761u) >> (32 - SlotBits));
        float* v = &values_[slot * width_];
        if (used_[slot] && keys_[slot] == bits)
            return v;

        const double h = double(pH);
        const bool usable = std::fabs(h) < 40;
        const double up = usable ? std::pow(10.0, h) : 0.0; // within 1 unit
        const double down = usable ? 1.0 / up : 0.0;        // within 2 units

        float A = 0;
        if (!usable || !narrowIfClear(1e8 * down, A)) // within 3 units
            A = pow10f(IEPMWCalculator::NTerminusPK - h);
        v[0] = A / (A + 1.0f);
        // pH - 3.1 is rounded in double, which moves the power by up to 40 units
        float B = 0;
        if (!usable || !narrowIfClear(up * cTermScale_, B))
            B = pow10f(h - IEPMWCalculator::CTerminusPK);
        v[1] = B / (B + 1.0f);

        for (std::size_t k = 0; k < rows_.size(); ++k) {
            const Row& r = rows_[k];
            // the float exponent must be the exact difference for the product to stand in
            const float e = r.basic ? r.pK - pH : pH - r.pK;
            const double exact = r.basic ? double(r.pK) - h : h - double(r.pK);
            float x = 0;
            if (!usable || double(e) != exact ||
                !narrowIfClear(r.basic ? r.scale * down : up * r.scale, x))
                x = pow10f(double(e));
            v[2 + 2 * k] = x;
            v[3 + 2 * k] = x + 1.0f;
        }
        keys_[slot] = bits;
        used_[slot] = true;
        return v;
    }

    AminoAcidTable table_;
    bool valid_ = false;
    std::vector<Row> rows_;
    double cTermScale_ = 0;
    std::size_t width_ = 2;
    std::vector<std::uint32_t> keys_;
    std::vector<bool> used_;
    std::vector<float> values_;
};

PowerCache& powerCache(const AminoAcidTable& table)
{
    thread_local PowerCache cache;
    cache.use(table);
    return cache;
}

} // namespace

AminoAcidTable AminoAcidTable::initial()
{
    AminoAcidTable t;
    auto row = [&t](char letter, float mass, float pK, float type) {
        t.AS[std::size_t(letter - 'a')] = {mass, pK, type};
    };
    row('a', 89.0834f, 0, 0);
    row('c', 121.14089f, 8.5f, 1);
    row('d', 133.08266f, 3.65f, 1);
    row('e', 147.10939f, 4.25f, 1);
    row('f', 165.17992f, 0, 0);
    row('g', 75.05667f, 0, 0);
    row('h', 155.14511f, 6.0f, 2);
    row('i', 131.16359f, 0, 0);
    row('k', 146.1783f, 10.53f, 2);
    row('l', 131.16359f, 0, 0);
    row('m', 149.19435f, 0, 0);
    row('n', 132.10312f, 0, 0);
    row('p', 115.120895f, 0, 0);
    row('q', 146.12985f, 0, 0);
    row('r', 174.19174f, 12.48f, 2);
    row('s', 105.077644f, 13.6f, 1);
    row('t', 119.10438f, 13.6f, 1);
    row('v', 117.136856f, 0, 0);
    row('w', 204.21616f, 0, 0);
    row('y', 181.17418f, 10.07f, 1);
    return t;
}

std::shared_ptr<const AminoAcidTable> IEPMWCalculator::table()
{
    TableHolder& h = holder();
    const std::lock_guard lock(h.mutex);
    return h.current;
}

void IEPMWCalculator::setTable(const AminoAcidTable& table)
{
    auto next = std::make_shared<const AminoAcidTable>(table);
    TableHolder& h = holder();
    const std::lock_guard lock(h.mutex);
    h.current = std::move(next);
}

std::vector<AminoAcidRow> IEPMWCalculator::getpKsMW()
{
    const auto t = table();
    std::vector<AminoAcidRow> rows;
    rows.reserve(StandardRows.size());
    for (const int r : StandardRows)
        rows.push_back(t->AS[std::size_t(r)]);
    return rows;
}

bool IEPMWCalculator::setpKsMW(const std::vector<AminoAcidRow>& rows)
{
    if (rows.size() != StandardRows.size())
        return false;
    AminoAcidTable next = *table();
    for (std::size_t k = 0; k < StandardRows.size(); ++k) {
        auto& row = next.AS[std::size_t(StandardRows[k])];
        row[AminoAcidTable::Mass] = rows[k][AminoAcidTable::Mass];
        row[AminoAcidTable::PK] = rows[k][AminoAcidTable::PK];
    }
    for (const int r : OtherRows) {
        next.AS[std::size_t(r)][AminoAcidTable::Mass] = 0;
        next.AS[std::size_t(r)][AminoAcidTable::PK] = 0;
    }
    setTable(next);
    return true;
}

bool IEPMWCalculator::setpKsMW(const std::vector<AminoAcidCells>& cells)
{
    if (cells.size() != StandardRows.size())
        return false;
    AminoAcidTable next = *table();
    for (std::size_t k = 0; k < StandardRows.size(); ++k) {
        auto& row = next.AS[std::size_t(StandardRows[k])];
        if (!parseNumberCell(cells[k][0], row[AminoAcidTable::Mass]) ||
            !parseNumberCell(cells[k][1], row[AminoAcidTable::PK]) ||
            !parseTypeCell(cells[k][2], row[AminoAcidTable::Type]))
            return false;
    }
    for (const int r : OtherRows) {
        next.AS[std::size_t(r)][AminoAcidTable::Mass] = 0;
        next.AS[std::size_t(r)][AminoAcidTable::PK] = 0;
    }
    setTable(next);
    return true;
}

namespace {

/// Row of each ASCII character: its letter's row (either case), or NoRow.
constexpr int NoRow = 26;
constexpr std::array<std::uint8_t, 128> AsciiRows = [] {
    std::array<std::uint8_t, 128> rows{};
    for (int c = 0; c < 128; ++c)
        rows[std::size_t(c)] = c >= 'a' && c <= 'z'   ? std::uint8_t(c - 'a')
                               : c >= 'A' && c <= 'Z' ? std::uint8_t(c - 'A')
                                                      : std::uint8_t(NoRow);
    return rows;
}();

} // namespace

LetterCounts IEPMWCalculator::countLetters(const QString& sequence)
{
    std::array<int, 27> counts{}; // the last one takes every other character
    const auto* in = reinterpret_cast<const char16_t*>(sequence.constData());
    const qsizetype size = sequence.size();
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = in[i];
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        ++counts[AsciiRows[u]];
    }
    LetterCounts letters{};
    if (ascii) {
        std::copy_n(counts.begin(), letters.size(), letters.begin());
        return letters;
    }
    // some non-ASCII letters lower-case to a..z (the Kelvin sign to k, for one)
    for (const QChar c : sequence.toLower()) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            ++letters[std::size_t(u - u'a')];
    }
    return letters;
}

float IEPMWCalculator::charge(float pH, const LetterCounts& counts, const AminoAcidTable& table)
{
    const float A = pow10f(NTerminusPK - double(pH));
    const float nTerm = A / (A + 1.0f);
    const float B = pow10f(double(pH) - CTerminusPK);
    const float cTerm = B / (B + 1.0f);
    float q = nTerm - cTerm;
    for (std::size_t i = 0; i < 26; ++i) {
        const float t = table.AS[i][AminoAcidTable::Type];
        const float p = table.AS[i][AminoAcidTable::PK];
        if (p == 0)
            continue;
        if (t == 1) {
            const float D = pow10f(double(pH - p));
            q = q - static_cast<float>(counts[i]) * D / (D + 1.0f);
        } else if (t == 2) {
            const float E = pow10f(double(p - pH));
            q = q + static_cast<float>(counts[i]) * E / (E + 1.0f);
        }
    }
    return q;
}

float IEPMWCalculator::charge(float pH, const LetterCounts& counts)
{
    return charge(pH, counts, *table());
}

float IEPMWCalculator::calcCharge(float pH, const QString& sequence)
{
    return charge(pH, countLetters(sequence), *table());
}

float IEPMWCalculator::calcPi(const QString& sequence)
{
    return calcPi(sequence, *table());
}

float IEPMWCalculator::calcPi(const QString& sequence, const AminoAcidTable& table)
{
    const LetterCounts counts = countLetters(sequence);
    PowerCache& cache = powerCache(table);
    float step = 13.0f;
    float pH = 7.0f;
    float q = 10.0f;
    int i = 0;
    while (double(std::fabs(q)) > 0.0001) {
        q = cache.charge(pH, counts);
        if (q < 0) {
            step = step / 2;
            pH = pH - step;
        } else if (q > 0) {
            // the charge is evaluated a second time here; it is the same value
            step = step / 2;
            pH = pH + step;
        }
        if (i > 1000) {
            consoleLine(QStringLiteral("1000 iterations exceeded!\n tcharge=") +
                        numtext::floatText(q));
            break;
        }
        ++i;
    }
    return pH;
}

float IEPMWCalculator::calcMass(const QString& sequence)
{
    return calcMass(sequence, *table());
}

float IEPMWCalculator::calcMass(const QString& sequence, const AminoAcidTable& table)
{
    // Each residue adds its mass less water in double, the sum narrowed to float every time.
    // A letter without a mass, or any other character, adds 0, which leaves the sum exactly as
    // it is: so every ASCII character takes the same steps.
    std::array<double, 27> residue{};
    for (std::size_t r = 0; r < 26; ++r) {
        const float m = table.AS[r][AminoAcidTable::Mass];
        residue[r] = m != 0 ? double(m) - WaterMass : 0.0;
    }
    const auto* in = reinterpret_cast<const char16_t*>(sequence.constData());
    const qsizetype size = sequence.size();
    float sum = 0;
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = in[i];
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        sum = static_cast<float>(double(sum) + residue[AsciiRows[u]]);
    }
    if (!ascii) {
        // some non-ASCII letters lower-case to a..z: start again on the lower-cased text
        sum = 0;
        for (const QChar c : sequence.toLower()) {
            const char16_t u = c.unicode();
            if (u >= u'a' && u <= u'z')
                sum = static_cast<float>(double(sum) + residue[std::size_t(u - u'a')]);
        }
    }
    return static_cast<float>(double(sum) + WaterMass);
}

IEPMWCalculator::IEPMWCalculator(simpleMaster* master) : master_(master) {}

IEPMWCalculator::IEPMWCalculator(simpleMaster* master, std::shared_ptr<ProgressMonitor> monitor)
    : master_(master), monitor_(std::move(monitor))
{
}

void IEPMWCalculator::setMonitor(std::shared_ptr<ProgressMonitor> monitor)
{
    monitor_ = std::move(monitor);
}

void IEPMWCalculator::setPbar(std::shared_ptr<ProgressBar> bar)
{
    pbar_ = std::move(bar);
}

void IEPMWCalculator::run()
{
    if (!master_)
        return;
    const QList<ProteinPtr> proteins = master_->getAllProteins().proteins();
    const QList<RecalcInput> inputs = inputsOf(proteins);
    const QList<Recalculated> results = computeAll(inputs, monitor_.get(), pbar_.get());
    applyAll(proteins, inputs, results);
    master_->gelRepaint();
}

bool IEPMWCalculator::start(QObject* guiContext)
{
    if (!master_ || !guiContext)
        return false;
    bool expected = false;
    if (!recalculating().compare_exchange_strong(expected, true))
        return false;

    // the records stay untouched on the worker: it reads copies and hands back a buffer
    const QList<ProteinPtr> proteins = master_->getAllProteins().proteins();
    const QList<RecalcInput> inputs = inputsOf(proteins);
    auto* job = new RecalculationJob(guiContext);
    const QPointer<RecalculationJob> jobRef(job);
    simpleMaster* master = master_;
    auto monitor = monitor_;
    auto bar = pbar_;
    job->worker = std::make_unique<WorkerThread>(
        QStringLiteral("Recalculating IEP/MW"), [proteins, inputs, jobRef, master, monitor, bar] {
            struct ClearFlag {
                ~ClearFlag() { recalculating().store(false); }
            } clearOnExit;
            const QList<Recalculated> results = computeAll(inputs, monitor.get(), bar.get());
            postToGui(jobRef, [proteins, inputs, results, master](RecalculationJob& j) {
                applyAll(proteins, inputs, results);
                master->gelRepaint();
                j.deleteLater();
            });
        });
    return true;
}

bool IEPMWCalculator::isRecalculating()
{
    return recalculating().load();
}

} // namespace spotrix
