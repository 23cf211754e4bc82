#pragma once

#include "model/CodingArea.h"
#include "model/CodingRegion.h"
#include "model/Protein.h"

#include <QList>

#include <memory>
#include <optional>

namespace spotrix {

class DnaStore;

/// A protein read together with its DNA: the coding sequence, its pieces in the source
/// sequence, and the organism group it came from. The codon adaptation index is stored in the
/// named values under "CAI".
///
/// The coding DNA is either held in the record (setDNASequence) or left in the store a genome
/// reader kept the sequence in (setDNASource): then each getDNASequence() cuts it from there.
class extProtein : public Protein, public CodingRegion {
public:
    // organism groups
    static constexpr int GRAMP = 0;
    static constexpr int GRAMN = 1;
    static constexpr int EUKARYA = 2;
    static constexpr int ARCHAEA = 3;
    static constexpr int VIRUSES = 4;
    static constexpr int OTHER = 5;
    static constexpr int AUTO = 10;

    extProtein() = default;
    extProtein(const QString& name, const QString& shortName, const QString& organism,
        const QString& sequence, float pI, float mw, qint16 tmHelices, const QString& accNo);
    extProtein(const QString& name, const QString& sequence, float pI, float mw);
    extProtein(const QString& name, float pI, float mw);
    extProtein(const QString& name, const QString& sequence);
    extProtein(const QString& name, const QString& sequence, const AminoAcidTable& table);
    extProtein(const QString& name, const QString& shortName, const QString& sequence);

    void setOrganismGroup(int group);
    [[nodiscard]] int getOrganismGroup() const;

    /// Holds dna in the record (and forgets a store set before).
    void setDNASequence(const QString& dna) override;
    /// The coding DNA is the coding regions (as they are when asked) cut from entry `entry` of
    /// store, which the record keeps alive; the caller has checked that they fit.
    void setDNASource(std::shared_ptr<DnaStore> store, int entry);
    /// Null when no DNA was stored.
    /// @throws IoError when DNA left in a store cannot be read back from it.
    [[nodiscard]] QString getDNASequence() const override;
    /// The number of bases getDNASequence() gives, without cutting them; 0 when none.
    [[nodiscard]] qint64 getDNALength() const;
    /// Stores the index (narrowed to 32 bits) as the protein's "CAI" value.
    void setCAI(double cai) override;
    /// The stored "CAI" value, -1 when none.
    [[nodiscard]] double getCAI() const override;
    /// Stores the value narrowed to 32 bits and multiplied by 1000 as the "CAI" value.
    bool setCodingLevel(double level);

    /// The pieces in the order added; empty when none was ever added.
    [[nodiscard]] QList<CodingArea> getCodingRegions() const;
    void addCodingRegions(const QList<CodingArea>& pieces);
    void addCodingRegion(int start, int stop, bool complement);

private:
    std::optional<QList<CodingArea>> codingRegions_;
    QString dnaseq_;
    std::shared_ptr<DnaStore> dnaStore_;
    int dnaEntry_ = 0;
    int type_ = GRAMP;
};

using extProteinPtr = std::shared_ptr<extProtein>;

} // namespace spotrix
