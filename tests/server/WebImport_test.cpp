// The desktop's web import end to end: the import dialog and its client talk to the request
// host, which reads a PostgreSQL database of real proteome excerpts (the CTest fixtures start
// both; the host's port is in SPOTRIX_WEB_HOST_DIR/port).

#include "dialogs/XMLImportDialog2.h"

#include "app/ProteinGel.h"
#include "gui/FakePrompter.h"
#include "gui/PrintableGelPanel.h"
#include "gui/RetiredJobs.h"
#include "gui/gel.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace spotrix;

namespace {

const QString Ecoli = QStringLiteral("Escherichia coli (strain K12)");
const QString Yeast = QStringLiteral("Saccharomyces cerevisiae (strain ATCC 204508 / S288c)");

// A missing widget is recorded as a failure under the name looked for, but the null pointer is
// still returned: EXPECT_NE does not end the test.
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

// A null group gives an empty list, so an absent group fails a contains() check instead of
// crashing.
QStringList shortNames(const ProteinGroupElementPtr& g)
{
    QStringList names;
    if (g)
        for (const ProteinPtr& p : *g)
            names << p->getShortName();
    return names;
}

ProteinGroupElementPtr groupNamed(ProteinGel& window, const QString& name)
{
    for (const ProteinGroupElementPtr& g : window.getGroups().groups())
        if (g->getGroupName() == name)
            return g;
    return nullptr;
}

// Each test gets a fresh temporary directory as its current directory and a main window that talks
// to the shared host. An ASSERT failing in SetUp skips the test body, but TearDown still runs, so
// it has to cope with a window that was never made.
struct RealHost : testing::Test {
    QTemporaryDir dir;
    QString oldDir = QDir::currentPath();
    test::FakePrompter prompter;
    std::unique_ptr<ProteinGel> window;

    void SetUp() override
    {
        QFile portFile(QStringLiteral(SPOTRIX_WEB_HOST_DIR "/port"));
        ASSERT_TRUE(portFile.open(QIODevice::ReadOnly)) << "the request host is not running";
        const int port = QString::fromLatin1(portFile.readAll()).trimmed().toInt();
        ASSERT_GT(port, 0);
        // Comes before the window is built, so relative paths used from its constructor on resolve
        // inside the temporary directory.
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        window->setTerminator([](int) {});
        window->setServiceAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
        window->resize(800, 600);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, so that the join also covers jobs retired while it is being
        // destroyed. The old directory is restored before the fixture's members, and with them the
        // temporary directory, go away.
        window.reset();
        joinRetiredJobs();
        QDir::setCurrent(oldDir);
    }
    // show() returns at once, unlike exec(), so the test can work the dialog itself and run the
    // event loop through the QTest waits. The caller owns the dialog; held in a local of the test
    // body, it is gone before TearDown destroys the window.
    std::unique_ptr<XMLImportDialog2> open()
    {
        auto d = std::make_unique<XMLImportDialog2>(window.get(),
                                                    QStringLiteral("Operonix XML-Import"), false);
        d->show();
        return d;
    }
    // The organism box becoming enabled is the sign that the list has arrived. Events are
    // processed while waiting; after 20 seconds the result is false.
    static bool listed(XMLImportDialog2& d)
    {
        return QTest::qWaitFor([&d] { return child<QComboBox>(&d, "combo_organism")->isEnabled(); },
                               20000);
    }
};

} // namespace

TEST_F(RealHost, OneOrganismArrivesWithBothPredictionsOnTheGelAndInItsGroups)
{
    auto d = open();
    ASSERT_TRUE(listed(*d));
    auto* box = child<QComboBox>(d.get(), "combo_organism");
    const QStringList organisms = items(box);
    // Three entries are the prompt in first place plus at least the two organisms looked for
    // below. The prompt is left out of the sort check.
    ASSERT_GE(organisms.size(), 3);
    EXPECT_EQ(organisms[0], XMLImportDialog2::selectionMessage);
    const QStringList names = organisms.mid(1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(names.contains(Ecoli));
    EXPECT_TRUE(names.contains(Yeast));
    EXPECT_EQ(prompter.count("message"), 0);

    // Yeast is chosen first so that the number is seen to follow the selection, from 51 to 297.
    box->setCurrentIndex(box->findText(Yeast));
    EXPECT_EQ(child<QLineEdit>(d.get(), "tf_number")->text(), "51");
    box->setCurrentIndex(box->findText(Ecoli));
    EXPECT_EQ(child<QLineEdit>(d.get(), "tf_number")->text(), "297");

    child<QCheckBox>(d.get(), "cb_signal")->click();
    child<QComboBox>(d.get(), "combo_group")->setCurrentIndex(2); // Gram-negative bacteria
    child<QCheckBox>(d.get(), "cb_tmh")->click();
    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    EXPECT_FALSE(items(box).contains(XMLImportDialog2::selectionMessage));
    EXPECT_TRUE(d->getJProgressBar()->isVisible());

    // The import goes on after the click, so the window's protein list is polled, for up to two
    // minutes.
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 297, 120000);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    // 594, twice the protein count, with both prediction boxes ticked.
    EXPECT_EQ(d->getJProgressBar()->maximum(), 2 * 297);
    // only the attention note about helices; no error
    EXPECT_EQ(prompter.count("message"), 1);

    for (const ProteinPtr& p : window->getAllProteins()) {
        EXPECT_EQ(p->getOrganism(), Ecoli);
        EXPECT_EQ(p->getDataSource(), Protein::DATABASE_OPERONIX);
        EXPECT_GT(p->getMass(), 0.0f);
    }
    const QStringList secreted = shortNames(groupNamed(*window, "secretome"));
    EXPECT_TRUE(secreted.contains("malE")) << secreted.join(' ').toStdString();
    EXPECT_TRUE(secreted.contains("ompA")) << secreted.join(' ').toStdString();
    // The check for lacY also shows that the group exists; without it, the absence of malE would
    // hold for a missing group too.
    const QStringList membrane = shortNames(groupNamed(*window, "membrane sub proteome"));
    EXPECT_TRUE(membrane.contains("lacY")) << membrane.join(' ').toStdString();
    EXPECT_FALSE(membrane.contains("malE"));

    // every protein is plotted: in the list and as a spot on the gel
    EXPECT_EQ(window->getProteinList()->model()->rowCount(), 297);
    window->button_all_actionPerformed();
    gel* g = window->gelPanel()->getGel();
    // pH 3 to 14 holds every protein; two peptides of the excerpt (ymdG, ykfO, about 1 kDa) lie
    // below the gel's mass range
    const QList<ProteinPtr> spots = g->getSelectedProteins(0, 0, g->width() - 1, g->height() - 1);
    // The last pixel row stands for the smallest mass the gel can show, which decides which
    // proteins must have a spot.
    const float lightest = g->getMass(g->height() - 1);
    int inRange = 0;
    for (const ProteinPtr& p : window->getAllProteins())
        if (p->getMass() >= lightest) {
            ++inRange;
            EXPECT_TRUE(spots.contains(p)) << p->getShortName().toStdString();
        }
    // 297 proteins less the two light peptides. Every protein in range was found among the spots,
    // so equal counts leave no room for a spot of anything else.
    EXPECT_EQ(inRange, 295);
    EXPECT_EQ(spots.size(), inRange);
}

// A host of its own, stopped after the organism list: the protein request is refused.
TEST_F(RealHost, StoppedHostEndsWaitingWithTheNetworkMessage)
{
    QProcess host;
    host.setProgram(QStringLiteral(SPOTRIX_REQUEST_HOST));
    // Port 0 lets the system pick a free port, so this host cannot collide with the shared one.
    // The port it got is read from its first line of output.
    host.setArguments({"--port", "0"});
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));
    ASSERT_TRUE(host.waitForReadyRead(10000));
    const auto m = QRegularExpression(R"(^listening on 127\.0\.0\.1 port (\d+))")
                       .match(QString::fromLatin1(host.readLine()));
    ASSERT_TRUE(m.hasMatch());
    // Replaces the shared host's address from SetUp; it must happen before the dialog opens and
    // asks for organisms.
    window->setServiceAddress(QStringLiteral("http://127.0.0.1:") + m.captured(1));

    auto d = open();
    ASSERT_TRUE(listed(*d));
    auto* box = child<QComboBox>(d.get(), "combo_organism");
    box->setCurrentIndex(box->findText(Ecoli));
    // Stopped only once the list is in, and waited for, so that the port is closed before the
    // click sends the protein request.
    host.terminate();
    ASSERT_TRUE(host.waitForFinished(10000));

    QTest::mouseClick(child<QPushButton>(d.get(), "b_OK"), Qt::LeftButton);
    // The macro leaves the test if the count never becomes one, so calls[0] is read only when it
    // exists.
    QTRY_COMPARE_WITH_TIMEOUT(prompter.count("message"), 1, 30000);
    EXPECT_EQ(prompter.calls[0].title, "Network Error");
    EXPECT_EQ(prompter.calls[0].text, "Error opening connection to Operonix-database !\n"
                                      "Check your network settings.");
    // Polled separately, since the box need not have changed yet when the message is counted.
    QTRY_COMPARE_WITH_TIMEOUT(items(box), QStringList({"Error loading data..."}), 5000);
    EXPECT_FALSE(child<QPushButton>(d.get(), "b_OK")->isEnabled());
    EXPECT_NE(d->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window->getAllProteins().size(), 0);
}
