#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListView;

namespace spotrix {

class CombiList;

/// A protein list with a search field above it: while the user types, the list selects the
/// first entry that does not sort before the typed text (case-insensitively) and scrolls to
/// it; text past every entry selects the last one. A click on the list copies the clicked
/// entry's text into the field; a click in the field selects all of its text. GUI thread only.
class extJList : public QWidget {
    Q_OBJECT
public:
    /// Shows l (not owned before; it becomes a child) over list.
    extJList(CombiList* list, QListView* l, QWidget* parent = nullptr);
    explicit extJList(CombiList* list, QWidget* parent = nullptr);
    explicit extJList(QWidget* parent = nullptr);

    [[nodiscard]] QListView* getJList() const { return proteinList_; }
    [[nodiscard]] QLineEdit* searchField() const { return search_; }

    /// The search step for text as it stands in the field.
    void searchFor(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();

    CombiList* list_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPointer<QListView> proteinList_;
};

} // namespace spotrix
