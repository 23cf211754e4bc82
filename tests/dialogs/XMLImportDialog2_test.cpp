#include "dialogs/XMLImportDialog2.h"

#include "app/ProteinGel.h"
#include "gui/FakePrompter.h"
#include "gui/RetiredJobs.h"
#include "io/Gzip.h"
#include "io/StubService.h"
#include "io/operonixxml/ExchangeXml.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"
#include "support/RefusedPort.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace spotrix;
using spotrix::test::FakePrompter;
using spotrix::test::StubService;

namespace {

using namespace operonixxml;

// One text for all failures of the service; the failure tests compare with it whatever went wrong.
const QString NetworkError =
    QStringLiteral("Error opening connection to Operonix-database !\nCheck your network settings.");

// Builds the body the dialog expects: the XML transport, compressed with gzip. Entries keep the
// order given, so a test can send them unsorted.
QByteArray organisms(const QList<OrganismEntry>& entries)
{
    XMLOrganismTransport t;
    t.setOrganismList(entries);
    return gzipCompress(writeTransport(t));
}

// MalE of E. coli K-12 (P0AEX9), a periplasmic protein with a signal peptide.
const char* const MalE =
    "MKIKTGARILALSALTTMMFSASALAKIEEGKLVIWINGDKGYNGLAEVGKKFEKDTGIKVTVEHPDKLEEKFPQVAATGDGPDIIFWA"
    "HDRFGGYAQSGLLAEITPDKAFQDKLYPFTWDAVRYNGKLIAYPIAVEALSLIYNKDLLPNPPKTWEEIPALDKELKAKGKSALMFNLQ"
    "EPYFTWPLIAADGGYAFKYENGKYDIKDVGVDNAGAKAGLTFLVDLIKNKHMNADTDYSIAEAAFNKGETAMTINGPWAWSNIDTSKVN"
    "YGVTVLPTFKGQPSKPFVGVLSAGINAASPNKELAKEFLENYLLTDEGLEAVNKDKPLGAVALKSYEEELAKDPRIAATMENAQKGEIMP"
    "NIPQMSAFWYAVRTAVINAASGRQTVDEALKDAQT";

// The first protein is malE, whose signal peptide gives a prediction something to find; the others
// are 12 residues long. With allMalE the long sequence is used throughout, which makes the
// predictions run longer. Accession numbers differ by index, so the proteins stay distinct.
QByteArray proteinList(int count, bool allMalE = false)
{
    QList<ProteinPtr> proteins;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<Protein>();
        p->setShortName(i == 0 ? QStringLiteral("malE") : QStringLiteral("p%1").arg(i));
        p->setAccNo(QStringLiteral("A%1").arg(i));
        p->setAAsequence(i == 0 || allMalE ? QString::fromLatin1(MalE)
                                           : QStringLiteral("MKVLAGHEDRST"));
        p->setDataSource(Protein::DATABASE_OPERONIX);
        proteins << p;
    }
    XMLProteinListTransport t;
    t.setProteinList(proteins);
    return gzipCompress(writeTransport(t));
}

// The length is counted on the finished body, after compression, because it has to match the bytes
// sent.
QByteArray answer(const QByteArray& status, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A small gzip member that inflates to far more than any answer may.
QByteArray gzipBomb(qsizetype inflated)
{
    // Zero-initialised, which leaves the allocator hooks null and makes zlib use its own.
    z_stream zs{};
    // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // header and trailer instead of its own format.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    // Feeds the same 1 MiB block again and again, so the full inflated size is not held in memory.
    // For 600 MiB the loop runs 600 times.
    for (qsizetype done = 0; done < inflated; done += zeros.size()) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        zs.avail_in = static_cast<uInt>(zeros.size());
        // The last block has to carry Z_FINISH, or the stream would lack its end and the gzip
        // trailer. When inflated is no multiple of 1 MiB, the total is rounded up to the next
        // block.
        const int flush = done + zeros.size() >= inflated ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer may mean that more output is waiting, so deflate() is called
        // again until it leaves room.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

// Widgets are found by object name, which makes names such as combo_organism and b_OK something
// the dialog has to keep. A missing one is reported with its name.
template <class T> T* child(QWidget* w, const char* name)
{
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

// The download display shown over the dialog, if any.
QProgressDialog* shownDownload(QWidget& dialog)
{
    for (QProgressDialog* p : dialog.findChildren<QProgressDialog*>())
        if (p->isVisible())
            return p;
    return nullptr;
}

// Returns the first match or null, and the tests use null as proof that a group was not made.
ProteinGroupElementPtr groupNamed(ProteinGel& window, const QString& name)
{
    for (const ProteinGroupElementPtr& g : window.getGroups().groups())
        if (g->getGroupName() == name)
            return g;
    return nullptr;
}

// The dialog over a real main window that names the stub as its service.
struct WebImport : testing::Test {
    QTemporaryDir dir;
    // Read while the fixture is constructed, before SetUp() changes the directory.
    QString oldDir = QDir::currentPath();
    FakePrompter prompter;
    StubService service;
    std::unique_ptr<ProteinGel> window;

    void SetUp() override
    {
        // Changed before the window is built, so that relative paths used from then on lead into
        // the temporary directory.
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        // Replaces the terminator with one that does nothing, so the test process goes on whatever
        // the window calls it for.
        window->setTerminator([](int) {});
        window->setServiceAddress(QStringLiteral("http://127.0.0.1:%1").arg(service.port()));
        window->resize(800, 600);
        window->show();
    }
    void TearDown() override
    {
        // requests of dialogs that have gone still wait for the stub, which answers only while
        // this thread runs its event loop
        QTest::qWaitFor([] { return retiredJobsRunning() == 0; }, 5000);
        window.reset();
        joinRetiredJobs();
        // Goes back before the members are destroyed, so the temporary directory is no longer the
        // current one when it is removed.
        QDir::setCurrent(oldDir);
    }
    // The test owns the dialog although the window is passed as its parent. The pointer is local
    // to the test body, so the dialog is gone before TearDown() destroys the window.
    std::unique_ptr<XMLImportDialog2> open(int timeoutMs = 20000)
    {
        auto d = std::make_unique<XMLImportDialog2>(
            window.get(), QStringLiteral("Operonix XML-Import"), false, timeoutMs);
        d->show();
        return d;
    }
    // Waits for the organism box to be enabled, which marks the end of the request and not its
    // success: the failure tests wait with it too. The result is false after 15 seconds.
    static bool listed(XMLImportDialog2& d)
    {
        return QTest::qWaitFor([&d] { return child<QComboBox>(&d, "combo_organism")->isEnabled(); },
                               15000);
    }
    void choose(XMLImportDialog2& d, const QString& organism)
    {
        auto* box = child<QComboBox>(&d, "combo_organism");
        // A name that is not listed gives index -1, which leaves the box without a selection.
        box->setCurrentIndex(box->findText(organism));
    }
};

} // namespace

TEST_F(WebImport, OrganismListIsShownSortedBehindTheSelectionEntry)
{
    // Sent out of order and with two names that differ in case alone. The reply is held so that
    // the waiting state below can be examined.
    service.setReply(answer("200 OK", organisms({{"b", 2}, {"B", 7}, {"a", 3}})),
                     StubService::Mode::Held);
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Operonix XML-Import");
    EXPECT_EQ(d->requestPage().toString(),
              QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(service.port()));

    // while the list is on its way
    auto* box = child<QComboBox>(d.get(), "combo_organism");
    auto* bar = d->getJProgressBar();
    // Polled, because the box need not be disabled yet when open() returns.
    QTRY_VERIFY_WITH_TIMEOUT(!box->isEnabled(), 5000);
    EXPECT_EQ(d->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(bar->isVisible());
    // A maximum of 0, equal to the minimum, makes a Qt progress bar show a busy state without a
    // percentage.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->format(), "Retrieving information from Operonix...");
    EXPECT_EQ(child<QLineEdit>(d.get(), "tf_number")->text(), "0");
    EXPECT_TRUE(child<QLineEdit>(d.get(), "tf_number")->isReadOnly());
    for (const char* name : {"cb_signal", "cb_tmh", "cb_group"})
        EXPECT_FALSE(child<QCheckBox>(d.get(), name)->isChecked()) << name;
    EXPECT_FALSE(child<QComboBox>(d.get(), "combo_group")->isEnabled());
    EXPECT_EQ(items(child<QComboBox>(d.get(), "combo_group")),
              QStringList({"Please select an organism group", "Gram-positive bacteria",
                           "Gram-negative bacteria", "Eukarya"}));
    QTRY_COMPARE_WITH_TIMEOUT(service.requests(), 1, 5000);

    service.release();
    ASSERT_TRUE(listed(*d));
    // Sorted by character code, so the capital B comes before the small a. The selection entry is
    // put in front and takes no part in the sorting.
    EXPECT_EQ(items(box), QStringList({"Please select an organism...", "B", "a", "b"}));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_NE(d->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(child<QLineEdit>(d.get(), "tf_number")->text(), "0");
    choose(*d, "B");
    // The number belongs to the chosen entry, 7 for B. The two names must not be mixed up by a
    // comparison that ignores case, as b has 2.
    EXPECT_EQ(child<QLineEdit>(d.get(), "tf_number")->text(), "7");
    choose(*d, "Please select an organism...");
    EXPECT_EQ(child<QLineEdit>(d.get(), "tf_number")->text(), "0");

    // Start on the selection entry asks, and nothing is requested
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    ASSERT_EQ(prompter.count("ask"), 1);
    EXPECT_EQ(prompter.calls.last().text, "Please select an organism !");
    EXPECT_EQ(prompter.calls.last().title, "No Organism selected");
    // Gives an unwanted request time to reach the stub. The count must stay at 1, the request for
    // the list.
    QTest::qWait(100);
    EXPECT_EQ(service.requests(), 1);
    EXPECT_TRUE(box->isEnabled());
}

// Each answer's download shows over the dialog and advances to the answer's size.
TEST_F(WebImport, DownloadsAdvanceOverTheDialogToTheirSize)
{
    const QByteArray species = organisms({{"Escherichia coli", 300}});
    const QByteArray proteins = proteinList(300);
    struct Download {
        QPointer<QProgressDialog> display;
        std::unique_ptr<QSignalSpy> values;
    };
    // the answer is held back: the display waits at its start value
    const auto awaitDownload = [](XMLImportDialog2& d) {
        Download seen;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                seen.display = shownDownload(d);
                return seen.display && seen.display->value() == 100;
            },
            5000));
        if (seen.display) {
            EXPECT_EQ(seen.display->labelText(), "Importing proteins from Operonix-database");
            EXPECT_EQ(seen.display->maximum(), 1000000);
            seen.values = std::make_unique<QSignalSpy>(seen.display->findChild<QProgressBar*>(),
                                                       &QProgressBar::valueChanged);
        }
        return seen;
    };
    const auto lastValue = [](const Download& seen) {
        return seen.values && !seen.values->isEmpty() ? seen.values->last().at(0).toInt() : -1;
    };

    service.setReply(answer("200 OK", species), StubService::Mode::Held);
    auto d = open();
    const Download first = awaitDownload(*d);
    ASSERT_TRUE(first.values);
    ASSERT_TRUE(QTest::qWaitFor([this] { return service.requests() == 1; }, 5000));
    service.release();
    ASSERT_TRUE(listed(*d));
    EXPECT_TRUE(QTest::qWaitFor(
        [&first] { return first.display.isNull() || !first.display->isVisible(); }, 5000));
    EXPECT_EQ(lastValue(first), species.size());

    choose(*d, "Escherichia coli");
    service.setReply(answer("200 OK", proteins), StubService::Mode::Held);
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return service.requests() == 2; }, 5000));
    const Download second = awaitDownload(*d);
    ASSERT_TRUE(second.values);
    EXPECT_NE(second.display, first.display);
    service.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->getAllProteins().size() == 300; }, 20000));
    EXPECT_TRUE(second.display.isNull() || !second.display->isVisible());
    EXPECT_EQ(lastValue(second), proteins.size());
    int previous = 100;
    for (const QList<QVariant>& v : *second.values) {
        EXPECT_GT(v.at(0).toInt(), previous);
        previous = v.at(0).toInt();
    }
}

TEST_F(WebImport, SwitchesAskAndCheckBeforeStarting)
{
    service.setBody(organisms({{"Escherichia coli", 1}}));
    auto d = open();
    ASSERT_TRUE(listed(*d));
    choose(*d, "Escherichia coli");
    auto* signal = child<QCheckBox>(d.get(), "cb_signal");
    auto* groups = child<QComboBox>(d.get(), "combo_group");

    // helices: a note when ticked, none when unticked
    child<QCheckBox>(d.get(), "cb_tmh")->click();
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].text, "Predicting membrane helices may take a few minutes !");
    EXPECT_EQ(prompter.calls[0].title, "ATTENTION");
    child<QCheckBox>(d.get(), "cb_tmh")->click();
    EXPECT_EQ(prompter.count("message"), 1);

    // signal peptides need a group; unticking leaves the group list usable
    signal->click();
    EXPECT_TRUE(groups->isEnabled());
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    // The count includes the note about the helices, so 2 means one new message.
    ASSERT_EQ(prompter.count("message"), 2);
    EXPECT_EQ(prompter.calls.last().text,
              "Please select an organism group or disable signal peptide prediction !");
    EXPECT_EQ(prompter.calls.last().title, "Signal Peptide Prediction");
    QTest::qWait(100);
    EXPECT_EQ(service.requests(), 1);

    // Eukarya chosen, then signal peptides switched off: no signal peptide is predicted
    groups->setCurrentIndex(3);
    signal->click();
    EXPECT_TRUE(groups->isEnabled());
    // Swapped in before the click, since the next request is the one for the proteins.
    service.setBody(proteinList(3));
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    // During the import the box holds just the chosen organism in place of the full list.
    EXPECT_EQ(items(child<QComboBox>(d.get(), "combo_organism")),
              QStringList({"Escherichia coli"}));
    for (const char* name : {"cb_signal", "cb_tmh", "cb_group"})
        EXPECT_FALSE(child<QCheckBox>(d.get(), name)->isEnabled()) << name;
    EXPECT_FALSE(groups->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d.get(), "b_OK")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 3, 20000);
    // Two steps are counted per protein, so 3 proteins give 6.
    EXPECT_EQ(d->getJProgressBar()->maximum(), 6);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(groupNamed(*window, "secretome"), nullptr);
    // malE does have a signal peptide, so a value above 0.5 would show that the prediction ran in
    // spite of the unticked box.
    for (const ProteinPtr& p : window->getAllProteins())
        EXPECT_LE(p->getCleavageProbability(), 0.5f) << p->getShortName().toStdString();
    EXPECT_EQ(window->getGroups().groups().size(), 1);
}

TEST_F(WebImport, NewGroupIsNamedAtStartAndTheImportThenRunsThrough)
{
    service.setBody(organisms({{"E", 2}}));
    auto d = open();
    ASSERT_TRUE(listed(*d));
    choose(*d, "E");
    child<QCheckBox>(d.get(), "cb_group")->click();
    service.setReply(answer("200 OK", proteinList(2)), StubService::Mode::Held);

    // a cancelled name fetches nothing and leaves the dialog as it was
    prompter.inputs = {std::nullopt, QStringLiteral("from the web")};
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    ASSERT_EQ(prompter.count("input"), 1);
    EXPECT_EQ(prompter.calls.last().text, "Please enter a group name:");
    EXPECT_EQ(prompter.calls.last().title, "Group name");
    EXPECT_TRUE(child<QPushButton>(d.get(), "b_OK")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(d.get(), "cb_group")->isEnabled());
    EXPECT_EQ(service.requests(), 1);

    // the name is asked before the proteins are requested; nothing is asked once they arrive
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    EXPECT_EQ(prompter.count("input"), 2);
    QTRY_COMPARE_WITH_TIMEOUT(service.requests(), 2, 5000);
    service.release();
    QTRY_VERIFY_WITH_TIMEOUT(groupNamed(*window, "from the web") != nullptr, 20000);
    EXPECT_EQ(groupNamed(*window, "from the web")->size(), 2);
    EXPECT_EQ(prompter.count("input"), 2);
    EXPECT_EQ(window->getAllProteins().size(), 2);
}

TEST_F(WebImport, CancelDropsALateAnswerAndNoKeepsTheImport)
{
    service.setBody(organisms({{"E", 2}}));
    auto d = open();
    ASSERT_TRUE(listed(*d));
    choose(*d, "E");
    service.setReply(answer("200 OK", proteinList(2)), StubService::Mode::Held);
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    // Makes sure that the protein request is really under way before cancelling; the first request
    // was the list.
    QTRY_COMPARE_WITH_TIMEOUT(service.requests(), 2, 5000);

    // With No the dialog must stay open and the request go on. The second attempt below depends on
    // that.
    prompter.answers.push_back(QMessageBox::No);
    QTest::mouseClick(child<QPushButton>(d.get(), "b_cancel"), Qt::LeftButton);
    EXPECT_EQ(prompter.calls.last().text, "Really cancel import progress ?");
    EXPECT_EQ(prompter.calls.last().title, "Cancel");
    EXPECT_TRUE(d->isVisible());

    // closing the question counts as Yes
    prompter.answers.push_back(QMessageBox::NoButton);
    QTest::mouseClick(child<QPushButton>(d.get(), "b_cancel"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    service.release();
    // The answer is let go after the cancel, and the event loop runs for half a second so that a
    // late delivery would be noticed.
    QTest::qWait(500);
    EXPECT_EQ(window->getAllProteins().size(), 0);
    // Two proteins would have set the maximum to 4, at two steps each.
    EXPECT_NE(d->getJProgressBar()->maximum(), 4); // no prediction was started
}

TEST_F(WebImport, CancelDuringThePredictionsStopsThemAndImportsNothing)
{
    service.setBody(organisms({{"E", 3000}}));
    auto d = open();
    ASSERT_TRUE(listed(*d));
    choose(*d, "E");
    child<QCheckBox>(d.get(), "cb_tmh")->click();
    service.setBody(proteinList(3000, true)); // long enough to be caught running
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    // The maximum changes to 2 * 3000 when the predictions start, so this waits for the moment at
    // which a cancel hits them and not the download.
    QTRY_COMPARE_WITH_TIMEOUT(d->getJProgressBar()->maximum(), 6000, 15000);
    prompter.answers.push_back(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>(d.get(), "b_cancel"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    QTest::qWait(500);
    EXPECT_LT(d->getJProgressBar()->value(), 5999); // stopped before the last protein
    EXPECT_EQ(window->getAllProteins().size(), 0);
}

TEST_F(WebImport, ClosingTheWindowStillHandsTheProteinsOver)
{
    service.setBody(organisms({{"E", 2}}));
    auto d = open();
    ASSERT_TRUE(listed(*d));
    choose(*d, "E");
    service.setReply(answer("200 OK", proteinList(2)), StubService::Mode::Held);
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(service.requests(), 2, 5000);
    // Closing the window is different from Cancel: no answer is queued, and the import goes on
    // behind the hidden dialog, which the test still owns.
    d->close();
    EXPECT_FALSE(d->isVisible());
    service.release();
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 2, 20000);
}

// The id names the test, the kind tells how the service fails, and the reply is sent for Reply
// cases.
struct FailureCase {
    const char* id;
    enum { Refused, Reply, Silent } kind;
    QByteArray reply;
};

// Found by GoogleTest through the argument type; it prints the id in place of the raw bytes of the
// struct.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.id;
}

// Adds the parameter to the fixture, so SetUp() has already named the working stub as service when
// the test body picks its failure.
class WebImportFailure : public WebImport, public testing::WithParamInterface<FailureCase> {};

// Whatever goes wrong with the organism list, the user is told and the dialog stops waiting
// with only Cancel to go on.
TEST_P(WebImportFailure, EndsWaitingWithTheNetworkMessage)
{
    const FailureCase& c = GetParam();
    const spotrix::test::RefusedPort refusing;
    if (c.kind == FailureCase::Refused)
        window->setServiceAddress(QStringLiteral("http://127.0.0.1:%1").arg(refusing.port()));
    else
        service.setReply(c.reply, c.kind == FailureCase::Silent ? StubService::Mode::Silent
                                                                : StubService::Mode::Answer);
    auto d = open(400);
    ASSERT_TRUE(listed(*d));
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].text, NetworkError);
    EXPECT_EQ(prompter.calls[0].title, "Network Error");
    auto* box = child<QComboBox>(d.get(), "combo_organism");
    EXPECT_EQ(items(box), QStringList({"Error loading data..."}));
    EXPECT_FALSE(child<QPushButton>(d.get(), "b_OK")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(d.get(), "b_cancel")->isEnabled());
    EXPECT_FALSE(d->getJProgressBar()->isVisible());
    EXPECT_NE(d->cursor().shape(), Qt::WaitCursor);
}

// The cases fail at different depths: no connection, an error status, plain XML where gzip is
// expected, a body that inflates to 600 MiB, and no answer at all. The ids become part of the test
// names, so they may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Service, WebImportFailure,
    testing::Values(FailureCase{"refused", FailureCase::Refused, {}},
                    FailureCase{"http_500", FailureCase::Reply,
                                answer("500 Internal Server Error", {})},
                    FailureCase{"not_gzip", FailureCase::Reply,
                                answer("200 OK", writeTransport(XMLOrganismTransport()))},
                    FailureCase{"gzip_bomb", FailureCase::Reply,
                                answer("200 OK", gzipBomb(qsizetype(600) << 20))},
                    FailureCase{"time_out", FailureCase::Silent, {}}),
    [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.id); });

TEST_F(WebImport, FailedProteinListLeavesOnlyCancel)
{
    service.setBody(organisms({{"E", 2}}));
    auto d = open();
    ASSERT_TRUE(listed(*d));
    choose(*d, "E");
    // The list has arrived properly and the second request fails, so the dialog must end its
    // waiting from the import state, with the switches already disabled.
    service.setReply(answer("500 Internal Server Error", {}));
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(prompter.count("message"), 1, 15000);
    EXPECT_EQ(prompter.calls[0].text, NetworkError);
    auto* box = child<QComboBox>(d.get(), "combo_organism");
    // Waited for separately, because the message may be recorded before the box has been changed.
    QTRY_COMPARE_WITH_TIMEOUT(items(box), QStringList({"Error loading data..."}), 5000);
    EXPECT_FALSE(child<QPushButton>(d.get(), "b_OK")->isEnabled());
    for (const char* name : {"cb_signal", "cb_tmh", "cb_group"})
        EXPECT_FALSE(child<QCheckBox>(d.get(), name)->isEnabled()) << name;
    EXPECT_FALSE(d->getJProgressBar()->isVisible());
    EXPECT_NE(d->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window->getAllProteins().size(), 0);
}

TEST_F(WebImport, MainWindowOpensTheDialogFromMenuAndToolbar)
{
    service.setBody(organisms({{"E", 2}}));
    for (const char* command : {"Menu_Import_PXML", "button_network"}) {
        // Copied out while the dialog is open, since it no longer exists when the checks run.
        QString title;
        bool modal = false;
        // Must be queued before trigger(), which does not return while the modal dialog is open.
        // The timer then fires inside the dialog's own event loop and cancels it; without it the
        // test would hang.
        QTimer::singleShot(0, window.get(), [&title, &modal, this] {
            auto* d = qobject_cast<XMLImportDialog2*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            title = d->windowTitle();
            modal = d->isModal();
            // A Yes lies ready in case the cancel asks for confirmation.
            prompter.answers.push_back(QMessageBox::Yes);
            d->b_cancel_actionPerformed();
        });
        QAction* a = window->action(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr) << command;
        a->trigger();
        EXPECT_EQ(title, "Operonix XML-Import") << command;
        EXPECT_TRUE(modal) << command;
        // the cancelled dialog deletes itself
        QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<XMLImportDialog2*>().isEmpty(), 5000);
    }
}
