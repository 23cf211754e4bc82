#include "expgel/ArrayDataImportDialog.h"

#include "gui/ExcelAdapter.h"
#include "gui/GuiProgress.h"
#include "gui/Prompter.h"
#include "model/CombiList.h"
#include "model/GUIMaster.h"
#include "model/GuiDelivery.h"
#include "model/Workers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace spotrix {

namespace {

// Starts with one blank row, so that there is a cell to select before anything is pasted.
QStandardItemModel* newTable(QObject* parent)
{
    auto* m = new QStandardItemModel(1, 2, parent);
    m->setHorizontalHeaderLabels({"ID", "Signal"});
    m->setItem(0, 0, new QStandardItem(QString()));
    m->setItem(0, 1, new QStandardItem(QString()));
    return m;
}

QString rowsText(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
}

// Copies the cell texts into plain values, so the worker never touches the model. A missing item
// reads as an empty text and blank rows are kept, so list index and table row stay equal, which
// the row number in the error message relies on.
QList<ArrayRow> rowsOf(const QStandardItemModel& m)
{
    QList<ArrayRow> rows;
    const auto text = [&m](int r, int c) {
        const QStandardItem* item = m.item(r, c);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < m.rowCount(); ++r)
        rows.append({text(r, 0), text(r, 1)});
    return rows;
}

} // namespace

ArrayDataImportDialog::ArrayDataImportDialog(GUIMaster& master, const QString& title, bool modal)
    : QDialog(master.getFrame()), master_(master), items_{Experiment1, Experiment2},
      cb_experiment_(new QComboBox(this)), jTable1_(new QTableView(this)), popup_(new QMenu(this)),
      b_ok_(new QPushButton(QStringLiteral("OK"), this)),
      stop_(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("ArrayDataImportDialog"));
    setWindowTitle(title);
    setModal(modal);
    cb_experiment_->setObjectName(QStringLiteral("cb_experiment"));
    cb_experiment_->addItems(items_);
    jTable1_->setObjectName(QStringLiteral("arrayTable"));
    b_ok_->setObjectName(QStringLiteral("b_ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("jButton2"));

    // The menu actions look up excel_ when they are triggered, because the adapter is replaced at
    // each change of experiment.
    popup_->addAction(QStringLiteral("Copy"), this, [this] {
        if (excel_)
            excel_->actionPerformed("Copy");
    });
    popup_->addAction(QStringLiteral("Paste"), this, [this] {
        if (excel_)
            excel_->actionPerformed("Paste");
    });
    jTable1_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport must do the
    // mapping.
    connect(jTable1_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_->popup(jTable1_->viewport()->mapToGlobal(pos)); });
    connect(cb_experiment_, &QComboBox::activated, this,
            [this] { cb_experiment_actionPerformed(); });
    connect(b_ok_, &QPushButton::clicked, this, [this] { jButton1_actionPerformed(); });
    connect(cancel, &QPushButton::clicked, this, [this] { jButton2_actionPerformed(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cb_experiment_);
    layout->addWidget(new QLabel(QStringLiteral("Paste your data here:"), this));
    layout->addWidget(jTable1_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b_ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The activated signal fires only for a user's choice, so the first table is shown by hand.
    // Table 1 therefore exists from the start, table 2 only once it has been chosen.
    cb_experiment_actionPerformed();
    adjustSize();
}

ArrayDataImportDialog::~ArrayDataImportDialog()
{
    // Set before the members are destroyed: matching polls this flag once per row, so the join
    // that follows waits for little more than the current row.
    stop_->store(true);
}

QStandardItemModel* ArrayDataImportDialog::experimentModel(int experiment) const
{
    return experiment == 1 ? model1_ : model2_;
}

void ArrayDataImportDialog::cb_experiment_actionPerformed()
{
    // A reference to the member pointer, so that a newly made table is stored in model1_ or
    // model2_ itself.
    QStandardItemModel*& model = cb_experiment_->currentText() == Experiment1 ? model1_ : model2_;
    if (!model)
        model = newTable(this);
    jTable1_->setModel(model);
    // a fresh clipboard adapter for the table now shown, pasting on
    delete excel_;
    excel_ = new ExcelAdapter(jTable1_);
    excel_->setPasteEnable(true);
}

void ArrayDataImportDialog::jButton1_actionPerformed()
{
    // worker_ stays set until finishImport has run, so a second start in the meantime does
    // nothing.
    if (worker_)
        return;
    struct Table {
        QString key;
        QList<ArrayRow> rows;
    };
    std::vector<Table> tables;
    if (model1_)
        tables.push_back({Experiment1, rowsOf(*model1_)});
    if (model2_)
        tables.push_back({Experiment2, rowsOf(*model2_)});
    int total = 0;
    for (const Table& t : tables)
        total += int(t.rows.size());

    setCursor(Qt::WaitCursor);
    b_ok_->setEnabled(false);
    stop_->store(false);
    // One scale covers both tables. With 30 and 20 rows the maximum is 49: the second table starts
    // at offset 30 and its last row, 19, reports 49. The lower bound of 0 covers tables without
    // rows.
    monitor_ = std::make_unique<GuiProgressMonitor>(this, QStringLiteral("Importing data..."),
                                                    QString(), 0, std::max(0, total - 1));
    std::vector<ArrayMatchTarget> targets = arrayMatchTargets(master_.getAllProteins().proteins());

    QPointer<ArrayDataImportDialog> self(this);
    // A raw pointer is enough here: both finishImport and the destructor get rid of the worker
    // before the monitor.
    GuiProgressMonitor* monitor = monitor_.get();
    worker_ = std::make_unique<WorkerThread>(
        QStringLiteral("array-data import"),
        [self, monitor, stop = stop_, tables = std::move(tables), targets = std::move(targets)] {
            std::vector<ArrayMatchResult> results;
            int offset = 0;
            const auto cancelled = [monitor, stop] {
                return stop->load() || monitor->isCanceled();
            };
            // matchArrayRows takes the targets by value, so the proteins it removes while matching
            // one table are still there for the next.
            for (const Table& t : tables) {
                // each experiment matches against the whole list: a protein takes one value per
                // experiment
                results.push_back(matchArrayRows(
                    t.key, t.rows, targets,
                    [monitor, offset](int row) { monitor->setProgress(offset + row); }, cancelled));
                offset += int(t.rows.size());
            }
            postToGui(self, [results = std::move(results)](ArrayDataImportDialog& d) mutable {
                d.finishImport(std::move(results));
            });
        });
}

void ArrayDataImportDialog::finishImport(std::vector<ArrayMatchResult> results)
{
    worker_.reset();
    if (monitor_)
        monitor_->close();
    monitor_.reset();
    unsetCursor();
    b_ok_->setEnabled(true);

    bool cancelled = false;
    for (const ArrayMatchResult& r : results)
        cancelled = cancelled || r.cancelled;
    if (cancelled) {
        // a cancelled import stores nothing at all
        emit importFinished();
        return;
    }
    bool refused = false;
    QStringList report;
    for (const ArrayMatchResult& r : results) {
        if (r.badRow) {
            refused = true;
            report.append(QStringLiteral("%1, row %2: \"%3\" is not a number. Nothing of that "
                                         "experiment was imported.")
                              .arg(r.key)
                              .arg(*r.badRow + 1)
                              .arg(r.badText));
            continue;
        }
        for (const ArraySignal& s : r.values)
            s.protein->setSignal(s.key, s.value);
        report.append(r.key + QStringLiteral(": ") + rowsText(int(r.values.size())) +
                      QStringLiteral(" matched a protein, ") + rowsText(r.unmatched) +
                      QStringLiteral(" did not."));
    }
    master_.gelRepaint();
    prompter().message(this, report.join(QStringLiteral("\n")),
                       refused ? windowTitle() : QStringLiteral("Info"),
                       refused ? Prompter::Kind::Error : Prompter::Kind::Information);
    // a refused table stays for the user to mend
    if (!refused)
        hide();
    emit importFinished();
}

void ArrayDataImportDialog::jButton2_actionPerformed()
{
    // Leaves stop_ alone, so an import in progress carries on behind the hidden dialog.
    hide();
}

} // namespace spotrix
