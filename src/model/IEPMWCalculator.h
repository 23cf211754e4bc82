#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QObject;

namespace spotrix {

class ProgressBar;
class ProgressMonitor;
class simpleMaster;

/// Residue mass (Da), side-chain pK (0 = none) and charge type (0 none, 1 acidic, 2 basic) of
/// the letters a..z (row = letter - 'a'). Letters that are no standard amino acid have mass 0.
struct AminoAcidTable {
    static constexpr int Mass = 0;
    static constexpr int PK = 1;
    static constexpr int Type = 2;
    std::array<std::array<float, 3>, 26> AS{};

    /// The table the program starts with.
    [[nodiscard]] static AminoAcidTable initial();
    friend bool operator==(const AminoAcidTable&, const AminoAcidTable&) = default;
};

/// One row (mass, pK, type) of the 20-row form, rows in the order A C D E F G H I K L M N P Q
/// R S T V W Y.
using AminoAcidRow = std::array<float, 3>;
/// One row of the 20-row form as the text cells of the settings table.
using AminoAcidCells = std::array<QString, 3>;
/// 26 letter counts, index = letter - 'a'.
using LetterCounts = std::array<int, 26>;

/// The amino-acid table of the process and the pI/MW arithmetic over it (32-bit floats, in a
/// fixed order of evaluation), plus the job that recomputes every protein after the table
/// changed.
///
/// Thread rule: the table is an immutable snapshot; every calculation takes one snapshot, so
/// the calculations may run on any thread while the GUI thread replaces the table.
class IEPMWCalculator {
public:
    static constexpr double WaterMass = 18.0153;
    static constexpr double NTerminusPK = 8.0;
    static constexpr double CTerminusPK = 3.1;

    // ---- the table
    [[nodiscard]] static std::shared_ptr<const AminoAcidTable> table();
    static void setTable(const AminoAcidTable& table);
    /// A copy of the 20-row form.
    [[nodiscard]] static std::vector<AminoAcidRow> getpKsMW();
    /// Sets mass and pK of the 20 standard letters (types unchanged) and zeroes mass and pK of
    /// B, J, O, U, X, Z. Anything but exactly 20 rows is ignored. True when applied.
    static bool setpKsMW(const std::vector<AminoAcidRow>& rows);
    /// The same from text cells (mass and pK decimal numbers, type a base-10 integer), types
    /// included. Every cell is checked first: anything but 20 rows or one cell that is not a
    /// number applies nothing and returns false.
    static bool setpKsMW(const std::vector<AminoAcidCells>& cells);

    // ---- calculations (each takes one snapshot of the table)
    /// Isoelectric point by bisection, in pH units.
    [[nodiscard]] static float calcPi(const QString& sequence);
    [[nodiscard]] static float calcPi(const QString& sequence, const AminoAcidTable& table);
    /// Molecular weight in Da (18.0153 for an empty sequence).
    [[nodiscard]] static float calcMass(const QString& sequence);
    [[nodiscard]] static float calcMass(const QString& sequence, const AminoAcidTable& table);
    /// Net charge of the sequence at pH.
    [[nodiscard]] static float calcCharge(float pH, const QString& sequence);
    /// Net charge from letter counts at pH.
    [[nodiscard]] static float charge(float pH, const LetterCounts& counts);
    [[nodiscard]] static float charge(
        float pH, const LetterCounts& counts, const AminoAcidTable& table);
    /// Counts the letters a..z after lower-casing; other characters are ignored.
    [[nodiscard]] static LetterCounts countLetters(const QString& sequence);

    // ---- the recalculation job
    explicit IEPMWCalculator(simpleMaster* master);
    IEPMWCalculator(simpleMaster* master, std::shared_ptr<ProgressMonitor> monitor);

    void setMonitor(std::shared_ptr<ProgressMonitor> monitor);
    void setPbar(std::shared_ptr<ProgressBar> bar);

    /// Recomputes pI, MW and the mature values of all the master's proteins on the calling
    /// thread, then asks the master to repaint. A protein whose cleavage position lies beyond
    /// its sequence gets its new pI and MW, keeps its mature values and is reported on the
    /// console; the others go on.
    void run();
    /// Takes the master's proteins now (call on the GUI thread), computes on a worker thread
    /// at lowest priority, and applies the results and repaints through a queued call to
    /// guiContext (dropped when it has gone). Returns false, starting nothing, while another
    /// recalculation is running.
    bool start(QObject* guiContext);
    /// Whether a recalculation started with start() is still running.
    [[nodiscard]] static bool isRecalculating();

private:
    simpleMaster* master_;
    std::shared_ptr<ProgressMonitor> monitor_;
    std::shared_ptr<ProgressBar> pbar_;
};

} // namespace spotrix
