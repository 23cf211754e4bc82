/*
 * Drives the import dialog against a local stub HTTP service and checks both what the user sees
 * and what ends up in the main window. The stub answers with whatever body is set when it replies,
 * so a test first loads an organism list, opens the dialog, and swaps in a protein list before it
 * chooses an organism. Replies come in through the event loop, which is why the checks after a
 * request poll with a time limit. Message boxes go to the fake prompter, where their text and
 * title can be read back.
 */
#include "dialogs/XMLImportDialog.h"

#include "app/ProteinGel.h"
#include "gui/FakePrompter.h"
#include "gui/RetiredJobs.h"
#include "io/Gzip.h"
#include "io/StubService.h"
#include "io/operonixxml/ExchangeXml.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace spotrix;
using spotrix::test::FakePrompter;
using spotrix::test::StubService;

namespace {

using namespace operonixxml;

// Builds the reply to the dialog's first request. The entries go in as given, so a test can pass
// them unsorted and see the dialog order them.
QByteArray organisms(const QList<OrganismEntry>& entries)
{
    XMLOrganismTransport t;
    t.setOrganismList(entries);
    return gzipCompress(writeTransport(t));
}

// Builds the reply to an organism choice. The proteins differ only in their short names, which is
// why the tests compare lists by name.
QByteArray proteinList(const QStringList& shortNames)
{
    QList<ProteinPtr> proteins;
    for (const QString& name : shortNames) {
        auto p = std::make_shared<Protein>();
        p->setShortName(name);
        p->setAAsequence(QStringLiteral("MKVLAGHEDRST"));
        proteins << p;
    }
    XMLProteinListTransport t;
    t.setProteinList(proteins);
    return gzipCompress(writeTransport(t));
}

template <class T> T* child(QWidget* w, const char* name)
{
    // A wrong object name or type is reported with the name, but null is still returned: the fatal
    // ASSERT macros work only in functions returning void.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QStringList items(QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QStringList names(const QList<ProteinPtr>& proteins)
{
    QStringList list;
    for (const ProteinPtr& p : proteins)
        list << p->getShortName();
    return list;
}

struct SelectionImport : testing::Test {
    QTemporaryDir dir;
    // Read while the fixture is constructed, before SetUp moves into the temporary directory, so
    // that TearDown can go back.
    QString oldDir = QDir::currentPath();
    FakePrompter prompter;
    StubService service;
    std::unique_ptr<ProteinGel> window;

    void SetUp() override
    {
        // Done before the window exists, so relative paths it uses resolve inside the temporary
        // directory.
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        // With a terminator that does nothing, a call to it leaves the test process running.
        window->setTerminator([](int) {});
        window->setServiceAddress(QStringLiteral("http://127.0.0.1:%1").arg(service.port()));
        window->show();
    }
    void TearDown() override
    {
        // Retired jobs get up to five seconds, with events still processed, to end while the
        // window exists. The result is ignored, since joinRetiredJobs deals with the rest
        // afterwards.
        QTest::qWaitFor([] { return retiredJobsRunning() == 0; }, 5000);
        window.reset();
        joinRetiredJobs();
        QDir::setCurrent(oldDir);
    }
    // Uses show() and not exec(), so the test keeps control although the dialog is modal. The
    // caller owns the result; as a local of the test body it is destroyed before TearDown destroys
    // the window it was given.
    std::unique_ptr<XMLImportDialog> open()
    {
        auto d = std::make_unique<XMLImportDialog>(window.get(), window->getGroups(), window.get(),
                                                   QStringLiteral("XML-Import"));
        d->show();
        return d;
    }
    // the organism chosen as the user does: a change of the list alone does nothing
    static void choose(XMLImportDialog& d, const QString& organism)
    {
        auto* box = child<QComboBox>(&d, "organism_select");
        box->setCurrentIndex(box->findText(organism));
        // Qt emits activated only for user interaction, so setCurrentIndex does not raise it and
        // it has to be emitted here.
        emit box->activated(box->currentIndex());
    }
    // the dialog with the proteins of organism "E" listed
    std::unique_ptr<XMLImportDialog> listed(const QStringList& proteins)
    {
        service.setBody(organisms({{"E", int(proteins.size())}}));
        auto d = open();
        auto* box = child<QComboBox>(d.get(), "organism_select");
        // While loading, and after a failure, the box holds a single entry. More than one
        // therefore means that the prompt and "E" have arrived.
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->count() > 1; }, 15000));
        // Must wait until the organism list is in; set earlier, the protein list could answer the
        // first request.
        service.setBody(proteinList(proteins));
        choose(*d, "E");
        auto* list = child<QListView>(d.get(), "proteinList");
        EXPECT_TRUE(QTest::qWaitFor(
            [list, n = proteins.size()] { return list->model()->rowCount() == n; }, 15000));
        return d;
    }
};

} // namespace

TEST_F(SelectionImport, OrganismChosenByTheUserListsItsProteinsAllSelected)
{
    // A held reply keeps the dialog in its waiting state for as long as the checks below need it.
    service.setReply({}, StubService::Mode::Held);
    auto d = open();
    EXPECT_TRUE(d->isModal());
    auto* box = child<QComboBox>(d.get(), "organism_select");
    EXPECT_EQ(items(box), QStringList({"XML-Transfer, please wait..."}));
    EXPECT_TRUE(box->font().italic());
    EXPECT_EQ(box->font().pixelSize(), 12);
    EXPECT_FALSE(child<QGroupBox>(d.get(), "arrayData")->isVisible());
    EXPECT_FALSE(child<QPushButton>(d.get(), "import_button")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(d.get(), "group_select")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(service.requests(), 1, 5000);
    service.setBody(organisms({{"b", 1}, {"B", 1}, {"a", 3}}));
    service.release();
    // The order follows character codes, not the alphabet regardless of case: B is 66, a is 97 and
    // b is 98. The prompt stays in front of the sorted names.
    QTRY_COMPARE_WITH_TIMEOUT(items(box),
                              QStringList({"Please select an organism...", "B", "a", "b"}), 15000);
    EXPECT_TRUE(box->isEnabled());

    // the program's own change of the list requests nothing
    box->setCurrentIndex(2);
    // Gives an unwanted request time to reach the stub before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(service.requests(), 1);

    service.setBody(proteinList({"yqaB", "dnaA", "lacZ"}));
    choose(*d, "a");
    QTRY_COMPARE_WITH_TIMEOUT(service.requests(), 2, 5000);
    // Request bodies are counted from zero, so index 1 is the second request, the one caused by
    // the choice.
    const XMLRequest sent = readRequest(gzipDecompress(service.body(1), 1000));
    EXPECT_EQ(sent.getGenome_name(), "a");
    // The prompt entry goes away once an organism is chosen, which moves each name up by one
    // index.
    EXPECT_EQ(items(box), QStringList({"B", "a", "b"}));
    auto* list = child<QListView>(d.get(), "proteinList");
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 3, 15000);
    EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 3);
    EXPECT_TRUE(child<QPushButton>(d.get(), "import_button")->isEnabled());
    // getList returns the selection in list order, so the names come back sorted and not as the
    // service sent them.
    EXPECT_EQ(names(d->getList()), QStringList({"dnaA", "lacZ", "yqaB"}));
}

// The proteins are listed without regard to case as dnaA, lacY, Lacz, yqaB. "la" thus lands on
// lacY, and "lacz" passes it and stops at Lacz.
TEST_F(SelectionImport, SearchSelectsTheFirstProteinAtOrAfterTheText)
{
    auto d = listed({"yqaB", "dnaA", "Lacz", "lacY"});
    auto* search = child<QLineEdit>(d.get(), "search");
    QTest::keyClicks(search, "la");
    EXPECT_EQ(names(d->getList()), QStringList({"lacY"}));
    QTest::keyClicks(search, "cz");
    EXPECT_EQ(names(d->getList()), QStringList({"Lacz"}));
    // nothing at or after the text: the selection stays
    search->clear();
    QTest::keyClicks(search, "zz");
    // This also shows that clearing the field selects nothing: had the empty text picked the first
    // protein, dnaA would be left selected here.
    EXPECT_EQ(names(d->getList()), QStringList({"Lacz"}));

    // a click on a protein puts its short name into the search field
    auto* list = child<QListView>(d.get(), "proteinList");
    const QModelIndex first = list->model()->index(0, 0);
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    EXPECT_EQ(search->text(), "dnaA");
    // a click on the search field selects its text
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_EQ(search->selectedText(), "dnaA");
}

TEST_F(SelectionImport, ImportHandsTheSelectedProteinsOverIntoTheChosenGroup)
{
    // The group must exist before the dialog opens for the group box to offer it.
    window->newGroup(QStringLiteral("mine"), {});
    auto d = listed({"b1", "a1", "c1"});
    auto* list = child<QListView>(d.get(), "proteinList");

    // A freshly loaded list is fully selected, so the selection is emptied to reach the error
    // message.
    list->selectionModel()->clear();
    QTest::mouseClick(child<QPushButton>(d.get(), "import_button"), Qt::LeftButton);
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].text, "Please select at least one Protein");
    EXPECT_EQ(prompter.calls[0].title, "Error");

    // Row 2 is selected before row 0, yet a1 is expected ahead of c1 below: list order counts, not
    // the order of selection.
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    auto* groupimport = child<QCheckBox>(d.get(), "groupimport");
    auto* groups = child<QComboBox>(d.get(), "group_select");
    groupimport->click();
    EXPECT_TRUE(groups->isEnabled());
    ASSERT_EQ(groups->count(), window->getGroups().groups().size());
    groups->setCurrentIndex(groups->findText("mine"));
    QTest::mouseClick(child<QPushButton>(d.get(), "import_button"), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ProteinGroupElementPtr mine;
    for (const ProteinGroupElementPtr& g : window->getGroups().groups())
        if (g->getGroupName() == "mine")
            mine = g;
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(names(mine->proteins()), QStringList({"a1", "c1"}));
    // The import fills the list of all proteins as well as the group, and the unselected b1
    // reaches neither.
    EXPECT_EQ(names(window->getAllProteins().proteins()), QStringList({"a1", "c1"}));
}

TEST_F(SelectionImport, ArrayExperimentsAppearWhenOffered)
{
    service.setBody(organisms({{"E", 1}}));
    auto d = open();
    auto* section = child<QGroupBox>(d.get(), "arrayData");
    // A lone entry numbered "Error" counts as no data, so the section stays hidden.
    d->setArrayExperiments({ArrayExperiment("Error", {}, {})});
    EXPECT_FALSE(section->isVisible());

    d->setArrayExperiments(
        {ArrayExperiment("17", "heat shock", "30 min, 42 C"), ArrayExperiment("18", "cold", "")});
    EXPECT_TRUE(section->isVisible());
    auto* numbers = child<QComboBox>(d.get(), "expNo");
    auto* get = child<QPushButton>(d.get(), "expImp");
    EXPECT_EQ(items(numbers), QStringList({"---", "17", "18"}));
    EXPECT_FALSE(get->isEnabled());
    // Index 0 is the "---" entry, so the first experiment, 17, sits at index 1.
    numbers->setCurrentIndex(1);
    EXPECT_TRUE(get->isEnabled());
    EXPECT_EQ(child<QTextEdit>(d.get(), "expName")->toPlainText(), "heat shock");
    EXPECT_EQ(child<QTextEdit>(d.get(), "expComment")->toPlainText(), "30 min, 42 C");
    EXPECT_EQ(child<QTextEdit>(d.get(), "expName")->textCursor().position(), 0);
    numbers->setCurrentIndex(0);
    EXPECT_FALSE(get->isEnabled());
    EXPECT_TRUE(child<QTextEdit>(d.get(), "expName")->toPlainText().isEmpty());

    QTest::mouseClick(child<QPushButton>(d.get(), "cancel_button"), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(SelectionImport, ServiceFailureListsOnlyTheErrorEntry)
{
    // Here the whole raw response is given, status line and headers included, so that the request
    // fails at HTTP level.
    service.setReply("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    auto d = open();
    auto* box = child<QComboBox>(d.get(), "organism_select");
    // The error entry replaces the waiting text instead of joining it, and the box is usable again
    // afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(items(box), QStringList({"Error loading data..."}), 15000);
    EXPECT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].title, "Network Error");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(d->isWaiting());
}
