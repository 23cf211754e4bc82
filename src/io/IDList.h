#pragma once

#include "model/ArgbColor.h"
#include "model/CombiList.h"
#include "model/ProteinGroupElement.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace spotrix {

/// Position of every protein of a list, for building stored groups without a linear search
/// per member. The first occurrence of a protein counts.
class ProteinPositions {
public:
    explicit ProteinPositions(const CombiList& all);
    /// The position of p, or -1 when the list does not hold it.
    [[nodiscard]] int indexOf(const ProteinPtr& p) const { return index_.value(p.get(), -1); }

private:
    QHash<const Protein*, int> index_;
};

/// A protein group as a project file stores it: name, colour (ARGB), opacity (0..1),
/// visibility, and its members as 0-based positions in the project's list of all proteins.
/// Plain value.
class IDList {
public:
    IDList() = default;
    /// The group's members as positions in all (members missing from all are left out, with a
    /// console line); name, opacity and visibility from the group; colour the group's, or opaque
    /// black when it has none.
    IDList(const ProteinGroupElement& group, const ProteinPositions& all);
    IDList(const ProteinGroupElement& group, const CombiList& all);
    /// The positions in all of members; other fields default.
    IDList(const CombiList& members, const ProteinPositions& all);
    IDList(const CombiList& members, const CombiList& all);

    void setVisible(bool visible) { visible_ = visible; }
    void setGroupTransparency(float opacity) { transparency_ = opacity; }
    void setGroupName(const QString& name) { name_ = name; }
    void setGroupColorRGB(std::int32_t argb) { color_ = argb; }
    void setExpProteins(QList<std::int32_t> positions) { Proteins_ = std::move(positions); }

    [[nodiscard]] bool isVisible() const { return visible_; }
    /// The proteins at the stored positions of all, in stored order.
    /// @throws FormatError "Unknown ID:<position>" when all holds no protein there.
    [[nodiscard]] CombiList getProteins(const CombiList& all) const;
    /// A new group with the stored name, the stored colour made opaque, opacity and visibility;
    /// each protein at a stored position is made visible and added.
    /// @throws FormatError "Unknown ID:<position>" when all holds no protein there.
    [[nodiscard]] ProteinGroupElementPtr getPGroupElement(const CombiList& all) const;
    [[nodiscard]] float getGroupTransparency() const { return transparency_; }
    [[nodiscard]] const QString& getGroupName() const { return name_; }
    [[nodiscard]] std::int32_t getGroupColorRGB() const { return color_; }
    [[nodiscard]] const QList<std::int32_t>& getExpProteins() const { return Proteins_; }

    friend bool operator==(const IDList&, const IDList&) = default;

private:
    QList<std::int32_t> Proteins_;
    QString name_ = QStringLiteral("List of Proteins");
    float transparency_ = 1.0f;
    std::int32_t color_ = static_cast<std::int32_t>(0xFF000000u);
    bool visible_ = true;
};

} // namespace spotrix
