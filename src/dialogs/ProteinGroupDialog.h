#pragma once

#include "model/ProteinGroupElement.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableView;

namespace spotrix {

class CombiListTableModel;
class DesktopMaster;
class DragDropProtList;
class ExcelAdapter;
class ObservableListModel;
class ProteinGroup;
class TableSorter;

/// The window in which the user works with the main window's protein groups: one group at a
/// time, chosen in a combo box of all groups, shown as a sortable table or as a list of short
/// names. From here the user shows or hides the whole group or single proteins, colours the
/// group or single proteins, labels proteins on the gel, removes proteins from the group, opens
/// a protein's information window, deletes the group, and saves, loads and exports groups.
/// Every change that affects the gel makes the main window repaint it.
///
/// Several windows may be open on the same group set. Each keeps the group it shows and checks
/// on every use that the group is still in the set and that the selected rows still show its
/// proteins; activating the window shows the current state again. Operations on selected rows
/// act on the proteins those rows show, however the table is sorted. The Protein menu and the
/// pop-up act on the view last right-clicked or chosen in the View menu; before that they do
/// nothing.
///
/// The window lives beside the main window (its child frame). Close (button or menu)
/// unregisters it and deletes it; the close box hides it, which unregisters it too, and it is
/// deleted then as well. GUI thread only.
class ProteinGroupDialog : public QMainWindow {
    Q_OBJECT
public:
    /// A window over the master's group set, showing its last group.
    ProteinGroupDialog(ProteinGroup& group, DesktopMaster* master, const QString& title);
    ~ProteinGroupDialog() override;

    /// Shows the selected group: views, colour button, transparency, count and visibility.
    void refreshDialog();

    /// The group shown; null when the set is empty or the shown group has left it.
    [[nodiscard]] ProteinGroupElementPtr selectedGroup() const;
    /// The proteins of the selected rows of the view in use, in row order, each still a member
    /// of the shown group; empty without a view in use.
    [[nodiscard]] QList<ProteinPtr> selectedProteins() const;

    // ---- controls
    void groupList_actionPerformed();
    /// A right click (without modifiers) on the list or the table at pos (view coordinates).
    void proteinList_mouseClicked(QAbstractItemView* source, const QPoint& pos);
    void c_visible_actionPerformed();
    void b_color_actionPerformed();
    void s_transparency_stateChanged();
    /// "RED", "BLUE", "GREEN", "BLACK"; anything else asks for a colour.
    void Color_Choose_actionPerformed(const QString& command);
    void Menu_info_actionPerformed();
    void Menu_remove_actionPerformed();
    void Menu_showname_actionPerformed(bool checked);
    void Menu_Show_actionPerformed();
    void Menu_Hide_actionPerformed();
    void Menu_View_Table_actionPerformed();
    void Menu_View_Normal_actionPerformed();
    void Menu_Delete_actionPerformed();
    void Close_Button_actionPerformed();
    /// Mark or unmark the selected proteins on the gel (no control offers these).
    void Menu_mark_actionPerformed();
    void Menu_unmark_actionPerformed();

    // ---- the File menu
    void Menu_Save_actionPerformed();
    void Menu_Load_actionPerformed();
    void Menu_Export_actionPerformed();
    void Menu_Export_FASTA_actionPerformed();
    void Menu_Export_Excel_actionPerformed();
    void Menu_Export_Bin_actionPerformed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class ClickSource { None, List, Table };

    void jbInit();
    void buildMenus();
    QMenu* addColourMenu(QMenu* parent, const QString& namePrefix);
    QAction* addCommand(QMenu* menu, const QString& name, const QString& text,
                        const QString& iconName, void (ProteinGroupDialog::*handler)());
    ProteinGroup* groups() const;
    void showGroup(const ProteinGroupElementPtr& g);
    void groupsChanged();
    void selectIndex(int index);
    void setProteinsVisible(bool visible);
    void updateVisibleProteins();
    void showButtonColour(std::optional<ArgbColor> colour);
    /// The count label and "show whole group" for the group shown.
    void showMembers();
    void release();

    DesktopMaster* master_;
    ProteinGroupElementPtr shown_;
    ClickSource clicksource_ = ClickSource::None;
    bool restoring_ = false;
    bool released_ = false;

    ObservableListModel* groupModel_ = nullptr;
    CombiListTableModel* tableModel_ = nullptr;
    TableSorter* sorter_ = nullptr;
    ExcelAdapter* adapter_ = nullptr;

    QComboBox* groupList_ = nullptr;
    QCheckBox* c_visible_ = nullptr;
    QPushButton* b_color_ = nullptr;
    QSlider* s_transparency_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QTableView* table_ = nullptr;
    DragDropProtList* proteinList_ = nullptr;
    QMenu* popup_ = nullptr;
};

} // namespace spotrix
