/*
 * Builds an editable four-column table of amino-acid names, masses, pK values and residue types,
 * and installs the edited values in IEPMWCalculator. The constructor fills the table from the
 * calculator's current rows. Edits set updated_, and okApply, which serves both OK and Apply,
 * returns at once without it. An accepted table goes back as text cells, after which a
 * recalculation is started with a progress monitor. Type names and numeric codes are converted
 * through the position of the name in type(), in both directions.
 */
#include "dialogs/pKsMWSettings.h"

#include "gui/GuiProgress.h"
#include "gui/Prompter.h"
#include "model/GUIMaster.h"
#include "model/NumberText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace spotrix {

namespace {

/// Edits the "Type" column through a combo box of the type names.
class TypeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(pKsMWSettings::type());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // findText gives -1 for a text that is not in the list; raising it to 0 selects "None", so
        // the editor opens with a valid choice.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

} // namespace

const QStringList& pKsMWSettings::aa()
{
    // Row r here must describe row r of IEPMWCalculator::getpKsMW(): fill pairs the two by index
    // alone, and the cells go back in the same order.
    static const QStringList names{
        "Alanin",    "Cystein", "Aspartat", "Glutamat",  "Phenylalanin", "Glycin", "Histidin",
        "Isoleucin", "Lysin",   "Leucin",   "Methionin", "Asparagin",    "Prolin", "Glutamin",
        "Arginin",   "Serin",   "Threonin", "Valin",     "Tryptophan",   "Tyrosin"};
    return names;
}

const QStringList& pKsMWSettings::type()
{
    // The position is the type code: None 0, Acid 1, Alkaline 2. Reordering the names would change
    // what existing codes mean.
    static const QStringList names{"None", "Acid", "Alkaline"};
    return names;
}

pKsMWSettings::pKsMWSettings(GUIMaster* m) : master(m)
{
    table_ = new QTableWidget(Rows, 4, this);
    table_->setHorizontalHeaderLabels({"Aminoacid", "MW", "pKs", "Type"});
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The view does not take ownership of a delegate, so the table is made its parent.
    table_->setItemDelegateForColumn(3, new TypeDelegate(table_));
    fill();
    // Connected only after fill(), because setItem also raises itemChanged and would mark an
    // untouched table as edited.
    connect(table_, &QTableWidget::itemChanged, this, [this] { updated_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
}

void pKsMWSettings::fill()
{
    const std::vector<AminoAcidRow> rows = IEPMWCalculator::getpKsMW();
    for (int r = 0; r < Rows; ++r) {
        auto* name = new QTableWidgetItem(aa().at(r));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        table_->setItem(r, 0, name);
        const AminoAcidRow& row = rows.at(std::size_t(r));
        table_->setItem(r, 1, new QTableWidgetItem(numtext::floatText(row[0])));
        table_->setItem(r, 2, new QTableWidgetItem(numtext::floatText(row[1])));
        const int t = int(row[2]);
        // A code outside the list falls back to "None": 2 shows "Alkaline", 7 shows "None".
        table_->setItem(r, 3, new QTableWidgetItem(type().value(t, type().at(0))));
    }
}

std::vector<AminoAcidCells> pKsMWSettings::getTableContent() const
{
    std::vector<AminoAcidCells> cells(Rows);
    for (int r = 0; r < Rows; ++r) {
        const auto text = [this, r](int c) {
            const QTableWidgetItem* item = table_->item(r, c);
            return item ? item->text() : QString();
        };
        // Turns the name back into its code, so "Acid" becomes "1"; an unknown or missing text
        // becomes "0".
        const int t = type().indexOf(text(3));
        cells[std::size_t(r)] = {text(1), text(2), QString::number(t < 0 ? 0 : t)};
    }
    return cells;
}

void pKsMWSettings::okApply()
{
    if (!updated_)
        return;
    QWidget* parent = master ? master->getFrame() : nullptr;
    // one recalculation at a time: the table is not replaced under a running one
    if (IEPMWCalculator::isRecalculating()) {
        prompter().message(parent ? parent : this, BusyText, QStringLiteral("Error"),
                           Prompter::Kind::Error);
        return;
    }
    // The cells are passed as raw text and setpKsMW decides whether they are valid; on false no
    // recalculation starts.
    if (!IEPMWCalculator::setpKsMW(getTableContent())) {
        prompter().message(parent ? parent : this, BadCellText, QStringLiteral("Error"),
                           Prompter::Kind::Error);
        return;
    }
    // Without a master the new values are already installed, but there are no proteins to
    // recalculate.
    if (!master)
        return;
    auto monitor = std::make_shared<GuiProgressMonitor>(parent, ProgressText, QString(), 0, 100);
    IEPMWCalculator calculator(master, monitor);
    calculator.start(this);
}

} // namespace spotrix
