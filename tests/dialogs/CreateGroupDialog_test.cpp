/*
 * Checks how the dialog turns typed names into a protein group, over a real main window in a
 * temporary directory. The text is split at the delimiter, the pieces are looked up among the
 * window's proteins, the hits collect in the dialog's list, and OK hands them to the window as a
 * new group. FakePrompter answers the question for a missing name, so a test queues its inputs
 * before the click. A finished dialog is deleted later through a posted event, which the tests
 * deliver themselves before they check that it is gone.
 */
#include "dialogs/CreateGroupDialog.h"

#include "gui/FakePrompter.h"
#include "app/ProteinGel.h"
#include "gui/CombiListSorter.h"
#include "gui/DragDropProtList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// Only the three texts differ between the proteins; the two numbers are the same for each, as no
// test here looks at them.
ProteinPtr protein(const QString& name, const QString& shortName, const QString& acc)
{
    auto p = std::make_shared<Protein>(name, 6.0f, 20000.0f);
    p->setShortName(shortName);
    p->setAccNo(acc);
    return p;
}

// The dialog over a real main window whose proteome holds a few proteins.
struct CreateGroup : testing::Test {
    QTemporaryDir dir;
    // SetUp makes the temporary directory current before the window is built, and TearDown returns
    // to this one before the temporary directory is removed.
    QString oldDir = QDir::currentPath();
    test::FakePrompter prompter;
    std::unique_ptr<ProteinGel> window;
    ProteinPtr abc =
        protein(QStringLiteral("alpha"), QStringLiteral("abc1"), QStringLiteral("ABC"));
    // The name ends in a blank on purpose. Typed as "abc ", it is found only by the case-sensitive
    // search, which keeps the blank; the other search trims the text and finds the accession ABC
    // instead.
    ProteinPtr exact =
        protein(QStringLiteral("abc "), QStringLiteral("other"), QStringLiteral("Q1"));
    // Name and accession are empty, so an empty piece of text would match this protein if it were
    // looked up.
    ProteinPtr nameless = protein(QString(), QStringLiteral("nameless"), QString());
    // The twins share a short name, so a removal that went by the shown name could take out the
    // wrong one.
    ProteinPtr twinA = protein(QStringLiteral("t1"), QStringLiteral("twin"), QStringLiteral("T1"));
    ProteinPtr twinB = protein(QStringLiteral("t2"), QStringLiteral("twin"), QStringLiteral("T2"));
    // Turns null when the dialog deletes itself, which lets the tests ask whether it is gone.
    QPointer<CreateGroupDialog> dialog;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        window->newGroup(QStringLiteral("proteome"), {nameless, abc, exact, twinA, twinB});
        dialog = new CreateGroupDialog(window.get(), CombiList());
    }
    void TearDown() override
    {
        // The dialog goes before the window it was given. If it has already deleted itself, the
        // pointer is null and delete does nothing.
        delete dialog.data();
        window.reset();
        QDir::setCurrent(oldDir);
    }

    // Replaces the text of the input field at each call, while the proteins found by earlier calls
    // stay in the dialog's list.
    void add(const QString& text, bool caseSensitive = false)
    {
        dialog->tp_proteins()->setPlainText(text);
        dialog->cb_casesensitive()->setChecked(caseSensitive);
        dialog->Button_add()->click();
    }
    ProteinGroupElementPtr groupNamed(const QString& name) const
    {
        for (const ProteinGroupElementPtr& g : window->getGroups().groups())
            if (g->getGroupName() == name)
                return g;
        return nullptr;
    }
    // A deferred delete is normally carried out by a running event loop. The tests run none, so
    // the event has to be sent by hand.
    void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST(CreateGroupDialogSplit, TakesTheDelimiterAsLiteralText)
{
    // The point, the bar and the brackets would have a special meaning in a regular expression;
    // here they must split as plain text. Blanks and line breaks after a delimiter are dropped but
    // those before it stay, so "a ;\n b;" gives "a " and "b". Empty pieces are left out, and an
    // empty delimiter leaves the text whole.
    const struct {
        QString text, delimiter;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("a, b,c"), QStringLiteral(","), {"a", "b", "c"}},
        {QStringLiteral("a.b.c"), QStringLiteral("."), {"a", "b", "c"}},
        {QStringLiteral("a|b"), QStringLiteral("|"), {"a", "b"}},
        {QStringLiteral("a(b)c"), QStringLiteral("(b)"), {"a", "c"}},
        {QStringLiteral("a ;\n b;"), QStringLiteral(";"), {"a ", "b"}},
        {QStringLiteral(",a,,b,"), QStringLiteral(","), {"a", "b"}},
        {QStringLiteral("a b"), QString(), {"a b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateGroupDialog::splitNames(c.text, c.delimiter), c.pieces)
            << c.text.toStdString() << " / " << c.delimiter.toStdString();
}

TEST_F(CreateGroup, StartsWithTheGivenProteinsAndDefaults)
{
    CreateGroupDialog d(window.get(), CombiList({twinA}));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("New group"));
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(d.tf_delimiter()->text(), QStringLiteral(","));
    EXPECT_FALSE(d.cb_casesensitive()->isChecked());
    EXPECT_TRUE(d.tf_groupname()->text().isEmpty());
    EXPECT_EQ(d.proteins().proteins(), QList<ProteinPtr>{twinA});
    EXPECT_EQ(d.proteinList()->model()->rowCount(), 1);
}

TEST_F(CreateGroup, AddFindsNamesAndAccessionsByTheCaseRule)
{
    add(QStringLiteral("abc "));
    EXPECT_EQ(dialog->proteins().proteins(), QList<ProteinPtr>{abc}) << "trimmed, any case";
    add(QStringLiteral("abc , ABC,t2"));
    EXPECT_EQ(dialog->proteins().proteins(), (QList<ProteinPtr>{abc, twinB})) << "listed once";
    add(QStringLiteral("abc "), true);
    EXPECT_EQ(dialog->proteins().proteins(), (QList<ProteinPtr>{abc, twinB, exact}));
    // t1 is the name of twinA and T1 its accession. Both lead to the same protein, so the two
    // calls raise the count only from 3 to 4.
    add(QStringLiteral("t1"), true);
    add(QStringLiteral("T1"), true);
    EXPECT_EQ(dialog->proteins().size(), 4);
    EXPECT_EQ(dialog->proteinList()->model()->rowCount(), 4);
    EXPECT_EQ(dialog->tp_proteins()->toPlainText(), QStringLiteral("T1")) << "input stays";
}

TEST_F(CreateGroup, BlankOrUnknownPiecesAddNothing)
{
    add(QStringLiteral(" , ,nothing like it,"));
    // Tried again with case sensitivity, because that search does not trim and gets the blank
    // piece as it stands.
    add(QStringLiteral(" , "), true);
    EXPECT_TRUE(dialog->proteins().isEmpty()) << "the protein without accession stays out";
    EXPECT_EQ(prompter.calls.size(), 0);
}

TEST_F(CreateGroup, RemoveTakesOutTheProteinsOfTheSelectedRows)
{
    CreateGroupDialog d(window.get(), CombiList({twinA, abc, twinB}));
    auto* sorter = static_cast<CombiListSorter*>(d.proteinList()->model());
    // The list is shown through a sorter, so position 2 of the given proteins must be turned into
    // a row of the view before it can be selected.
    const int row = sorter->getModelToViewIndex(2); // twinB, which shares its short name with twinA
    ASSERT_GE(row, 0);
    d.proteinList()->selectionModel()->select(sorter->index(row), QItemSelectionModel::Select);
    d.Button_remove()->click();
    EXPECT_EQ(d.proteins().proteins(), (QList<ProteinPtr>{twinA, abc}));
}

TEST_F(CreateGroup, CreateAsksForAMissingNameAndHandsTheGroupOver)
{
    // abc1 is a short name, so this also shows that short names are searched. The order typed is
    // the order in the group.
    add(QStringLiteral("abc1,t1"));
    prompter.inputs = {QStringLiteral("Membrane")};
    dialog->Button_OK()->click();

    ASSERT_EQ(prompter.calls.size(), 1);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Please enter a group name."));
    EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Invalid Groupname"));
    EXPECT_EQ(dialog->tf_groupname()->text(), QStringLiteral("Membrane"));
    const ProteinGroupElementPtr g = groupNamed(QStringLiteral("Membrane"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->proteins(), (QList<ProteinPtr>{abc, twinA}));
    deliverDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(CreateGroup, NamedGroupNeedsNoQuestionAndMayBeEmptyOrBlank)
{
    // Two blanks count as a name and are kept as they are; it takes an empty field to bring up the
    // question.
    dialog->tf_groupname()->setText(QStringLiteral("  "));
    dialog->Button_OK()->click();
    EXPECT_EQ(prompter.calls.size(), 0);
    const ProteinGroupElementPtr g = groupNamed(QStringLiteral("  "));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isEmpty());
}

TEST_F(CreateGroup, CancelledOrEmptyNameKeepsTheDialogOpen)
{
    const int groups = window->getGroups().size();
    // The first click gets a cancelled question, the second an empty answer; both must leave the
    // dialog open.
    prompter.inputs = {std::nullopt, QString()};
    dialog->show();
    dialog->Button_OK()->click();
    dialog->Button_OK()->click();
    // Needed before the check: a dialog that had closed would still exist until its posted delete
    // is delivered.
    deliverDeletes();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(window->getGroups().size(), groups);
}

TEST_F(CreateGroup, CancelAndClosingCreateNothing)
{
    const int groups = window->getGroups().size();
    dialog->show();
    dialog->Button_Cancel()->click();
    deliverDeletes();
    EXPECT_TRUE(dialog.isNull());

    dialog = new CreateGroupDialog(window.get(), CombiList({abc}));
    dialog->show();
    dialog->close();
    deliverDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(window->getGroups().size(), groups);
}
