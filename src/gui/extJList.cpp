/*
 * Drives a list from a search field: each edit selects and shows the nearest row, and a click on a
 * row writes its text back. Searching scans downwards for the first match, so it relies on rows
 * sorted by lower-case text. The view is held by a guarded pointer and may be absent.
 */
#include "gui/extJList.h"

#include "model/CombiList.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

namespace spotrix {

extJList::extJList(CombiList* list, QListView* l, QWidget* parent)
    : QWidget(parent), list_(list), proteinList_(l)
{
    layOut();
}

extJList::extJList(CombiList* list, QWidget* parent) : extJList(list, new QListView, parent) {}

extJList::extJList(QWidget* parent) : QWidget(parent)
{
    layOut();
}

void extJList::layOut()
{
    search_ = new QLineEdit(this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(0);
    grid->addWidget(search_, 0, 0);
    search_->installEventFilter(this);
    // textEdited fires for typing only, so the setText() of a list click starts no new search.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { searchFor(text); });
    if (proteinList_) {
        grid->addWidget(proteinList_, 1, 0);
        grid->setRowStretch(1, 1);
        proteinList_->viewport()->installEventFilter(this);
        connect(proteinList_, &QListView::clicked, this, [this](const QModelIndex& index) {
            search_->setText(index.data(Qt::DisplayRole).toString());
        });
    }
}

void extJList::searchFor(const QString& text)
{
    if (!proteinList_ || !proteinList_->model())
        return;
    if (list_)
        list_->update();
    const QAbstractItemModel* model = proteinList_->model();
    const int n = model->rowCount();
    if (n == 0)
        return;
    const QString wanted = text.toLower();
    int i = 0;
    // Stopping at n - 1 keeps i valid: with Actin, Enolase, Tubulin, "e" stops at row 1 and "z" at
    // row 2.
    while (i < n - 1 && model->index(i, 0).data(Qt::DisplayRole).toString().toLower() < wanted)
        ++i;
    const QModelIndex found = model->index(i, 0);
    proteinList_->setCurrentIndex(found);
    proteinList_->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect);
    proteinList_->scrollTo(found);
}

bool extJList::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the field handles the release, so selecting waits for the next
    // event-loop turn.
    if (watched == search_ && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, search_, [s = search_] { s->selectAll(); });
    return QWidget::eventFilter(watched, event);
}

} // namespace spotrix
