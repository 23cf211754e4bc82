#include "dialogs/Settings_Dialog.h"

#include "GelDialogMaster.h"
#include "GelPanelFixture.h"
#include "dialogs/NetworkSettings.h"
#include "gui/FakePrompter.h"
#include "gui/GelPanel.h"
#include "gui/gel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

using namespace spotrix;
using spotrix::test::FakePrompter;
using spotrix::test::GelDialogMaster;

namespace {

struct Fixture {
    Fixture()
    {
        // The colours are set before the dialog is made because it copies its starting values from
        // the panel. Set later, they would not show up in spotColor() and gelColor().
        panel = spotrix::test::makeDialogGelPanel(master);
        panel->setSpotColor(Qt::black);
        panel->setColor(QColor(236, 233, 178));
        dialog = std::make_unique<Settings_Dialog>(&master, QStringLiteral("Gel Settings"), true,
                                                   panel.get());
    }
    void calibrate(const QStringList& values)
    {
        // Fixes the order of the values: both masses, both distances, then the length.
        QLineEdit* fields[] = {dialog->rgel_mass1(), dialog->rgel_mass2(), dialog->rgel_dist1(),
                               dialog->rgel_dist2(), dialog->rgel_length()};
        // QStringList::value() gives an empty string past the end, so an empty list clears all
        // five fields instead of failing.
        for (int i = 0; i < 5; ++i)
            fields[i]->setText(values.value(i));
    }

    // The order of these members matters. They are destroyed from the bottom up, so the dialog
    // goes before the panel and the master it points to.
    GelDialogMaster master;
    std::unique_ptr<GelPanel> panel;
    std::unique_ptr<Settings_Dialog> dialog;
};

} // namespace

TEST(Settings_Dialog, startsFromThePanel)
{
    Fixture f;
    // The 500 by 400 pixels and the spot size 5 come with the panel from makeDialogGelPanel(), as
    // the fixture itself sets just the colours.
    EXPECT_EQ(f.dialog->gel_x()->text(), QStringLiteral("500"));
    EXPECT_EQ(f.dialog->gel_y()->text(), QStringLiteral("400"));
    EXPECT_EQ(f.dialog->jSlider1()->value(), 5);
    EXPECT_EQ(f.dialog->spotColor(), QColor(Qt::black));
    EXPECT_EQ(f.dialog->gelColor(), QColor(236, 233, 178));
    EXPECT_EQ(f.dialog->antialias()->isChecked(), f.panel->getAntiAliasStatus());
    EXPECT_FALSE(f.dialog->networkSettings1()->cb_useproxy()->isChecked());
    EXPECT_FALSE(f.dialog->networkSettings1()->tf_proxy()->isEnabled());
}

TEST(Settings_Dialog, okSetsTheSizeInPixelsOrCentimetres)
{
    struct Case {
        int unit;
        const char* x;
        const char* y;
        // In pixels for both units. At 96 dpi, 10 cm are 10 / 2.54 * 96 = 377.95, rounded to 378,
        // and 5 cm are 188.98, rounded to 189.
        QSize expected;
    };
    // offscreen screens report 96 dpi
    for (const Case c : {Case{0, "800", "600", {800, 600}}, Case{1, "10", "5", {378, 189}}}) {
        Fixture f;
        FakePrompter prompts;
        // The unit is chosen before the figures are typed, so the typed figures are the ones read
        // in that unit.
        f.dialog->unit()->setCurrentIndex(c.unit);
        f.dialog->gel_x()->setText(QString::fromLatin1(c.x));
        f.dialog->gel_y()->setText(QString::fromLatin1(c.y));
        f.dialog->OK_Button_actionPerformed();
        EXPECT_TRUE(prompts.calls.isEmpty());
        EXPECT_EQ(f.dialog->preferredPanelSize(), c.expected);
        EXPECT_EQ(f.panel->size(), c.expected);
        // The minimum size has to follow the size, also when the panel becomes smaller, as with
        // 378 by 189.
        EXPECT_EQ(f.panel->minimumSize(), c.expected);
        EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
        // OK passes the proxy settings on once, even though this test did not touch them.
        EXPECT_EQ(f.master.proxyCalls, 1);
    }
}

TEST(Settings_Dialog, sliderShowsAtOnceAndCancelGivesTheSpotSizeBack)
{
    Fixture f;
    f.dialog->jSlider1()->setValue(12);
    EXPECT_EQ(f.panel->getSpotSize(), 12);
    f.dialog->jSlider1()->setValue(20);
    // After moves to 12 and 20 the panel must return to 5, the value from before the first move,
    // and not to the last stop of the slider.
    f.dialog->Cancel_Button_actionPerformed();
    EXPECT_EQ(f.panel->getSpotSize(), 5);
    EXPECT_EQ(f.master.proxyCalls, 0);

    // without a move the spot size is left as it is, and the close box acts as Cancel
    Fixture g;
    // Changed directly on the panel, past the dialog. Closing must not put back the 5 seen at the
    // start, because the slider was not moved.
    g.panel->setSpotSize(7);
    g.dialog->reject();
    EXPECT_EQ(g.panel->getSpotSize(), 7);

    Fixture h;
    h.dialog->jSlider1()->setValue(9);
    h.dialog->reject();
    EXPECT_EQ(h.panel->getSpotSize(), 5);
}

TEST(Settings_Dialog, coloursComeFromTheChooserAndACancelledChooserKeepsThem)
{
    Fixture f;
    FakePrompter prompts;
    // One entry is used up per chooser call: red, cancelled, blue, cancelled. The cancelled calls
    // come second, so they would show if they wiped the colour just chosen.
    prompts.colors = {QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt};
    f.dialog->spot_color_actionPerformed();
    f.dialog->spot_color_actionPerformed();
    f.dialog->gel_color_actionPerformed();
    f.dialog->gel_color_actionPerformed();
    EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Spot color"));
    // Index 2 is the third chooser call and thus the first one for the gel colour.
    EXPECT_EQ(prompts.calls[2].title, QStringLiteral("Gel color"));
    // Flips the box away from the panel's state, so that the later comparison fails if Apply
    // ignores it.
    f.dialog->antialias()->setChecked(!f.panel->getAntiAliasStatus());
    const bool smooth = f.dialog->antialias()->isChecked();
    f.dialog->Apply_Button_actionPerformed();
    EXPECT_EQ(f.panel->getSpotColor(), QColor(Qt::red));
    EXPECT_EQ(f.panel->getColor(), QColor(Qt::blue));
    EXPECT_EQ(f.panel->getAntiAliasStatus(), smooth);
    EXPECT_TRUE(f.dialog->result() != QDialog::Accepted);
}

TEST(Settings_Dialog, calibrationTakesTheMarkerMassesInKilodaltons)
{
    Fixture reference;
    // The panel takes masses in daltons while the dialog fields take kilodaltons: the 94 typed
    // below has to arrive as 94000.
    reference.panel->setGel(94000.0f, 43000.0f, 30.0f, 90.0f, 177.0f);

    Fixture f;
    FakePrompter prompts;
    // Starts from another calibration, so the values can match the reference only if OK has
    // replaced it.
    f.panel->setGel(10000.0f, 5000.0f, 10.0f, 20.0f, 100.0f);
    f.calibrate({"94", "43", "30", "90", "177"});
    f.dialog->OK_Button_actionPerformed();
    EXPECT_TRUE(prompts.calls.isEmpty());
    EXPECT_FLOAT_EQ(f.panel->getGel()->mass1(), reference.panel->getGel()->mass1());
    EXPECT_FLOAT_EQ(f.panel->getGel()->mass2(), reference.panel->getGel()->mass2());
    // a gel that shows the 43 kDa marker
    EXPECT_LT(f.panel->getGel()->mass1(), 43000.0f);
    // The marks at 30 and 90 lie inside the length of 177, so the gel reaches beyond both markers:
    // mass1 ends up below the lighter one and mass2 above the heavier one.
    EXPECT_GT(f.panel->getGel()->mass2(), 94000.0f);
}

TEST(Settings_Dialog, badNumbersStopOkWithAMessageAndApplySilently)
{
    struct Case {
        const char* x;
        QStringList calibration;
        const char* port; // nullptr: proxy off
    };
    // The first row ends in the letter O, not a zero. The second leaves one calibration field
    // empty among filled ones. The fourth matters because Qt's number parsing accepts "nan", so a
    // check for parse errors alone would let it through. The last row turns the proxy on without a
    // port.
    const Case cases[] = {
        {"80O", {}, nullptr},
        {"800", {"94", "", "30", "90", "177"}, nullptr},
        {"800", {"94", "43", "x", "90", "177"}, nullptr},
        {"800", {"94", "43", "nan", "90", "177"}, nullptr},
        {"800", {}, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        FakePrompter prompts;
        f.dialog->gel_x()->setText(QString::fromLatin1(c.x));
        f.calibrate(c.calibration);
        if (c.port) {
            f.dialog->networkSettings1()->cb_useproxy()->setChecked(true);
            f.dialog->networkSettings1()->tf_port()->setText(QString::fromLatin1(c.port));
        }
        f.dialog->OK_Button_actionPerformed();
        ASSERT_EQ(prompts.calls.size(), 1) << c.x;
        EXPECT_EQ(prompts.calls[0].text, QStringLiteral("Please enter valid numbers !"));
        EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Number-Format Error"));
        EXPECT_NE(f.dialog->result(), QDialog::Accepted);
        // The refusal must come before the proxy is passed on, or a rejected OK would leave half
        // of the settings applied.
        EXPECT_EQ(f.master.proxyCalls, 0);

        // The same bad input is still in the fields. Clearing the record first makes a message
        // from Apply visible as a new entry.
        prompts.calls.clear();
        f.dialog->Apply_Button_actionPerformed();
        EXPECT_TRUE(prompts.calls.isEmpty());
    }
}

struct OversizeCase {
    const char* id;
    int unit; // 0 pixel, 1 cm
    const char* x;
    const char* y;
    const char* button;
    const char* message; // nullptr: the size is taken
};

void PrintTo(const OversizeCase& c, std::ostream* os)
{
    *os << c.id;
}

class GelSize : public testing::TestWithParam<OversizeCase> {};

// A size whose pictures would not fit in memory (or no gel at all) changes nothing.
TEST_P(GelSize, BeyondTheBoundIsRefusedByNameAndNothingIsApplied)
{
    const OversizeCase& c = GetParam();
    Fixture f;
    FakePrompter prompts;
    const QSize before = f.panel->size();
    const bool smooth = f.panel->getAntiAliasStatus();
    f.dialog->antialias()->setChecked(!smooth);
    f.dialog->unit()->setCurrentIndex(c.unit);
    f.dialog->gel_x()->setText(QString::fromLatin1(c.x));
    f.dialog->gel_y()->setText(QString::fromLatin1(c.y));
    QPushButton* button = nullptr;
    for (QPushButton* b : f.dialog->findChildren<QPushButton*>())
        if (b->text() == QString::fromLatin1(c.button))
            button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    if (!c.message) {
        EXPECT_TRUE(prompts.calls.isEmpty());
        EXPECT_EQ(f.panel->size(), QSize(10000, 10000));
        return;
    }
    ASSERT_EQ(prompts.calls.size(), 1);
    EXPECT_EQ(prompts.calls[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(prompts.calls[0].title, "Gel Size");
    EXPECT_EQ(prompts.calls[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(f.panel->size(), before);
    EXPECT_FALSE(f.dialog->preferredPanelSize().has_value());
    EXPECT_EQ(f.panel->getAntiAliasStatus(), smooth);
    EXPECT_EQ(f.master.proxyCalls, 0);
    EXPECT_NE(f.dialog->result(), QDialog::Accepted);
}

// offscreen screens report 96 dpi: 300 cm are 11339 pixels
INSTANTIATE_TEST_SUITE_P(
    Settings_Dialog, GelSize,
    testing::Values(
        OversizeCase{"typo_width", 0, "80000", "600", "OK",
                     "Gel size: the width must be 1 to 10000 pixels, not 80000 pixels !"},
        OversizeCase{"typo_height_apply", 0, "800", "10001", "Apply",
                     "Gel size: the height must be 1 to 10000 pixels, not 10001 pixels !"},
        OversizeCase{"centimetres", 1, "300", "5", "OK",
                     "Gel size: the width must be 1 to 10000 pixels, not 300 cm (11339 pixels) !"},
        OversizeCase{"no_height", 0, "800", "0", "OK",
                     "Gel size: the height must be 1 to 10000 pixels, not 0 pixels !"},
        OversizeCase{"largest", 0, "10000", "10000", "OK", nullptr}),
    [](const testing::TestParamInfo<OversizeCase>& i) { return std::string(i.param.id); });

TEST(Settings_Dialog, proxyPageReadsAndSetsTheMastersProxy)
{
    Fixture f;
    f.master.proxyHost = QStringLiteral("cache.local");
    f.master.proxyPort = 3128;
    // A page of its own, built after the master got its proxy; the one inside the fixture's dialog
    // was made while the master had none.
    NetworkSettings page(&f.master);
    EXPECT_TRUE(page.cb_useproxy()->isChecked());
    EXPECT_TRUE(page.tf_port()->isEnabled());
    EXPECT_EQ(page.tf_proxy()->text(), QStringLiteral("cache.local"));
    EXPECT_EQ(page.getProxyPort(), 3128);

    page.tf_port()->setText(QStringLiteral("80"));
    EXPECT_EQ(page.getProxyPort(), 80);

    page.cb_useproxy()->setChecked(false);
    EXPECT_FALSE(page.tf_proxy()->isEnabled());
    EXPECT_FALSE(page.tf_port()->isEnabled());
    // Switching the proxy off outweighs the fields: 80 was typed above, but the port reads as -1
    // and the host as no value.
    EXPECT_EQ(page.getProxy(), std::nullopt);
    EXPECT_EQ(page.getProxyPort(), -1);

    // OK with the proxy off passes no host and port -1; with it on, the host and port
    f.master.proxyHost.clear();
    Fixture g;
    g.dialog->Apply_Button_actionPerformed();
    EXPECT_TRUE(g.master.proxyHost.isEmpty());
    EXPECT_EQ(g.master.proxyPort, -1);
    // The dialog stays usable after Apply, so the same one goes from proxy off to proxy on.
    g.dialog->networkSettings1()->cb_useproxy()->setChecked(true);
    g.dialog->networkSettings1()->tf_proxy()->setText(QStringLiteral("proxy.lab"));
    g.dialog->networkSettings1()->tf_port()->setText(QStringLiteral("8081"));
    g.dialog->OK_Button_actionPerformed();
    EXPECT_EQ(g.master.proxyHost, QStringLiteral("proxy.lab"));
    EXPECT_EQ(g.master.proxyPort, 8081);
}

TEST(Settings_Dialog, proxyPageKeepsTheWebServiceAddress)
{
    Fixture f;
    f.master.serviceAddress = QStringLiteral("http://127.0.0.1:8080");
    NetworkSettings page(&f.master);
    // Found by its object name, since the page is asked for no accessor here. Renaming the widget
    // would make this lookup return null.
    auto* field = page.findChild<QLineEdit*>(QStringLiteral("tf_service"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), f.master.serviceAddress);

    // an address that is not http or https is refused with its own message and changes nothing
    Fixture g;
    FakePrompter prompts;
    auto* service = g.dialog->networkSettings1()->findChild<QLineEdit*>("tf_service");
    service->setText(QStringLiteral("ftp://db.example.org"));
    g.dialog->OK_Button_actionPerformed();
    ASSERT_EQ(prompts.count("message"), 1);
    EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Web Service"));
    EXPECT_TRUE(g.master.serviceAddress.isEmpty());

    // The blanks around the address must be cut off before it is stored.
    service->setText(QStringLiteral(" https://db.example.org/svc "));
    g.dialog->Apply_Button_actionPerformed();
    EXPECT_EQ(g.master.serviceAddress, QStringLiteral("https://db.example.org/svc"));
    // An empty field is allowed and clears the address, so it must not run into the http check.
    // The message count below stays at the 1 from the ftp attempt.
    service->clear();
    g.dialog->OK_Button_actionPerformed();
    EXPECT_TRUE(g.master.serviceAddress.isEmpty());
    EXPECT_EQ(prompts.count("message"), 1);
}
