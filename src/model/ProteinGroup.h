#pragma once

#include "model/CombiList.h"
#include "model/ObservableList.h"
#include "model/ProteinGroupElement.h"

#include <QList>
#include <QString>

#include <memory>

namespace spotrix {

/// The main window's set of protein groups: the user's groups in order (the list elements),
/// the automatic ("system") groups kept beside them, and the list of proteins the gel plots,
/// which is shared with the main window. updateVisibleProteins() rebuilds that list: a protein
/// is plotted when it is visible, in at least one visible user group and in no hidden
/// automatic group. GUI thread only.
class ProteinGroup : public ObservableList {
public:
    explicit ProteinGroup(std::shared_ptr<CombiList> plotList);
    /// Holds the same groups, shares other's plotted list, takes over its selected group; the
    /// automatic groups start empty.
    ProteinGroup(const ProteinGroup& other);
    ProteinGroup& operator=(const ProteinGroup&) = delete;
    ~ProteinGroup() override;

    // ---- the user groups (add, addAll and remove notify; the rest is silent)
    bool add(const ProteinGroupElementPtr& g);
    bool addAll(const QList<ProteinGroupElementPtr>& groups);
    bool remove(const ProteinGroupElementPtr& g);
    /// @throws std::out_of_range.
    void insert(int index, const ProteinGroupElementPtr& g);
    /// @throws std::out_of_range.
    ProteinGroupElementPtr removeAt(int index);
    void clearList();
    [[nodiscard]] int size() const { return int(groups_.size()); }
    [[nodiscard]] bool isEmpty() const { return groups_.isEmpty(); }
    /// @throws std::out_of_range.
    [[nodiscard]] const ProteinGroupElementPtr& get(int index) const;
    [[nodiscard]] const ProteinGroupElementPtr& at(int index) const { return get(index); }
    [[nodiscard]] bool contains(const ProteinGroupElementPtr& g) const;
    [[nodiscard]] int indexOf(const ProteinGroupElementPtr& g) const;
    [[nodiscard]] const QList<ProteinGroupElementPtr>& groups() const { return groups_; }

    // ---- combo-box model
    [[nodiscard]] int getSize() const override { return size(); }
    /// The name of group i (empty text when out of range).
    [[nodiscard]] QString getElementAt(int i) const override;
    void setSelectedItem(const ProteinGroupElementPtr& g) { Item_ = g; }
    [[nodiscard]] const ProteinGroupElementPtr& getSelectedItem() const { return Item_; }

    // ---- the plotted proteins
    [[nodiscard]] const std::shared_ptr<CombiList>& getProteinPlot() const { return proteinPlot_; }
    void updateVisibleProteins();
    /// Appends all (duplicates kept), sorts, update().
    void addToPlotlist(const QList<ProteinPtr>& proteins);
    /// Appends when not plotted yet, sorts, update().
    void addToPlotlist(const ProteinPtr& p);
    /// Removes the first occurrence, update().
    void removeFromPlotlist(const ProteinPtr& p);
    [[nodiscard]] bool isElementOfList(const ProteinPtr& p) const;

    // ---- automatic groups
    /// The automatic groups themselves; callers add to them directly.
    [[nodiscard]] QList<ProteinGroupElementPtr>& getSystemGroups() { return systemgroups_; }
    [[nodiscard]] const QList<ProteinGroupElementPtr>& getSystemGroups() const
    {
        return systemgroups_;
    }
    /// The first automatic group with exactly that name, or null.
    [[nodiscard]] ProteinGroupElementPtr getSystemGroup(const QString& name) const;
    void removeSystemGroup(const QString& name);

    /// Every protein of every user group, in group and member order, each protein once.
    [[nodiscard]] CombiList getAllProteins() const;

private:
    QList<ProteinGroupElementPtr> groups_;
    ProteinGroupElementPtr Item_;
    std::shared_ptr<CombiList> proteinPlot_;
    QList<ProteinGroupElementPtr> systemgroups_;
};

} // namespace spotrix
