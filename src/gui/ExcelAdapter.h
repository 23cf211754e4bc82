#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLocale;
#include <QTableView>
class QVariant;

namespace spotrix {

/// Copy and paste of table cells through the system clipboard as tab-separated text, the form
/// spreadsheet programs read and write. Ctrl+C copies the selected block (it must be one
/// contiguous block of rows and columns); Ctrl+V pastes from the first selected cell, appending
/// rows as needed; cells beyond the last column are dropped. Empty cells of a pasted table keep
/// their columns. Numbers are copied in the general number form of the user's locale. Lives
/// beside its table; GUI thread only.
class ExcelAdapter final : public QObject {
    Q_OBJECT
public:
    explicit ExcelAdapter(QTableView* table);
    ExcelAdapter();

    [[nodiscard]] QTableView* getJTable() const { return jTable1_; }
    void setJTable(QTableView* table);
    [[nodiscard]] bool isPasteEnable() const { return pasteEnable_; }
    void setPasteEnable(bool enable) { pasteEnable_ = enable; }

    /// "Copy" or "Paste".
    void actionPerformed(const QString& command);
    void copy();
    void paste();

    /// A cell value as copied: numbers in the locale's general form (grouping, at most three
    /// fraction digits, half-even), other values by their text, an absent value as "null".
    [[nodiscard]] static QString cellText(const QVariant& value, const QLocale& locale);

private:
    QPointer<QTableView> jTable1_;
    QPointer<QAction> copyAction_;
    QPointer<QAction> pasteAction_;
    bool pasteEnable_ = true;
};

} // namespace spotrix
