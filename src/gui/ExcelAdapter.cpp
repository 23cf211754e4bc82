/*
 * Moves blocks of table cells between a table's model and the system clipboard as lines of
 * tab-separated text. setJTable hangs a Copy and a Paste action with shortcuts on the table, and
 * both lead through actionPerformed to copy() or paste(). Copying reduces the selection to one run
 * of rows and one run of columns, then turns each value into text with cellText, which relies on
 * the number helpers. Pasting hands plain strings to the model, which decides what to make of
 * them.
 */
#include "gui/ExcelAdapter.h"

#include "gui/Prompter.h"
#include "model/Console.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSet>
#include <QTableView>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace spotrix {

namespace {

// Rows (or columns) that hold a selected cell, ascending; empty when they do not form one block.
QList<int> contiguous(QList<int> indices)
{
    // Once sorted and free of duplicates, a list without gaps spans exactly its size minus one: 4,
    // 2, 3, 2 becomes 2, 3, 4, and 4 - 2 equals 3 - 1. The list 2, 4 spans 2 instead of 1 and is
    // rejected.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (!indices.isEmpty() && indices.last() - indices.first() != indices.size() - 1)
        return {};
    return indices;
}

// Expects bare digits without a sign. Separators go in from the right, so the positions still to
// come do not shift: 1234567 gets one at 4, then one at 1, and reads 1,234,567 where the separator
// is a comma.
QString groupedInteger(QString digits, const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, group);
    return digits;
}

QString generalNumber(double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-\u221E") : QStringLiteral("\u221E");
    // Exactly three fraction digits, rounded half to even on the binary value, then the
    // trailing zeros go.
    char buffer[400];
    // The longest finite double has 309 integer digits, so with the point and three decimals it
    // fits the buffer and the result needs no error check. The exact tie 0.0625 becomes 0.062.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, 3);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integer = text.left(point);
    QString fraction = text.mid(point + 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A value that rounds to zero loses its sign: -0.0004 leaves the integer 0 and no fraction, so
    // it reads 0 and not -0.
    const bool negative = std::signbit(value) && (integer != QLatin1String("0") || !fraction.isEmpty());
    QString out = groupedInteger(integer, locale);
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return negative ? locale.negativeSign() + out : out;
}

} // namespace

ExcelAdapter::ExcelAdapter() = default;

// The table becomes the parent, so the adapter is destroyed with it. A later setJTable call does
// not change that parent.
ExcelAdapter::ExcelAdapter(QTableView* table) : QObject(table)
{
    setJTable(table);
}

void ExcelAdapter::setJTable(QTableView* table)
{
    // The previous table's actions must go first, or they would keep triggering this adapter. If
    // that table is already gone, the guarded pointers are null and the deletes do nothing.
    delete copyAction_;
    delete pasteAction_;
    jTable1_ = table;
    if (!table)
        return;
    copyAction_ = new QAction(QStringLiteral("Copy"), table);
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Limits the shortcut to the time the table itself has the focus, so Ctrl+C in another widget
    // keeps its own meaning.
    copyAction_->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction_, &QAction::triggered, this, [this] { actionPerformed("Copy"); });
    pasteAction_ = new QAction(QStringLiteral("Paste"), table);
    pasteAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    pasteAction_->setShortcutContext(Qt::WidgetShortcut);
    connect(pasteAction_, &QAction::triggered, this, [this] { actionPerformed("Paste"); });
    table->addAction(copyAction_);
    table->addAction(pasteAction_);
}

// The paste switch is consulted here, not in paste() itself, so it governs the action and the
// command but not a direct call.
void ExcelAdapter::actionPerformed(const QString& command)
{
    if (command == QLatin1String("Copy"))
        copy();
    else if (command == QLatin1String("Paste") && pasteEnable_)
        paste();
}

QString ExcelAdapter::cellText(const QVariant& value, const QLocale& locale)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Float:
    case QMetaType::Double:
        return generalNumber(value.toDouble(), locale);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong v = value.toLongLong();
        QString digits = QString::number(v);
        // The sign is cut from the text instead of negating the value, because the smallest 64-bit
        // integer has no positive counterpart.
        if (v < 0)
            digits.remove(0, 1);
        return v < 0 ? locale.negativeSign() + groupedInteger(digits, locale)
                     : groupedInteger(digits, locale);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return groupedInteger(QString::number(value.toULongLong()), locale);
    default:
        return value.toString();
    }
}

void ExcelAdapter::copy()
{
    if (!jTable1_ || !jTable1_->model() || !jTable1_->selectionModel())
        return;
    const QModelIndexList selected = jTable1_->selectionModel()->selectedIndexes();
    QList<int> rowIndices;
    QList<int> columnIndices;
    for (const QModelIndex& i : selected) {
        rowIndices.append(i.row());
        columnIndices.append(i.column());
    }
    // An empty selection also ends in empty lists and so gets the same message as one with gaps.
    const QList<int> rows = contiguous(rowIndices);
    const QList<int> columns = contiguous(columnIndices);
    if (rows.isEmpty() || columns.isEmpty()) {
        prompter().message(jTable1_, QStringLiteral("Invalid Copy Selection"),
                           QStringLiteral("Invalid Copy Selection"), Prompter::Kind::Error);
        return;
    }
    const QAbstractItemModel* model = jTable1_->model();
    const QLocale locale;
    QString text;
    for (int r : rows) {
        for (int k = 0; k < columns.size(); ++k) {
            text += cellText(model->data(model->index(r, columns[k]), Qt::DisplayRole), locale);
            if (k + 1 < columns.size())
                text += QLatin1Char('\t');
        }
        // The last row gets its line feed too; paste() drops the empty piece this leaves after
        // splitting.
        text += QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

void ExcelAdapter::paste()
{
    consoleLine(QStringLiteral("Trying to Paste"));
    if (!jTable1_ || !jTable1_->model() || !jTable1_->selectionModel())
        return;
    const QModelIndexList selected = jTable1_->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The anchor is the smallest selected row and column, searched for because selectedIndexes()
    // promises no order.
    int startRow = selected.first().row();
    int startColumn = selected.first().column();
    for (const QModelIndex& i : selected) {
        startRow = std::min(startRow, i.row());
        startColumn = std::min(startColumn, i.column());
    }
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast(); // the line feed that ends the last row
    QAbstractItemModel* model = jTable1_->model();
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t'));
        const int row = startRow + i;
        for (int j = 0; j < cells.size(); ++j) {
            // Rows are appended one at a time, when the first cell of a line needs one. Pasting
            // three lines at row 3 of a four-row table fills row 3 and appends rows 4 and 5.
            if (row >= model->rowCount()) {
                const int at = model->rowCount();
                // If the model refuses the row, the paste ends here and the cells already written
                // stay.
                if (!model->insertRows(at, 1)) {
                    consoleLine(QStringLiteral("Paste: the table takes no further rows"));
                    return;
                }
                for (int c = 0; c < std::min(2, model->columnCount()); ++c)
                    model->setData(model->index(at, c), QString(), Qt::EditRole);
            }
            const int column = startColumn + j;
            if (row < model->rowCount() && column < model->columnCount())
                model->setData(model->index(row, column), cells[j], Qt::EditRole);
        }
    }
}

} // namespace spotrix
