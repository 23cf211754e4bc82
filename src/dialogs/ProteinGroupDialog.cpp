#include "dialogs/ProteinGroupDialog.h"

#include "dialogs/DesktopMaster.h"
#include "dialogs/FieldNumbers.h"
#include "dialogs/GroupFileCommands.h"
#include "dialogs/ProteinInfoDialog.h"
#include "gui/CombiListTableModel.h"
#include "gui/DragDropProtList.h"
#include "gui/ExcelAdapter.h"
#include "gui/ObservableListModel.h"
#include "gui/Prompter.h"
#include "gui/ProteinColours.h"
#include "gui/TableSorter.h"
#include "model/ProteinGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace spotrix {

namespace {

// Menu_Delete_actionPerformed refuses to delete a group of this name.
const QString AllProteinsName = QStringLiteral("all proteins");

QIcon icon(const QString& name)
{
    return name.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/icons/") + name);
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Integer columns: numbers by value; a cell whose text is not an integer falls back to the texts.
int compareIntegers(const QVariant& a, const QVariant& b)
{
    // Two real integers are compared directly, without a detour through text. Otherwise both texts
    // are parsed, so "9" still sorts before "10", which a comparison of the texts alone would
    // reverse.
    if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) {
        const int x = a.toInt();
        const int y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const std::optional<int> x = parseFieldInt(a.toString());
    const std::optional<int> y = parseFieldInt(b.toString());
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    return TableSorter::lexicalCompare(a, b);
}

// The total order of 32-bit floats: -0.0 before 0.0, NaN after every number and equal to itself.
int floatTotalOrder(float x, float y)
{
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    // Comparisons with NaN are false, so a NaN passes both tests above and has to be placed here.
    // Without a fixed place for it the order would be inconsistent, which sorting cannot cope
    // with.
    const bool xNan = std::isnan(x);
    const bool yNan = std::isnan(y);
    if (xNan || yNan)
        return xNan == yNan ? 0 : (xNan ? 1 : -1);
    // Only equal numbers get here, so the sign bit can separate nothing but the two zeros. For x =
    // -0.0 and y = 0.0 the difference is 0 - 1, giving -1, and the negative zero comes first.
    return sign(int(std::signbit(y)) - int(std::signbit(x)));
}

int compareFloats(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::Float && b.typeId() == QMetaType::Float)
        return floatTotalOrder(a.toFloat(), b.toFloat());
    const std::optional<float> x = parseFieldFloat(a.toString());
    const std::optional<float> y = parseFieldFloat(b.toString());
    if (x && y)
        return floatTotalOrder(*x, *y);
    return TableSorter::lexicalCompare(a, b);
}

// Numbers show as the clipboard copies them: the locale's general form, at most three
// fraction digits.
class NumberDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const int type = value.typeId();
        if (type == QMetaType::Float || type == QMetaType::Double || type == QMetaType::Int)
            return ExcelAdapter::cellText(value, locale);
        return QStyledItemDelegate::displayText(value, locale);
    }
};

std::optional<ArgbColor> toArgb(const std::optional<QColor>& c)
{
    // A missing colour and an invalid one both become nullopt, so callers need a single test for a
    // chooser that gave no colour.
    if (!c || !c->isValid())
        return std::nullopt;
    return ArgbColor(c->rgba());
}

} // namespace

ProteinGroupDialog::ProteinGroupDialog(ProteinGroup& group, DesktopMaster* master,
                                       const QString& title)
    : QMainWindow(master ? master->getFrame() : nullptr, Qt::Window), master_(master)
{
    setWindowTitle(title);
    groupModel_ = new ObservableListModel(&group, this);
    restoring_ = true; // the combo box selects its first row as it gets its model
    jbInit();
    restoring_ = false;
    // The combo box reselects its first row whenever the group set changes; each window keeps
    // the group it shows instead.
    connect(groupModel_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { restoring_ = true; });
    // jbInit has already given the combo box this model, and Qt calls slots in the order they were
    // connected. The combo box therefore reacts to the reset first, under the guard raised above,
    // and groupsChanged corrects its row afterwards.
    connect(groupModel_, &QAbstractItemModel::modelReset, this, [this] { groupsChanged(); });
    if (!group.isEmpty()) {
        // The window opens on the last group of the set. Row and views are set separately because
        // selectIndex suppresses the handler that would otherwise call showGroup.
        selectIndex(group.size() - 1);
        showGroup(group.get(group.size() - 1));
    }
    refreshDialog();
    adjustSize();
}

ProteinGroupDialog::~ProteinGroupDialog() = default;

// The cast holds because the constructor gives the model a ProteinGroup. Callers have to test the
// result for null.
ProteinGroup* ProteinGroupDialog::groups() const
{
    // null once the main window's group set is gone
    return static_cast<ProteinGroup*>(groupModel_->getList());
}

void ProteinGroupDialog::jbInit()
{
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);

    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("Group:"), centre));
    groupList_ = new QComboBox(centre);
    groupList_->setObjectName(QStringLiteral("groupList"));
    groupList_->setModel(groupModel_);
    groupList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    groupList_->setMinimumContentsLength(20);
    // Fires for changes made by the code as well as by the user; the flag lets through only those
    // made outside a guarded section.
    connect(groupList_, &QComboBox::currentIndexChanged, this, [this] {
        if (!restoring_)
            groupList_actionPerformed();
    });
    groupRow->addWidget(groupList_, 1);
    layout->addLayout(groupRow);

    auto* tools = new QToolBar(centre);
    tools->setObjectName(QStringLiteral("groupToolBar"));
    c_visible_ = new QCheckBox(QStringLiteral("show whole group"), tools);
    c_visible_->setObjectName(QStringLiteral("c_visible"));
    // clicked comes from the user's action and not from setChecked. showMembers can therefore
    // update the box without running the handler, which would overwrite the visibility of every
    // member.
    connect(c_visible_, &QCheckBox::clicked, this, [this] { c_visible_actionPerformed(); });
    tools->addWidget(c_visible_);
    auto gap = [tools] {
        auto* w = new QWidget(tools);
        w->setFixedWidth(8);
        tools->addWidget(w);
    };
    gap();
    b_color_ = new QPushButton(QStringLiteral("..."), tools);
    b_color_->setObjectName(QStringLiteral("b_color"));
    connect(b_color_, &QPushButton::clicked, this, [this] { b_color_actionPerformed(); });
    tools->addWidget(b_color_);
    gap();
    s_transparency_ = new QSlider(Qt::Horizontal, tools);
    s_transparency_->setObjectName(QStringLiteral("s_transparency"));
    s_transparency_->setRange(0, 100);
    s_transparency_->setTickInterval(20);
    s_transparency_->setPageStep(20);
    s_transparency_->setTickPosition(QSlider::TicksBelow);
    s_transparency_->setMinimumSize(150, 32);
    s_transparency_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    s_transparency_->setEnabled(false); // shows the value only
    connect(s_transparency_, &QSlider::valueChanged, this,
            [this] { s_transparency_stateChanged(); });
    tools->addWidget(s_transparency_);
    layout->addWidget(tools);

    countLabel_ = new QLabel(centre);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    layout->addWidget(countLabel_);

    views_ = new QStackedWidget(centre);
    table_ = new QTableView(views_);
    table_->setObjectName(QStringLiteral("table"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    sorter_ = new TableSorter(this);
    // The comparators are registered by column type. Both fall back to comparing texts when a cell
    // does not hold a number.
    sorter_->setColumnComparator(QMetaType::Int, compareIntegers);
    sorter_->setColumnComparator(QMetaType::Float, compareFloats);
    sorter_->setTableHeader(table_->horizontalHeader());
    table_->setModel(sorter_);
    table_->setItemDelegate(new NumberDelegate(table_));
    adapter_ = new ExcelAdapter(table_);
    adapter_->setPasteEnable(false);
    // Both views share one handler; the view is passed along so that it can record where the click
    // came from.
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { proteinList_mouseClicked(table_, pos); });
    views_->addWidget(table_);

    proteinList_ = new DragDropProtList(views_);
    proteinList_->setObjectName(QStringLiteral("proteinList"));
    proteinList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(proteinList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { proteinList_mouseClicked(proteinList_, pos); });
    views_->addWidget(proteinList_);
    views_->setCurrentWidget(table_);
    layout->addWidget(views_, 1);

    auto* close = new QPushButton(icon(QStringLiteral("Protein-REMOVE.ico.gif")),
                                  QStringLiteral("Close"), centre);
    close->setObjectName(QStringLiteral("Close_Button"));
    connect(close, &QPushButton::clicked, this, [this] { Close_Button_actionPerformed(); });
    layout->addWidget(close, 0, Qt::AlignHCenter);

    setCentralWidget(centre);
    buildMenus();
}

QAction* ProteinGroupDialog::addCommand(QMenu* menu, const QString& name, const QString& text,
                                        const QString& iconName,
                                        void (ProteinGroupDialog::*handler)())
{
    QAction* a = menu->addAction(icon(iconName), text);
    a->setObjectName(name);
    // Entries that need the checked state pass no handler and connect triggered themselves, as the
    // two "Show Name" entries do. The action is returned for such additions and for tool tips.
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
}

// Built twice, for the menu bar and for the popup, so the prefix keeps the object names apart:
// Menu_Color_RED and Popup_Color_RED. An entry carries no colour value, just its command text,
// which Color_Choose_actionPerformed turns into a colour.
QMenu* ProteinGroupDialog::addColourMenu(QMenu* parent, const QString& namePrefix)
{
    QMenu* colour =
        parent->addMenu(icon(QStringLiteral("Protein-COLOUR.ico.gif")), QStringLiteral("Color"));
    colour->setObjectName(namePrefix + QStringLiteral("Color"));
    colour->menuAction()->setToolTip(QStringLiteral("choose a color for the selected proteins"));
    const struct {
        const char* command;
        const char* iconName;
    } entries[] = {{"RED", "red.ico.gif"},
                   {"BLUE", "blau.gif"},
                   {"GREEN", "gruen.gif"},
                   {"BLACK", "black.ico.gif"},
                   {"Other", ""}};
    for (const auto& e : entries) {
        const QString command = QString::fromLatin1(e.command);
        QAction* a = colour->addAction(icon(QString::fromLatin1(e.iconName)), command);
        a->setObjectName(namePrefix + QStringLiteral("Color_") + command);
        a->setData(command);
        connect(a, &QAction::triggered, this,
                [this, command] { Color_Choose_actionPerformed(command); });
    }
    return colour;
}

void ProteinGroupDialog::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    addCommand(file, QStringLiteral("Menu_Load"), QStringLiteral("Load"),
               QStringLiteral("File-LOAD.ico.gif"), &ProteinGroupDialog::Menu_Load_actionPerformed);
    addCommand(file, QStringLiteral("Menu_Save"), QStringLiteral("Save"),
               QStringLiteral("File-SAVE.ico.gif"), &ProteinGroupDialog::Menu_Save_actionPerformed);
    QMenu* exports = file->addMenu(QStringLiteral("Export"));
    exports->setObjectName(QStringLiteral("Menu_Export_Menu"));
    addCommand(exports, QStringLiteral("Menu_Export_Excel"), QStringLiteral("MS-Excel (.xlsx)"), {},
               &ProteinGroupDialog::Menu_Export_Excel_actionPerformed);
    addCommand(exports, QStringLiteral("Menu_Export"), QStringLiteral("CSV-Export"), {},
               &ProteinGroupDialog::Menu_Export_actionPerformed);
    addCommand(exports, QStringLiteral("Menu_Export_FASTA"), QStringLiteral("FASTA"), {},
               &ProteinGroupDialog::Menu_Export_FASTA_actionPerformed);
    addCommand(exports, QStringLiteral("Menu_Export_Bin"), QStringLiteral("MOX-Binary"), {},
               &ProteinGroupDialog::Menu_Export_Bin_actionPerformed);
    file->addSeparator();
    addCommand(file, QStringLiteral("Menu_Delete"), QStringLiteral("Delete"),
               QStringLiteral("cancel.ico.gif"), &ProteinGroupDialog::Menu_Delete_actionPerformed);
    addCommand(file, QStringLiteral("Menu_Close"), QStringLiteral("Close"),
               QStringLiteral("Protein-REMOVE.ico.gif"),
               &ProteinGroupDialog::Close_Button_actionPerformed);

    QMenu* protein = bar->addMenu(QStringLiteral("Protein"));
    protein->setToolTipsVisible(true);
    addCommand(protein, QStringLiteral("Menu_info"), QStringLiteral("Info"),
               QStringLiteral("Protein-INFO.ico.gif"),
               &ProteinGroupDialog::Menu_info_actionPerformed)
        ->setToolTip(QStringLiteral("open the info window for the selected protein"));
    addColourMenu(protein, QStringLiteral("Menu_"));
    protein->addSeparator();
    addCommand(protein, QStringLiteral("Menu_remove"), QStringLiteral("Remove"),
               QStringLiteral("cancel.ico.gif"), &ProteinGroupDialog::Menu_remove_actionPerformed)
        ->setToolTip(QStringLiteral("remove the selected proteins from the list"));
    protein->addSeparator();
    QAction* showName =
        addCommand(protein, QStringLiteral("Menu_showname"), QStringLiteral("Show Name"), {}, {});
    showName->setCheckable(true);
    connect(showName, &QAction::triggered, this,
            [this](bool checked) { Menu_showname_actionPerformed(checked); });

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    addCommand(view, QStringLiteral("Menu_View_Normal"), QStringLiteral("Normal"), {},
               &ProteinGroupDialog::Menu_View_Normal_actionPerformed);
    addCommand(view, QStringLiteral("Menu_View_Table"), QStringLiteral("Table"), {},
               &ProteinGroupDialog::Menu_View_Table_actionPerformed);

    // The popup is created once and reused by both views. Its commands take their proteins from
    // the view recorded in clicksource_, so that has to be set before the popup opens.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("Popup_Menu"));
    popup_->setToolTipsVisible(true);
    addColourMenu(popup_, QStringLiteral("Popup_"));
    popup_->addSeparator();
    addCommand(popup_, QStringLiteral("Popup_Show"), QStringLiteral("Show"), {},
               &ProteinGroupDialog::Menu_Show_actionPerformed);
    addCommand(popup_, QStringLiteral("Popup_Hide"), QStringLiteral("Hide"), {},
               &ProteinGroupDialog::Menu_Hide_actionPerformed);
    addCommand(popup_, QStringLiteral("Popup_remove"), QStringLiteral("Remove"), {},
               &ProteinGroupDialog::Menu_remove_actionPerformed);
    popup_->addSeparator();
    QAction* popupName =
        addCommand(popup_, QStringLiteral("Popup_showname"), QStringLiteral("Show Name"), {}, {});
    popupName->setCheckable(true);
    connect(popupName, &QAction::triggered, this,
            [this](bool checked) { Menu_showname_actionPerformed(checked); });
    popup_->addSeparator();
    addCommand(popup_, QStringLiteral("Popup_info"), QStringLiteral("Info"), {},
               &ProteinGroupDialog::Menu_info_actionPerformed);
}

// ---- the group shown

ProteinGroupElementPtr ProteinGroupDialog::selectedGroup() const
{
    // Gives the group commands may work on, or null unless the set still exists and its entry at
    // the combo box's row is the group shown. While the set and the window disagree, for instance
    // just after a group was removed, commands thus do nothing instead of changing the wrong
    // group.
    const ProteinGroup* set = groups();
    if (!set || !shown_)
        return nullptr;
    const int index = groupList_->currentIndex();
    if (index < 0 || index >= set->size() || set->get(index) != shown_)
        return nullptr;
    return shown_;
}

void ProteinGroupDialog::selectIndex(int index)
{
    // The former value is put back rather than false, so a call made inside a guarded section does
    // not end the guard early.
    const bool was = restoring_;
    restoring_ = true;
    groupList_->setCurrentIndex(index);
    restoring_ = was;
}

void ProteinGroupDialog::showGroup(const ProteinGroupElementPtr& g)
{
    // The old model has to outlive the switch: the sorter and the list still point to it until
    // they get the new one, so it is deleted at the very end. A null g leaves the window without a
    // model. The combo row, the count and the colour button are not touched here; callers bring
    // them up to date with selectIndex and refreshDialog.
    CombiListTableModel* old = tableModel_;
    QItemSelectionModel* oldSelection = proteinList_->selectionModel();
    shown_ = g;
    tableModel_ = g ? new CombiListTableModel(g.get(), this) : nullptr;
    if (tableModel_) // members removed or added here or in another window
        connect(tableModel_, &QAbstractItemModel::modelReset, this, [this] { showMembers(); });
    sorter_->setTableModel(tableModel_);
    proteinList_->setModel(tableModel_);
    proteinList_->setModelColumn(1); // short names
    // Setting a model gives a Qt view a new selection model and does not delete the old one, which
    // would pile up with each change of group. The table needs no such step because its model
    // stays sorter_.
    if (oldSelection && oldSelection != proteinList_->selectionModel())
        oldSelection->deleteLater();
    delete old;
}

void ProteinGroupDialog::groupsChanged()
{
    restoring_ = true;
    ProteinGroup* set = groups();
    // A group is followed by identity, not by row. If the group at row 3 is shown and row 1 is
    // removed, indexOf gives 2; the combo box moves there and the views, with their selection,
    // stay as they are.
    const int index = set && shown_ ? set->indexOf(shown_) : -1;
    if (index >= 0) {
        groupList_->setCurrentIndex(index);
        restoring_ = false;
        return;
    }
    // the group shown has left the set (deleted here or in another window)
    if (set && !set->isEmpty()) {
        groupList_->setCurrentIndex(0);
        showGroup(set->get(0));
    } else {
        groupList_->setCurrentIndex(-1);
        showGroup(nullptr);
    }
    // The guard has to be down again before this function returns, or the user's next choice in
    // the combo box would be ignored.
    restoring_ = false;
    refreshDialog();
}

void ProteinGroupDialog::refreshDialog()
{
    // Brings all controls in line with the set and the shown group; it may be called at any time,
    // also when nothing has changed. With no set or an empty one, the views are emptied and the
    // count becomes 0.
    ProteinGroup* set = groups();
    if (!set || set->isEmpty()) {
        if (shown_)
            showGroup(nullptr);
        showMembers();
        return;
    }
    // bring the combo box and the views back to a group of the set
    int index = groupList_->currentIndex();
    if (shown_ && set->indexOf(shown_) >= 0) {
        index = set->indexOf(shown_);
    } else {
        // The set is not empty here, so the bounds are valid. A row of -1 becomes 0, and row 5 in
        // a set of three groups becomes 2.
        index = std::clamp(index, 0, set->size() - 1);
        showGroup(set->get(index));
    }
    if (groupList_->currentIndex() != index)
        selectIndex(index);
    const ProteinGroupElementPtr g = shown_;
    // a change that did not notify the views is taken in now
    bool current = tableModel_->rowCount() == g->size();
    // Rows are compared with the group's members by identity and in order, so a replaced or moved
    // member is noticed even when the size is the same. The model is told of a change only on a
    // difference, which spares the views needless work whenever the window is activated.
    for (int i = 0; current && i < g->size(); ++i)
        current = tableModel_->proteinAt(i) == g->get(i);
    if (!current)
        tableModel_->tableChanged(TableModelEvent{g.get()});

    // A group without a colour of its own shows as black.
    showButtonColour(g->getColor() ? g->getColor() : std::optional<ArgbColor>(argb(0, 0, 0)));
    // A transparency of 0.5 sets the slider to 50. If that changes its value,
    // s_transparency_stateChanged runs and stores the value in the selected group, so the row and
    // shown_ must already be those of g; otherwise another group could receive it.
    s_transparency_->setValue(int(g->getTransparency() * 100));
    showMembers();
}

void ProteinGroupDialog::showMembers()
{
    const ProteinGroupElementPtr& g = shown_;
    countLabel_->setText(QString::number(g ? g->size() : 0) + QStringLiteral(" Proteins:"));
    // The box is checked when the group and all its members are visible, so one hidden member
    // clears it. An empty visible group counts as wholly visible, and no group at all as not
    // visible.
    bool all = g && g->isVisible();
    for (int i = 0; all && i < g->size(); ++i)
        all = g->get(i)->isVisible();
    c_visible_->setChecked(all);
}

void ProteinGroupDialog::showButtonColour(std::optional<ArgbColor> colour)
{
    if (!colour) {
        b_color_->setStyleSheet({});
        return;
    }
    const QColor c = QColor::fromRgba(*colour);
    // Black is the one background that gets white text; other colours, dark ones included, keep
    // black text.
    const bool black = c.red() == 0 && c.green() == 0 && c.blue() == 0;
    b_color_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                                .arg(c.name(QColor::HexRgb),
                                     black ? QStringLiteral("white") : QStringLiteral("black")));
}

QList<ProteinPtr> ProteinGroupDialog::selectedProteins() const
{
    QList<ProteinPtr> out;
    const ProteinGroupElementPtr g = selectedGroup();
    // Until a view has been chosen, by its context menu or by the View menu, there is no selection
    // to work on and the result is empty.
    if (!g || !tableModel_ || clicksource_ == ClickSource::None)
        return out;
    QList<int> rows; // rows of the table model, which holds the group's order
    if (clicksource_ == ClickSource::Table) {
        // The table's row numbers follow its current sorting, so the sorter translates them into
        // model rows. The list shows the model directly and needs no translation.
        for (const QModelIndex& i : table_->selectionModel()->selectedRows())
            rows.append(sorter_->modelIndex(i.row()));
    } else {
        for (const QModelIndex& i : proteinList_->selectionModel()->selectedIndexes())
            rows.append(i.row());
    }
    // Sorting puts the result in the group's order whatever the order of clicking, and unique
    // drops repeats: rows 4, 1, 4 become 1, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        const ProteinPtr p = tableModel_->proteinAt(row);
        // the rows show the group as it was at its last change; a member that has gone since
        // is left out
        if (p && ((row < g->size() && g->get(row) == p) || g->contains(p)))
            out.append(p);
    }
    return out;
}

// ---- controls

void ProteinGroupDialog::groupList_actionPerformed()
{
    const ProteinGroup* set = groups();
    const int index = groupList_->currentIndex();
    if (!set || index < 0 || index >= set->size())
        return;
    // Choosing the group already on display keeps its model and so its selection; the controls are
    // refreshed in either case.
    if (set->get(index) != shown_)
        showGroup(set->get(index));
    refreshDialog();
}

void ProteinGroupDialog::proteinList_mouseClicked(QAbstractItemView* source, const QPoint& pos)
{
    // A click with a modifier key held opens no menu and leaves clicksource_ as it was.
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier)
        return;
    if (source == table_)
        clicksource_ = ClickSource::Table;
    else if (source == proteinList_)
        clicksource_ = ClickSource::List;
    else
        return;
    popup_->popup(source->viewport()->mapToGlobal(pos));
}

void ProteinGroupDialog::c_visible_actionPerformed()
{
    const ProteinGroupElementPtr g = selectedGroup();
    if (!g)
        return;
    const bool visible = c_visible_->isChecked();
    // The flag is set on the group and on its members because updateVisibleProteins requires both.
    // A member that also belongs to another group changes there too, since the groups refer to the
    // same protein.
    g->setVisible(visible);
    for (const ProteinPtr& p : g->proteins())
        p->setVisible(visible);
    updateVisibleProteins();
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::b_color_actionPerformed()
{
    const ProteinGroupElementPtr g = selectedGroup();
    const QColor initial =
        g && g->getColor() ? QColor::fromRgba(*g->getColor()) : QColor(Qt::black);
    const std::optional<ArgbColor> colour =
        toArgb(prompter().chooseColor(this, QStringLiteral("Spot color"), initial));
    // a cancelled chooser changes no colour; the group may have gone while it was open
    if (!colour || !selectedGroup())
        return;
    showButtonColour(colour);
    // The colour becomes the group's own and replaces any colour a member had been given singly.
    g->setColor(colour);
    for (const ProteinPtr& p : g->proteins())
        p->color = colour;
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::s_transparency_stateChanged()
{
    // Also runs when refreshDialog moves the slider. Without a selected group the value is
    // dropped; otherwise a position of 50 is stored as 0.5.
    const ProteinGroupElementPtr g = selectedGroup();
    if (!g)
        return;
    g->setTransparency(float(s_transparency_->value()) / 100.0f);
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::Color_Choose_actionPerformed(const QString& command)
{
    if (clicksource_ == ClickSource::None)
        return;
    // A command without a named colour, as "Other" is meant to be, opens the chooser.
    std::optional<ArgbColor> colour = namedProteinColour(command);
    if (!colour)
        colour = toArgb(prompter().chooseColor(this, QStringLiteral("Select Color"), Qt::black));
    if (!colour)
        return; // a cancelled chooser changes no colour
    // The selection is read after the chooser has closed, so proteins that left the group in the
    // meantime are not coloured. The group's own colour stays unchanged.
    for (const ProteinPtr& p : selectedProteins())
        p->color = colour;
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::Menu_info_actionPerformed()
{
    const QList<ProteinPtr> selected = selectedProteins();
    if (selected.isEmpty() || !master_)
        return;
    // With several proteins selected, the first in the group's order is shown, not the first one
    // clicked. The window deletes itself when closed.
    const ProteinPtr& p = selected.first();
    auto* info = new ProteinInfoDialog(master_->getFrame(), p->getShortName(), false, p);
    info->setAttribute(Qt::WA_DeleteOnClose);
    master_->addDialog(info);
}

void ProteinGroupDialog::Menu_showname_actionPerformed(bool checked)
{
    if (clicksource_ == ClickSource::None)
        return;
    for (const ProteinPtr& p : selectedProteins())
        p->paintText(checked);
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::setProteinsVisible(bool visible)
{
    if (clicksource_ == ClickSource::None)
        return;
    // Only the proteins' own flags change, not the group's. A protein shown here while its group
    // is hidden reaches the gel only if some visible group also holds it.
    for (const ProteinPtr& p : selectedProteins())
        p->setVisible(visible);
    updateVisibleProteins();
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::Menu_Show_actionPerformed()
{
    setProteinsVisible(true);
}

void ProteinGroupDialog::Menu_Hide_actionPerformed()
{
    setProteinsVisible(false);
}

void ProteinGroupDialog::Menu_remove_actionPerformed()
{
    const ProteinGroupElementPtr g = selectedGroup();
    const QList<ProteinPtr> selected = selectedProteins();
    if (!g || selected.isEmpty())
        return;
    // The positions of the rows' proteins in the group; a protein that the group holds twice
    // goes from the position its row shows.
    QList<int> rows;
    if (clicksource_ == ClickSource::Table) {
        for (const QModelIndex& i : table_->selectionModel()->selectedRows())
            rows.append(sorter_->modelIndex(i.row()));
    } else {
        for (const QModelIndex& i : proteinList_->selectionModel()->selectedIndexes())
            rows.append(i.row());
    }
    QList<int> positions;
    for (int row : rows) {
        const ProteinPtr p = tableModel_->proteinAt(row);
        if (!p)
            continue;
        // The row is used as the position while it still holds the same protein. If a protein
        // stands at 0 and 4 and row 4 is selected, position 4 goes, whereas indexOf alone would
        // find 0. A row that no longer matches falls back to indexOf, and a protein that has left
        // the group gives -1 and is skipped.
        const int at = row < g->size() && g->get(row) == p ? row : g->indexOf(p);
        if (at >= 0)
            positions.append(at);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Removal runs from the highest position down so that the remaining positions stay valid. For
    // 1 and 3, taking out 1 first would move the protein at 3 to 2, and the next call would hit
    // its neighbour.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        g->removeAt(*it);
    if (master_)
        master_->gelRepaint();
    g->update();
}

void ProteinGroupDialog::Menu_View_Table_actionPerformed()
{
    if (tableModel_ && shown_)
        tableModel_->tableChanged(TableModelEvent{shown_.get()});
    views_->setCurrentWidget(table_);
    // Commands from the menu bar now use the selection of the view just brought up, without a
    // context click first.
    clicksource_ = ClickSource::Table;
}

void ProteinGroupDialog::Menu_View_Normal_actionPerformed()
{
    if (tableModel_ && shown_)
        tableModel_->tableChanged(TableModelEvent{shown_.get()});
    views_->setCurrentWidget(proteinList_);
    clicksource_ = ClickSource::List;
}

void ProteinGroupDialog::updateVisibleProteins()
{
    // Rebuilds the master's visible list from the whole set, not just from the shown group. A
    // protein is listed if its own flag is set and at least one visible group holds it: hidden
    // group A and visible group B sharing a protein still plot it through B.
    const ProteinGroup* set = groups();
    if (!set || !master_)
        return;
    QList<ProteinPtr> visible;
    // Proteins are told apart by address, so one held by several visible groups is listed once.
    QSet<const Protein*> seen;
    for (const ProteinGroupElementPtr& g : set->groups()) {
        if (!g || !g->isVisible())
            continue;
        for (const ProteinPtr& p : g->proteins())
            if (p && p->isVisible() && !seen.contains(p.get())) {
                seen.insert(p.get());
                visible.append(p);
            }
    }
    // Groups were gathered one after another, so the joined list has to be put into the order of
    // ProteinLess; equal proteins keep the order in which they were found.
    std::stable_sort(visible.begin(), visible.end(), ProteinLess{});
    CombiList& plotted = master_->getVisibleProteins();
    // The master's own list is refilled in place, and update comes last, when the contents are
    // complete.
    plotted.clearList();
    if (!visible.isEmpty())
        plotted.addAll(visible);
    plotted.update();
}

void ProteinGroupDialog::Menu_Delete_actionPerformed()
{
    ProteinGroup* set = groups();
    const ProteinGroupElementPtr g = selectedGroup();
    if (!set || !g)
        return;
    // The full list is recognised by its name or by being the very object the master holds. The
    // upcast makes both pointers CombiList pointers, so the comparison is one of identity.
    if (g->getGroupName() == AllProteinsName ||
        (master_ && static_cast<CombiList*>(g.get()) == &master_->getAllProteins())) {
        prompter().message(this, QStringLiteral("Can not delete this group !"),
                           QStringLiteral("Info"), Prompter::Kind::Information);
        return;
    }
    // Members of a hidden group may carry a cleared flag that would outlast the group. Those not
    // in the set's protein plot get their flag back, so that another group holding them can plot
    // them again.
    if (!g->isVisible()) {
        QSet<const Protein*> plotted;
        for (const ProteinPtr& p : set->getProteinPlot()->proteins())
            plotted.insert(p.get());
        for (const ProteinPtr& p : g->proteins())
            if (!plotted.contains(p.get()))
                p->setVisible(true);
    }
    updateVisibleProteins();
    set->removeAt(set->indexOf(g));
    set->update(); // every window over the set takes the change in
    if (master_)
        master_->gelRepaint();
    if (!set->isEmpty()) {
        selectIndex(0);
        // The set's update may already have led groupsChanged to show the first group; testing for
        // that avoids building its model twice.
        if (shown_ != set->get(0))
            showGroup(set->get(0));
        refreshDialog();
    } else {
        // With no group left there is nothing to display, so the window closes itself.
        release();
    }
}

void ProteinGroupDialog::Close_Button_actionPerformed()
{
    release();
}

void ProteinGroupDialog::release()
{
    // Several paths lead here: the Close button and menu entry, the close box, and deleting the
    // last group. The flag makes a second call do nothing, so the master is told once and one
    // deletion is scheduled.
    if (released_)
        return;
    released_ = true;
    if (master_)
        master_->removeDialog(this);
    hide();
    // Deletion waits for the event loop because this runs inside the window's own handlers, which
    // still have to return through the object.
    deleteLater();
}

void ProteinGroupDialog::Menu_mark_actionPerformed()
{
    // Marks the selected proteins and leaves the flags of the others alone, so marks from earlier
    // calls add up.
    for (const ProteinPtr& p : selectedProteins())
        p->isMarked = true;
    if (master_)
        master_->gelRepaint();
}

void ProteinGroupDialog::Menu_unmark_actionPerformed()
{
    for (const ProteinPtr& p : selectedProteins())
        p->isMarked = false;
    if (master_)
        master_->gelRepaint();
}

// ---- the File menu

void ProteinGroupDialog::Menu_Save_actionPerformed()
{
    if (const ProteinGroupElementPtr g = selectedGroup())
        saveGroupFile(this, *g);
}

void ProteinGroupDialog::Menu_Load_actionPerformed()
{
    ProteinGroup* set = groups();
    if (!set)
        return;
    const ProteinGroupElementPtr g =
        loadGroupFile(this, *set, master_ ? &master_->getAllProteins() : nullptr);
    if (!g || set->indexOf(g) < 0)
        return;
    selectIndex(set->indexOf(g));
    showGroup(g);
    refreshDialog();
}

void ProteinGroupDialog::Menu_Export_actionPerformed()
{
    if (const ProteinGroupElementPtr g = selectedGroup())
        exportGroupTable(this, *g);
}

void ProteinGroupDialog::Menu_Export_FASTA_actionPerformed()
{
    // The FASTA and Excel exports are handed the master and do nothing without one; the CSV and
    // binary exports need just the group.
    if (const ProteinGroupElementPtr g = selectedGroup(); g && master_)
        exportGroupFasta(this, *master_, *g);
}

void ProteinGroupDialog::Menu_Export_Excel_actionPerformed()
{
    if (const ProteinGroupElementPtr g = selectedGroup(); g && master_)
        exportGroupExcel(this, *master_, *g);
}

void ProteinGroupDialog::Menu_Export_Bin_actionPerformed()
{
    if (const ProteinGroupElementPtr g = selectedGroup())
        exportGroupBinary(this, *g);
}

// ---- window events

void ProteinGroupDialog::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Takes in changes to the set or group that happened while the window was hidden.
    refreshDialog();
}

void ProteinGroupDialog::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation too, so the window refreshes just when it has become
    // the active one. This picks up changes made elsewhere that sent no notification.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshDialog();
}

void ProteinGroupDialog::closeEvent(QCloseEvent* event)
{
    // the close box hides the window; nothing can reach it again, so it goes as Close does
    event->accept();
    // release hides the window and schedules its deletion, so a closed window does not linger in
    // memory or stay registered with the master.
    release();
}

} // namespace spotrix
