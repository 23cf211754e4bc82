#pragma once

#include "gel/gelSettings.h"
#include "io/IDList.h"
#include "model/CombiList.h"
#include "model/ProteinGroup.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>

namespace spotrix {

/// An older storable snapshot of the proteins, the user's groups (as stored groups whose members
/// are positions in the protein list) and the gel range settings. Stored in the program's own
/// object format under the type tag "SaveObject". Plain value; any thread.
class SaveObject {
public:
    SaveObject() = default;
    SaveObject(const CombiList& proteins, const ProteinGroup& groups, const gelSettings& settings);

    /// The proteins in list order.
    [[nodiscard]] static QList<ProteinPtr> createSaveProteins(const CombiList& proteins);
    /// Every user group of the set as a stored group over proteins.
    [[nodiscard]] static QList<IDList> createSaveGroup(const ProteinGroup& groups,
                                                       const CombiList& proteins);

    /// A group set rebuilt from the stored groups over allProteins, plotting into plotList.
    /// @throws FormatError when a stored position lies outside allProteins.
    [[nodiscard]] std::unique_ptr<ProteinGroup>
    getGroups(const CombiList& allProteins, std::shared_ptr<CombiList> plotList = {}) const;

    [[nodiscard]] const QList<ProteinPtr>& getProteins() const { return Proteins_; }
    [[nodiscard]] const QList<IDList>& getSavedGroups() const { return groups_; }
    [[nodiscard]] const gelSettings& getGelSetting() const { return gelsetting_; }

    [[nodiscard]] QByteArray toBytes() const;
    /// @throws FormatError for bytes that are not a complete SaveObject.
    [[nodiscard]] static SaveObject fromBytes(QByteArrayView bytes);

private:
    QList<ProteinPtr> Proteins_;
    QList<IDList> groups_;
    gelSettings gelsetting_;
};

} // namespace spotrix
