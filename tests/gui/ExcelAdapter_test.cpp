/*
 * Checks copy and paste between a table view and the system clipboard, using tab-separated cells
 * and one line per row. The tests select cells, call actionPerformed() with "Copy" or "Paste", and
 * then read the clipboard or the model. The text form of a single value is tested separately
 * through cellText(), which takes the locale as an argument. The clipboard is shared by the tests,
 * so each one that pastes sets its text first.
 */
#include "gui/ExcelAdapter.h"

#include "FakePrompter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using spotrix::ExcelAdapter;

namespace {

// The members are built in the order model, view, adapter and destroyed in reverse, so the adapter
// never outlives its view, nor the view its model.
struct Table {
    QStandardItemModel model;
    QTableView view;
    ExcelAdapter adapter{&view};

    Table(int rows, int columns) : model(rows, columns) { view.setModel(&model); }

    void select(int row, int column)
    {
        view.selectionModel()->select(model.index(row, column), QItemSelectionModel::Select);
    }
    QString cell(int row, int column) const { return model.index(row, column).data().toString(); }
};

} // namespace

struct NumberCase {
    QVariant value;
    QLocale::Language language;
    QString expected;
};
class ExcelAdapterNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(ExcelAdapterNumbers, WritesTheLocalesGeneralForm)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(ExcelAdapter::cellText(c.value, QLocale(c.language)), c.expected);
}

// Numbers get group separators and at most three decimals: 1234.56789 becomes 1,234.568 in
// English. An invalid variant is written as the word "null".
INSTANTIATE_TEST_SUITE_P(
    Locales, ExcelAdapterNumbers,
    testing::Values(NumberCase{1.5f, QLocale::English, "1.5"},
                    NumberCase{1.5f, QLocale::German, "1,5"},
                    NumberCase{2, QLocale::English, "2"},
                    NumberCase{1234.56789, QLocale::English, "1,234.568"},
                    NumberCase{1234.56789, QLocale::German, "1.234,568"},
                    NumberCase{0.0625, QLocale::English, "0.062"},  // half to even
                    NumberCase{-1234567, QLocale::English, "-1,234,567"},
                    NumberCase{QVariant(), QLocale::English, "null"},
                    NumberCase{QString("x"), QLocale::English, "x"}));

TEST(ExcelAdapter, CopiesABlockAsTabSeparatedLines)
{
    // Copying takes no locale argument, so the default is fixed to English; under a German default
    // 1.5 would be written as "1,5". The last line of the test puts the system locale back for
    // later tests.
    QLocale::setDefault(QLocale(QLocale::English));
    Table t(2, 2);
    t.model.setData(t.model.index(0, 0), 1.5f);
    t.model.setData(t.model.index(1, 0), 2);
    t.model.setData(t.model.index(0, 1), "x");
    t.model.setData(t.model.index(1, 1), "y");
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            t.select(r, c);
    t.adapter.actionPerformed("Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.5\tx\n2\ty\n");
    QLocale::setDefault(QLocale::system());
}

TEST(ExcelAdapter, RefusesABlockWithAGap)
{
    spotrix::test::FakePrompter prompter;
    Table t(3, 1);
    QGuiApplication::clipboard()->setText("unchanged");
    // Rows 0 and 2 are selected without row 1, so the cells form no solid block. The clipboard is
    // filled beforehand to show that a refused copy leaves it alone.
    t.select(0, 0);
    t.select(2, 0);
    t.adapter.actionPerformed("Copy");
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].text, "Invalid Copy Selection");
    EXPECT_EQ(prompter.calls[0].title, "Invalid Copy Selection");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "unchanged");
}

TEST(ExcelAdapter, PasteAtTheLastRowAppendsRowsAndDropsCellsBeyondTheLastColumn)
{
    Table t(2, 2);
    t.select(1, 1);
    // Pasting starts at the selected cell (1, 1). Three lines need rows 1 to 3, so the table grows
    // from 2 to 4 rows, while "cut" would land in column 2 and is dropped.
    QGuiApplication::clipboard()->setText("a\tcut\nb\nc\n");
    t.adapter.actionPerformed("Paste");
    EXPECT_EQ(t.model.rowCount(), 4);
    EXPECT_EQ(t.cell(1, 1), "a");
    EXPECT_EQ(t.cell(2, 1), "b");
    EXPECT_EQ(t.cell(3, 1), "c");
}

TEST(ExcelAdapter, PastedEmptyCellsKeepTheirColumns)
{
    Table t(1, 3);
    t.select(0, 0);
    // The two adjacent tabs enclose an empty cell, which must keep "c" in column 2. The line ends
    // in CR LF, and the CR must not end up in the last cell.
    QGuiApplication::clipboard()->setText("a\t\tc\r\n");
    t.adapter.actionPerformed("Paste");
    EXPECT_EQ(t.cell(0, 0), "a");
    EXPECT_EQ(t.cell(0, 1), "");
    EXPECT_EQ(t.cell(0, 2), "c");
}

TEST(ExcelAdapter, PasteNeedsASelectionAndCanBeSwitchedOff)
{
    Table t(1, 1);
    QGuiApplication::clipboard()->setText("x");
    // Nothing is selected yet, so there is no start cell and the paste does nothing. The second
    // attempt has a selection but pasting is disabled.
    t.adapter.actionPerformed("Paste");
    EXPECT_EQ(t.cell(0, 0), "");
    t.select(0, 0);
    t.adapter.setPasteEnable(false);
    t.adapter.actionPerformed("Paste");
    EXPECT_EQ(t.cell(0, 0), "");
}
