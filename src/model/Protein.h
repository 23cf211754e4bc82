#pragma once

#include "model/ArgbColor.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace spotrix {

class Protein;
struct AminoAcidTable;

/// Proteins are shared between all lists, groups and windows; "the same protein" means the
/// same pointer.
using ProteinPtr = std::shared_ptr<Protein>;

/// The one protein record of the system: identity and description, the amino-acid sequence,
/// pI (pH units) and MW (Da) of the whole sequence and of the mature protein after signal-peptide
/// cleavage, the prediction results, coding-sequence coordinates, display flags and a table of
/// named extra values (array-experiment signals, the codon adaptation index under "CAI").
/// Numbers not computed yet are -1.
///
/// Thread rule: a record belongs to the worker that builds it until it is handed to the GUI;
/// afterwards only the GUI thread writes it. The id counter and the class-wide signal extremes
/// may be used from any thread.
class Protein {
public:
    static constexpr qint16 DATABASE_OPERONIX = 1;
    static constexpr qint16 DATABASE_SWISSPROT = 2;
    static constexpr qint16 DATABASE_TREMBL = 3;
    static constexpr qint16 DATABASE_GENBANK = 4;

    /// Defaults only; takes no id (id 0). Readers set the id with setID() when they have one.
    Protein();
    /// Takes the next id; pI and MW are stored as given, not computed. Line feeds are removed
    /// from name and short name; the sequence is normalised by setAAsequence().
    Protein(const QString& name, const QString& shortName, const QString& organism,
            const QString& sequence, float pI, float mw, qint16 tmHelices, const QString& accNo);
    /// As above with empty short name, organism and accession and 0 helices.
    Protein(const QString& name, const QString& sequence, float pI, float mw);
    /// As above with an empty sequence.
    Protein(const QString& name, float pI, float mw);
    /// Takes the next id and computes pI, MW and the mature values from the sequence.
    Protein(const QString& name, const QString& sequence);
    /// The same against the given table (a reader computing a whole batch takes the table once).
    Protein(const QString& name, const QString& sequence, const AminoAcidTable& table);
    /// As above, then sets the short name.
    Protein(const QString& name, const QString& shortName, const QString& sequence);

    virtual ~Protein();
    Protein(const Protein&) = default;
    Protein& operator=(const Protein&) = default;
    Protein(Protein&&) noexcept = default;
    Protein& operator=(Protein&&) noexcept = default;

    /// The text shown in lists and combo boxes: getShortName().
    [[nodiscard]] QString toString() const;

    void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const;
    /// Display and place the protein by its mature values (see isCleaved()).
    void setUseCleavedIEPWW(bool useCleaved);
    [[nodiscard]] bool isUseCleavedIEPWW() const;

    void setTMhelices(qint16 helices);
    [[nodiscard]] qint16 getTMhelices() const;

    /// Stores a named value and widens the class-wide extremes of that key.
    void setSignal(const QString& key, float value);
    /// Stores the codon adaptation index under "CAI" and widens getMinSignal()/getMaxSignal();
    /// -1 and NaN never become extremes (except -1 as the very first minimum).
    void setSignal(float cai);
    /// The named value, or -1 when none is stored under key.
    [[nodiscard]] float getSignal(const QString& key) const;
    /// The codon adaptation index, or -1.
    [[nodiscard]] float getSignal() const;
    /// Every named value of this record (empty when none was ever stored).
    [[nodiscard]] QHash<QString, float> getSignals() const;

    void setShortName(const QString& shortName);
    /// The short name, else the name, else a prefix by data source and the accession.
    [[nodiscard]] QString getShortName() const;
    void setName(const QString& name);
    [[nodiscard]] const QString& getName() const;
    void setOrganism(const QString& organism);
    [[nodiscard]] const QString& getOrganism() const;
    void setAccNo(const QString& accNo);
    [[nodiscard]] const QString& getAccNo() const;
    void setLocusTag(const QString& locusTag);
    [[nodiscard]] const QString& getLocusTag() const;

    void setMass(float massDa);
    [[nodiscard]] float getMass() const;
    void setIEP(float pI);
    [[nodiscard]] float getIEP() const;
    void setCleavedMW(float massDa);
    [[nodiscard]] float getCleavedMW() const;
    void setCleavedIEP(float pI);
    [[nodiscard]] float getCleavedIEP() const;

    void setID(qint64 id);
    [[nodiscard]] qint64 getID() const;
    void setDataSource(qint16 source);
    [[nodiscard]] qint16 getDataSource() const;

    /// Signal-peptide length in residues and its probability; nothing is recomputed.
    void setCleavagePosition(int position, float probability);
    /// The cleavage position when its probability reaches threshold, else 0 (also for NaN).
    [[nodiscard]] int getCleavagePosition(float threshold) const;
    [[nodiscard]] int getCleavagePosition() const;
    [[nodiscard]] float getCleavageProbability() const;
    /// True when the mature values are switched on and both are computed.
    [[nodiscard]] bool isCleaved() const;

    void setCDS(int start, int stop, bool complement);
    [[nodiscard]] int getStartCDS() const;
    [[nodiscard]] int getStopCDS() const;
    [[nodiscard]] bool isComplement() const;

    void paintText(bool paint);
    [[nodiscard]] bool isPaintText() const;

    /// Lower-cases the sequence and keeps only the letters a-z; does not recompute pI or MW.
    void setAAsequence(const QString& sequence);
    [[nodiscard]] const QString& getAAsequence() const;

    /// Recomputes pI, MW and the mature values from the current amino-acid table.
    /// @throws std::out_of_range when the cleavage position lies beyond the sequence.
    void recalculate();
    /// The same against the given table: loops over many proteins take the table once.
    void recalculate(const AminoAcidTable& table);
    /// Recomputes the mature pI and MW from the cleavage position (nothing when it is <= 0 or
    /// the sequence is empty).
    /// @throws std::out_of_range when the cleavage position lies beyond the sequence.
    void calcCleavedIEPMW();
    void calcCleavedIEPMW(const AminoAcidTable& table);

    /// Orders by lower-cased short name (UTF-16 code units): negative, zero or positive.
    [[nodiscard]] int compareTo(const Protein& other) const;

    /// Largest and smallest value stored under key over all records; -1 when none.
    [[nodiscard]] static float getMaxSignal(const QString& key);
    [[nodiscard]] static float getMinSignal(const QString& key);
    /// Largest and smallest codon adaptation index over all records; -1 when none.
    [[nodiscard]] static float getMaxSignal();
    [[nodiscard]] static float getMinSignal();
    /// Forgets the extremes of every key and of the codon adaptation index, for a data set
    /// that starts afresh; they are -1 again until the next value is stored.
    static void resetSignalExtremes();

    /// Set by the gel component on the currently marked proteins.
    bool isMarked = false;
    /// Display colour attached to the protein; none by default.
    std::optional<ArgbColor> color;

private:
    void takeNextId();

    QString ASsequence_;
    qint64 id_ = 0;
    QString name_;
    QString shortname_;
    QString acc_no_;
    QString organism_;
    float iep_ = 0;
    float mass_ = 0;
    float cmass_ = -1;
    float ciep_ = -1;
    int cleavagepos_ = 0;
    float cleavpp_ = -1;
    int startCDS_ = 0;
    int stopCDS_ = 0;
    QString locusTag_;
    std::optional<QHash<QString, float>> signal_; // every named value but "CAI"
    // the codon adaptation index, the one named value most records get, kept without a table
    std::optional<float> cai_;
    qint16 tmhelices_ = -1;
    qint16 dataSource_ = 0;
    bool paintText_ = false;
    bool visible_ = true;
    bool cdata_ = false;
    bool iscomplement_ = false;
};

/// Strict weak order for sorting: by Protein::compareTo.
struct ProteinLess {
    bool operator()(const ProteinPtr& a, const ProteinPtr& b) const { return a->compareTo(*b) < 0; }
};

} // namespace spotrix
