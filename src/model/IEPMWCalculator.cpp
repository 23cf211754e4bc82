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

#include <atomic>
#include <cmath>
#include <mutex>

namespace spotrix {

namespace {

/// Row of each letter of the 20-row form, in the form's order.
constexpr std::array<int, 20> StandardRows = {'a' - 'a', 'c' - 'a', 'd' - 'a', 'e' - 'a',
    'f' - 'a', 'g' - 'a', 'h' - 'a', 'i' - 'a', 'k' - 'a', 'l' - 'a', 'm' - 'a', 'n' - 'a',
    'p' - 'a', 'q' - 'a', 'r' - 'a', 's' - 'a', 't' - 'a', 'v' - 'a', 'w' - 'a', 'y' - 'a'};

/// Letters that are no standard amino acid.
constexpr std::array<int, 6> OtherRows = {
    'b' - 'a', 'j' - 'a', 'o' - 'a', 'u' - 'a', 'x' - 'a', 'z' - 'a'};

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
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        results.append(recalculateOne(inputs.at(i), *table));
        if (monitor)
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
        if (!parseNumberCell(cells[k][0], row[AminoAcidTable::Mass])
            || !parseNumberCell(cells[k][1], row[AminoAcidTable::PK])
            || !parseTypeCell(cells[k][2], row[AminoAcidTable::Type]))
            return false;
    }
    for (const int r : OtherRows) {
        next.AS[std::size_t(r)][AminoAcidTable::Mass] = 0;
        next.AS[std::size_t(r)][AminoAcidTable::PK] = 0;
    }
    setTable(next);
    return true;
}

LetterCounts IEPMWCalculator::countLetters(const QString& sequence)
{
    LetterCounts counts{};
    bool ascii = true;
    for (const QChar c : sequence) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            ++counts[std::size_t(u - u'a')];
        else if (u >= u'A' && u <= u'Z')
            ++counts[std::size_t(u - u'A')];
        else if (u >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return counts;
    // some non-ASCII letters lower-case to a..z (the Kelvin sign to k, for one)
    counts = {};
    for (const QChar c : sequence.toLower()) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            ++counts[std::size_t(u - u'a')];
    }
    return counts;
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
    float step = 13.0f;
    float pH = 7.0f;
    float q = 10.0f;
    int i = 0;
    while (double(std::fabs(q)) > 0.0001) {
        q = charge(pH, counts, table);
        if (q < 0) {
            step = step / 2;
            pH = pH - step;
        } else if (q > 0) {
            // the charge is evaluated a second time here; it is the same value
            step = step / 2;
            pH = pH + step;
        }
        if (i > 1000) {
            consoleLine(QStringLiteral("1000 iterations exceeded!\n tcharge=")
                + numtext::floatText(q));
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
    const auto addResidues = [&table](const QString& lower, float& sum) {
        for (const QChar c : lower) {
            const char16_t u = c.unicode();
            if (u < u'a' || u > u'z')
                continue;
            const float m = table.AS[std::size_t(u - u'a')][AminoAcidTable::Mass];
            if (m != 0)
                sum = static_cast<float>(double(sum) + (double(m) - WaterMass));
        }
    };
    float sum = 0;
    bool ascii = true;
    for (const QChar c : sequence) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii && !sequence.isEmpty()) {
        // lower-casing ASCII in place keeps the order of the additions
        for (const QChar c : sequence) {
            char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u - u'A' + u'a');
            if (u < u'a' || u > u'z')
                continue;
            const float m = table.AS[std::size_t(u - u'a')][AminoAcidTable::Mass];
            if (m != 0)
                sum = static_cast<float>(double(sum) + (double(m) - WaterMass));
        }
    } else if (!ascii) {
        addResidues(sequence.toLower(), sum);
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
    job->worker = std::make_unique<WorkerThread>(QStringLiteral("Recalculating IEP/MW"),
        [proteins, inputs, jobRef, master, monitor, bar] {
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
