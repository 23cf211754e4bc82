#include "expgel/ArrayDataImportDialog.h"

#include "ArrayTestMaster.h"
#include "gui/FakePrompter.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace spotrix {
namespace {

const QString E1 = ArrayDataImportDialog::Experiment1;
const QString E2 = ArrayDataImportDialog::Experiment2;

// The dialog is declared after the master it refers to, so it is destroyed first.
struct Fixture {
    test::ArrayTestMaster master;
    test::FakePrompter prompts;
    ProteinPtr thrA, thrB, lacZ;
    ArrayDataImportDialog dialog{master, "Array-Data Import", true};

    // The members are initialized before this body runs, so the dialog is built while the master
    // has no proteins yet and must look them up later.
    Fixture()
    {
        thrA = master.add("aspartokinase I", "thrA", "b0002");
        thrB = master.add("homoserine kinase", "thrB", "b0003");
        lacZ = master.add("beta-galactosidase", "lacZ", "b0344");
    }

    void choose(const QString& experiment)
    {
        auto* combo = dialog.findChild<QComboBox*>("cb_experiment");
        combo->setCurrentText(experiment);
        // Called directly because setCurrentText signals no change when the experiment is already
        // the current one.
        dialog.cb_experiment_actionPerformed();
    }

    // Needs an experiment that has been shown, otherwise its model is null and the paste fails.
    // Rows missing a column get an empty cell, and the model takes ownership of the items.
    void paste(int experiment, const QList<QStringList>& rows)
    {
        QStandardItemModel* m = dialog.experimentModel(experiment);
        ASSERT_NE(m, nullptr);
        m->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 2; ++c)
                m->setItem(r, c, new QStandardItem(rows[r].value(c)));
    }

    std::string importAndWait()
    {
        // The spy has to be connected before the click, or the signal could be missed.
        QSignalSpy done(&dialog, &ArrayDataImportDialog::importFinished);
        testing::internal::CaptureStderr();
        dialog.findChild<QPushButton*>("b_ok")->click();
        // A timeout must not end the function here, because the capture of stderr is closed only
        // by the next line.
        EXPECT_TRUE(done.wait(5000));
        return testing::internal::GetCapturedStderr();
    }
};

bool noSignal(const ProteinPtr& p, const QString& key)
{
    // Asks for the key itself, so a stored value of zero is not mistaken for a missing one.
    return !p->getSignals().contains(key);
}

TEST(ArrayDataImportDialog, ShowsExperimentOneAtStartAndKeepsEachTable)
{
    Fixture f;
    EXPECT_EQ(f.dialog.windowTitle(), "Array-Data Import");
    ASSERT_NE(f.dialog.experimentModel(1), nullptr);
    EXPECT_EQ(f.dialog.experimentModel(2), nullptr);
    QStandardItemModel* m1 = f.dialog.experimentModel(1);
    EXPECT_EQ(m1->rowCount(), 1);
    EXPECT_EQ(m1->headerData(1, Qt::Horizontal).toString(), "Signal");
    f.paste(1, {{"b0002", "3"}});
    f.choose(E2);
    auto* table = f.dialog.findChild<QTableView*>("arrayTable");
    EXPECT_EQ(table->model(), f.dialog.experimentModel(2));
    f.choose(E1);
    // Returning to experiment 1 brings back the same model object, with the pasted row still in
    // it.
    EXPECT_EQ(table->model(), m1);
    EXPECT_EQ(m1->item(0, 0)->text(), "b0002");
}

TEST(ArrayDataImportDialog, StoresSignalsOfTheMatchedProteinsUnderTheExperiment)
{
    Fixture f;
    f.dialog.show();
    // a comma is a decimal point; one id naming two proteins gives the value to the first
    // in the list; a repeated id goes to the next protein that still fits, here none
    f.paste(1, {{"b0002", "1,5"},
                {"B0003 ", "2.25"},
                {"b0344_thrA", "7"},
                {"b0003", "9"},
                {"unknown", "4"}});
    const std::string err = f.importAndWait();

    EXPECT_FLOAT_EQ(f.thrA->getSignal(E1), 1.5f);
    EXPECT_FLOAT_EQ(f.thrB->getSignal(E1), 2.25f);
    EXPECT_FLOAT_EQ(f.lacZ->getSignal(E1), 7.0f);
    EXPECT_TRUE(noSignal(f.thrA, E2)); // only experiment 1 was ever shown
    EXPECT_NE(err.find("Nomatch found for:b0003"), std::string::npos) << err;
    EXPECT_NE(err.find("Nomatch found for:unknown"), std::string::npos);
    EXPECT_NE(err.find("Processing: 0"), std::string::npos);
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_EQ(f.dialog.cursor().shape(), Qt::ArrowCursor);
    EXPECT_GE(f.master.repaints, 1);
    // the user hears what matched, not only the console
    ASSERT_EQ(f.prompts.count("message"), 1);
    EXPECT_EQ(f.prompts.calls[0].text,
              "Array Experiment 1: 3 rows matched a protein, 2 rows did not.");
    EXPECT_EQ(f.prompts.calls[0].title, "Info");
}

// A protein is used up per experiment only: thrB takes 10 in the first and can still take 20 in
// the second. The id here is the short name, which matches as well as the b number.
TEST(ArrayDataImportDialog, BothExperimentsImportAndAProteinTakesOneValueOfEach)
{
    Fixture f;
    f.choose(E2);
    f.paste(1, {{"thrB", "10"}});
    f.paste(2, {{"thrB", "20"}});
    (void)f.importAndWait();
    EXPECT_FLOAT_EQ(f.thrB->getSignal(E1), 10.0f);
    EXPECT_FLOAT_EQ(f.thrB->getSignal(E2), 20.0f);
}

TEST(ArrayDataImportDialog, BadSignalStoresNothingOfThatExperimentAndSaysWhere)
{
    Fixture f;
    f.choose(E2);
    f.paste(1, {{"b0002", "5"}, {"b0003", "n/a"}, {"b0344", "6"}});
    f.paste(2, {{"b0344", "8"}});
    f.dialog.show();
    (void)f.importAndWait();

    EXPECT_TRUE(noSignal(f.thrA, E1));
    EXPECT_TRUE(noSignal(f.lacZ, E1));
    EXPECT_FLOAT_EQ(f.lacZ->getSignal(E2), 8.0f);
    ASSERT_EQ(f.prompts.count("message"), 1);
    EXPECT_TRUE(f.prompts.calls[0].text.contains("Array Experiment 1, row 2"));
    EXPECT_TRUE(f.prompts.calls[0].text.contains(
        "Array Experiment 2: 1 row matched a protein, 0 rows did not."));
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.dialog.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(f.dialog.findChild<QPushButton*>("b_ok")->isEnabled());
}

TEST(ArrayDataImportDialog, CancelHidesAndKeepsTheTables)
{
    Fixture f;
    f.paste(1, {{"b0002", "3"}});
    f.dialog.show();
    f.dialog.findChild<QPushButton*>("jButton2")->click();
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_EQ(f.dialog.experimentModel(1)->item(0, 1)->text(), "3");
}

} // namespace
} // namespace spotrix
