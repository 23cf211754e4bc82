#pragma once

#include "gel/GelSetting.h"
#include "io/IDList.h"
#include "io/IDSpot.h"
#include "model/CombiList.h"
#include "model/IEPMWCalculator.h"

#include <QImage>
#include <QList>

#include <optional>
#include <vector>

namespace spotrix {

/// A whole project as it travels between the project reader and writer and the main window:
/// all proteins, the stored groups and plotted proteins (as positions into all proteins), the
/// gel settings, the experimental gel's spots and image, the visibility of the "all proteins"
/// group and the amino-acid table the values were computed with.
/// Plain value: the writer fills one on the GUI thread, the reader on its worker, and it is
/// handed over whole.
class MOXSave {
public:
    MOXSave() = default;
    /// Takes allProteins, passes groups through setGroups() and takes proteinsOnGel.
    MOXSave(CombiList allProteins, const QList<IDList>& groups, IDList proteinsOnGel);

    void setSpots(QList<IDSpot> spots) { spots_ = std::move(spots); }
    void setProteinsOnGel(IDList onGel) { ProteinsOnGel_ = std::move(onGel); }
    void setImage(QImage image) { image_ = std::move(image); }
    /// The groups in order, except that a group named "all proteins" is not kept: its
    /// visibility becomes areAllProteinsVisible().
    void setGroups(const QList<IDList>& groups);
    void setGelSetting(std::optional<GelSetting> setting) { gelsetting_ = std::move(setting); }
    void setAllProteinsVisible(bool visible) { allProteinsVisible_ = visible; }
    void setAllProteins(CombiList proteins) { allProteins_ = std::move(proteins); }
    /// The 20-row amino-acid table (rows A C D E ... Y: mass, pK, type).
    void setAminoAcidTable(std::vector<AminoAcidRow> rows) { aminoAcids_ = std::move(rows); }

    [[nodiscard]] const QList<IDSpot>& getSpots() const { return spots_; }
    [[nodiscard]] const IDList& getProteinsOnGel() const { return ProteinsOnGel_; }
    /// A null image when the project has none.
    [[nodiscard]] const QImage& getImage() const { return image_; }
    [[nodiscard]] const QList<IDList>& getGroups() const { return groups_; }
    [[nodiscard]] const std::optional<GelSetting>& getGelSetting() const { return gelsetting_; }
    [[nodiscard]] const CombiList& getAllProteins() const { return allProteins_; }
    [[nodiscard]] bool areAllProteinsVisible() const { return allProteinsVisible_; }
    [[nodiscard]] const std::vector<AminoAcidRow>& getAminoAcidTable() const { return aminoAcids_; }

private:
    CombiList allProteins_;
    QList<IDList> groups_;
    IDList ProteinsOnGel_;
    std::optional<GelSetting> gelsetting_;
    QList<IDSpot> spots_;
    QImage image_;
    bool allProteinsVisible_ = true;
    std::vector<AminoAcidRow> aminoAcids_;
};

} // namespace spotrix
