#include "expgel/SpotPanel.h"

#include "expgel/RegressionBean.h"
#include "gui/ExcelAdapter.h"
#include "gui/TableSorter.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace spotrix {

namespace {

// The order must match the cells appended in rebuildTable, and the number of titles must equal
// ColumnCount.
const QStringList Headers{"ID",           "X-coordinate", "pI pred.",         "pI pred. advanced",
                          "Y-coordinate", "MW pred.",     "MW pred. advanced"};

QStandardItem* cell(const QVariant& v)
{
    auto* item = new QStandardItem;
    // The variant keeps its type, so numbers reach the sorter as numbers and not as text.
    item->setData(v, Qt::DisplayRole);
    item->setEditable(false);
    return item;
}

} // namespace

SpotPanel::SpotPanel(RegressionBean& bean, QWidget* parent)
    : QWidget(parent), regBean_(bean), jTable1_(new QTableView(this)),
      excel_(new ExcelAdapter(jTable1_))
{
    setObjectName(QStringLiteral("SpotPanel"));
    jTable1_->setObjectName(QStringLiteral("spotTable"));
    excel_->setPasteEnable(false);
    // every header readable in full, with its sort arrow; the few landmark rows cost nothing
    jTable1_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(jTable1_);
    rebuildTable();
    connect(&regBean_, &RegressionBean::landmarksChanged, this, [this] { rebuildTable(); });
}

SpotPanel::~SpotPanel() = default;

void SpotPanel::rebuildTable()
{
    auto* model = new QStandardItemModel(0, ColumnCount, this);
    model->setHorizontalHeaderLabels(Headers);
    for (const Spot& s : regBean_.getLandmarks()) {
        if (!s.protein)
            continue;
        const Protein& p = *s.protein;
        // Exactly 0.5 counts as mature; below it the advanced columns repeat the values of the
        // whole sequence.
        const bool mature = p.getCleavageProbability() >= 0.5f;
        model->appendRow({cell(p.getShortName()), cell(s.x), cell(p.getIEP()),
                          cell(mature ? p.getCleavedIEP() : p.getIEP()), cell(s.y),
                          cell(p.getMass()), cell(mature ? p.getCleavedMW() : p.getMass())});
    }
    // the sorter keeps the user's sort keys across rebuilds
    if (!sorter_) {
        sorter_ = new TableSorter(model, jTable1_->horizontalHeader(), this);
        jTable1_->setModel(sorter_);
    } else {
        sorter_->setTableModel(model);
    }
    // The old model goes only after the sorter has received the new one, which still needs a live
    // source until then.
    if (model_)
        model_->deleteLater();
    model_ = model;
}

void SpotPanel::showEvent(QShowEvent* event)
{
    rebuildTable();
    QWidget::showEvent(event);
}

} // namespace spotrix
