#include "expgel/SpotImportDialog.h"

#include "expgel/ProteinMatching.h"
#include "expgel/RegressionBean.h"
#include "gui/ExcelAdapter.h"
#include "gui/Prompter.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/NumberText.h"
#include "model/ProteinGroupElement.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace spotrix {

namespace {

/// A decimal with a point, blanks around it allowed, rounded half up to a pixel.
std::optional<int> pixelOf(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Adding 0.5 before floor sends halves upwards on both sides of zero: 2.5 becomes 3 and -2.5
    // becomes -2.
    return numtext::toInt(std::floor(v + 0.5));
}

/// Shows the wait cursor on a widget for as long as it lives.
class WaitCursor {
public:
    explicit WaitCursor(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
    // Runs on every way out of the scope, early returns included; the widget must outlive this
    // object.
    ~WaitCursor() { w_->unsetCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QWidget* w_;
};

} // namespace

SpotImportDialog::SpotImportDialog(QWidget* parent, const CombiList& allProteins,
                                   RegressionBean& bean, ProteinGroupElement& landmarks)
    : QDialog(parent), allProteins_(allProteins), regBean_(bean), landmarks_(landmarks),
      jTable1_(new QTableView(this)), model_(new QStandardItemModel(1, 3, this)),
      excel_(new ExcelAdapter(jTable1_)), popup_(new QMenu(this))
{
    setObjectName(QStringLiteral("SpotImportDialog"));
    setWindowTitle(QStringLiteral("Spot-Import"));
    setModal(true);
    model_->setHorizontalHeaderLabels({"ID", "X-Coordinate", "Y-Coordinate"});
    for (int c = 0; c < 3; ++c)
        model_->setItem(0, c, new QStandardItem(QString()));
    jTable1_->setObjectName(QStringLiteral("spotImportTable"));
    jTable1_->setModel(model_);
    excel_->setPasteEnable(true);

    popup_->addAction(QStringLiteral("Copy"), this, [this] { excel_->actionPerformed("Copy"); });
    popup_->addAction(QStringLiteral("Paste"), this, [this] { excel_->actionPerformed("Paste"); });
    jTable1_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, hence the mapping through
    // viewport().
    connect(jTable1_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_->popup(jTable1_->viewport()->mapToGlobal(pos)); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, [this] { jButton1_actionPerformed(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(jTable1_);
    layout->addLayout(buttons);
    resize(420, 320);
}

SpotImportDialog::~SpotImportDialog() = default;

void SpotImportDialog::jButton1_actionPerformed()
{
    const WaitCursor wait(this);
    QList<Spot> spots = regBean_.getLandmarks();
    const qsizetype before = spots.size();
    const auto text = [this](int row, int column) {
        const QStandardItem* item = model_->item(row, column);
        return item ? item->text() : QString();
    };
    for (int i = 0; i < model_->rowCount(); ++i) {
        const QString id = text(i, 0);
        const std::optional<int> x = pixelOf(text(i, 1));
        const std::optional<int> y = pixelOf(text(i, 2));
        if (!x || !y) {
            // keep what the rows before gave, and say where the import stopped
            if (spots.size() > before)
                regBean_.setLandmarks(spots);
            if (parentWidget())
                parentWidget()->update();
            prompter().message(this,
                               QStringLiteral("Row %1 has no valid coordinates; the import "
                                              "stopped there.")
                                   .arg(i + 1),
                               QStringLiteral("Spot-Import"), Prompter::Kind::Error);
            return;
        }
        int hits = 0;
        for (const ProteinPtr& p : allProteins_) {
            if (!p || !identifierNames(id, *p,
                                       {IdField::LocusTag, IdField::Accession, IdField::ShortName,
                                        IdField::Name}))
                continue;
            spots.append(Spot{*x, *y, p});
            // one membership per spot, as a spot placed with the mouse gives: deleting one of
            // a protein's spots then leaves it in the group for the others
            landmarks_.add(p);
            ++hits;
        }
        if (hits > 1)
            consoleLine(QStringLiteral("Manny hits for:") + QString::number(hits) +
                        QLatin1Char('\t') + id);
        else if (hits == 0)
            consoleLine(QStringLiteral("Nomatch found for:") + id);
        if (i % 50 == 0)
            consoleLine(QStringLiteral("Processing: ") + QString::number(i));
    }
    if (spots.size() > before)
        regBean_.setLandmarks(spots);
    if (parentWidget())
        parentWidget()->update();
    accept();
}

} // namespace spotrix
