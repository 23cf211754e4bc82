/*
 * Checks a one-column model that offers the names in an observable list to views such as combo
 * boxes. It serves protein lists and group lists alike and keeps the texts it read at the last
 * notification. The tests change the list and then read the model or the widget attached to it.
 */
#include "gui/ObservableListModel.h"

#include "model/CombiList.h"
#include "model/ProteinGroup.h"

#include <QAbstractItemModelTester>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

using namespace spotrix;

TEST(ObservableListModel, ShowsShortNamesOfAProteinList)
{
    CombiList list;
    ObservableListModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // This protein has an empty short name, so its row falls back to the long name.
    auto p = std::make_shared<Protein>("long name", "", "");
    list.add(std::make_shared<Protein>("x", "short", ""));
    list.add(p);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole), QVariant("short"));
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole), QVariant("long name"));

    // setShortName() changes the protein without notifying the list, so the model keeps its old
    // text until update() is called.
    p->setShortName("renamed"); // a record change shows after the next update
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole), QVariant("long name"));
    list.update();
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole), QVariant("renamed"));
}

TEST(ObservableListModel, FeedsAGroupComboBoxWithGroupNames)
{
    ProteinGroup groups(std::make_shared<CombiList>());
    ObservableListModel model(&groups);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QComboBox combo;
    combo.setModel(&model);
    groups.add(std::make_shared<ProteinGroupElement>("all proteins"));
    groups.add(std::make_shared<ProteinGroupElement>("secretome"));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "secretome");
    // After the first group is removed the second moves up to row 0, and the combo box follows
    // without being given the model again.
    groups.remove(groups.at(0));
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "secretome");
}

TEST(ObservableListModel, ForgetsAListThatIsDestroyed)
{
    auto list = std::make_unique<CombiList>(QList<ProteinPtr>{std::make_shared<Protein>("a", "")});
    ObservableListModel model(list.get());
    ASSERT_EQ(model.rowCount(), 1);
    // The model does not own the list; it has to drop its pointer and its rows when the list goes
    // away first.
    list.reset();
    EXPECT_EQ(model.getList(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}
