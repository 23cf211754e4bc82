#pragma once

#include "model/CodingArea.h"
#include "model/CodingRegion.h"
#include "model/Protein.h"

#include <QList>

#include <optional>

namespace spotrix {

/// A protein read together with its DNA: the coding sequence, its pieces in the source
/// sequence, and the organism group it came from. The codon adaptation index is stored in the
/// named values under "CAI".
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
    extProtein(const QString& name, const QString& shortName, const QString& sequence);

    void setOrganismGroup(int group);
    [[nodiscard]] int getOrganismGroup() const;

    void setDNASequence(const QString& dna) override;
    /// Null when no DNA was stored.
    [[nodiscard]] QString getDNASequence() const override;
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
    double cai_ = 0;
    std::optional<QList<CodingArea>> codingRegions_;
    QString dnaseq_;
    int type_ = GRAMP;
};

using extProteinPtr = std::shared_ptr<extProtein>;

} // namespace spotrix
