#pragma once

#include "model/ArgbColor.h"
#include "model/CombiList.h"

#include <QString>

#include <memory>
#include <optional>

namespace spotrix {

/// A named protein group with its display attributes (colour, opacity 0..1, visibility) and
/// the range of codon adaptation indices of the proteins folded in so far (-1 = none; the
/// range only widens). Adding a protein makes it visible.
class ProteinGroupElement : public CombiList {
public:
    explicit ProteinGroupElement(const QString& name);
    ~ProteinGroupElement() override;
    ProteinGroupElement(const ProteinGroupElement&) = default;
    ProteinGroupElement& operator=(const ProteinGroupElement&) = default;
    ProteinGroupElement(ProteinGroupElement&&) noexcept = default;
    ProteinGroupElement& operator=(ProteinGroupElement&&) noexcept = default;

    void setGroupName(const QString& name);
    [[nodiscard]] const QString& getGroupName() const;
    /// No colour (std::nullopt) is allowed; the default is opaque black.
    void setColor(std::optional<ArgbColor> color);
    [[nodiscard]] std::optional<ArgbColor> getColor() const;
    void setTransparency(float opacity);
    [[nodiscard]] float getTransparency() const;
    void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const;
    [[nodiscard]] float getMaxSignal() const;
    [[nodiscard]] float getMinSignal() const;

    using CombiList::addAll;
    /// Makes the protein visible, appends it, update(), then folds in the signal range.
    bool add(const ProteinPtr& p) override;
    /// Makes each protein visible, appends it and calls update() per protein; then folds in
    /// the signal range. True when the collection was not empty.
    bool addAll(const QList<ProteinPtr>& proteins) override;
    /// As CombiList::remove, then folds in the signal range.
    bool remove(const ProteinPtr& p) override;
    /// Makes the protein visible and inserts it; folds in; no notification.
    void insert(int index, const ProteinPtr& p) override;
    /// Folds in; no notification.
    ProteinPtr removeAt(int index) override;
    /// Folds in; no notification.
    bool removeAll(const QList<ProteinPtr>& proteins) override;

    /// Folds the CAI of every current member into the signal range.
    void updateSignal();

private:
    QString name_;
    std::optional<ArgbColor> color_ = argb(0, 0, 0);
    float transparency_ = 1.0f;
    float maxsignal_ = -1;
    float minsignal_ = -1;
    bool visible_ = true;
};

using ProteinGroupElementPtr = std::shared_ptr<ProteinGroupElement>;

} // namespace spotrix
