#pragma once

#include "model/Protein.h"

#include <QListView>

namespace spotrix {

class CombiList;

/// A protein list view from which the selected proteins can be dragged and onto which proteins
/// dragged from any protein list of the program can be dropped. A drop adds each protein that
/// the list does not hold yet (drags copy; nothing is ever taken from the source). Works over a
/// CombiListSorter model, or over a CombiListTableModel showing one of its columns (the list in
/// its own order). GUI thread only.
class DragDropProtList : public QListView {
    Q_OBJECT
public:
    explicit DragDropProtList(QWidget* parent = nullptr);

    /// The proteins of the selected rows, in row order.
    [[nodiscard]] QList<ProteinPtr> selectedProteins() const;
    /// The list the shown model reads; null for any other model.
    [[nodiscard]] CombiList* destinationList() const;
    /// Adds the dropped proteins the list lacks; false when the data or the model do not fit.
    bool dropProteins(const QMimeData* data);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace spotrix
