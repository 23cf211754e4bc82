/*
 * Checks the dialog that picks the application's Qt style and palette: which entries it lists, how
 * Apply, Cancel and OK act on the running application, and how names read from settings turn into
 * identifiers. The look belongs to the one QApplication and so outlives the dialogs, which is why
 * the fixture records it before a test and installs it again afterwards. The tests call the button
 * handlers directly and then read the result from qApp and currentLookAndFeel().
 */
#include "dialogs/LookAndFeelDialog.h"

#include "gui/LookAndFeel.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

/// Puts the application's look back as it was after each test.
class LookAndFeelDialogTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = currentLookAndFeel(); }
    void TearDown() override { installLookAndFeel(before_); }

    static QString styleName() { return qApp->style()->name().toLower(); }

private:
    QString before_;
};

} // namespace

TEST_F(LookAndFeelDialogTest, offersTheNamedThemesFirstThenTheInstalledStyles)
{
    // The style list passed here takes the place of the installed styles, so the expected names do
    // not depend on the machine; without it, as below, the dialog lists QStyleFactory::keys().
    LookAndFeelDialog dialog(nullptr, QStringLiteral("Look & Feel"), true,
                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QStringList names;
    for (int i = 0; i < dialog.Selector()->count(); ++i)
        names << dialog.Selector()->itemText(i);
    EXPECT_EQ(names, (QStringList{"Plastic3D", "PlasticXP", "Windows-JGoodies", "Liquid", "A",
                                  "B", "C"}));
    EXPECT_EQ(dialog.Selector()->currentIndex(), 0);

    LookAndFeelDialog real(nullptr, QStringLiteral("Look & Feel"), true);
    EXPECT_EQ(real.Selector()->count(), 4 + QStyleFactory::keys().size());
}

TEST_F(LookAndFeelDialogTest, applyInstallsAndCancelGoesBackToTheLookAtOpening)
{
    // Starting on the Windows style lets the final check tell the return apart from Liquid, which
    // runs on Fusion.
    ASSERT_TRUE(installLookAndFeel(QStringLiteral("qt:Windows")));
    const QPalette original = qApp->palette();

    LookAndFeelDialog dialog(nullptr, QStringLiteral("Look & Feel"), true);
    int unregistered = 0;
    dialog.setUnregister([&](QWidget*) { ++unregistered; });
    dialog.Selector()->setCurrentText(QStringLiteral("Liquid"));
    dialog.Apply_Button_actionPerformed();
    EXPECT_EQ(styleName(), QStringLiteral("fusion"));
    EXPECT_EQ(currentLookAndFeel(), QStringLiteral("Liquid"));
    EXPECT_NE(qApp->palette(), original);

    // A second Apply before Cancel tells the look at opening (Windows) from the look before the
    // last Apply (Liquid).
    dialog.Selector()->setCurrentText(QStringLiteral("Plastic3D"));
    dialog.Apply_Button_actionPerformed();
    EXPECT_EQ(currentLookAndFeel(), QStringLiteral("Plastic3D"));

    dialog.Cancel_Button_actionPerformed();
    EXPECT_EQ(styleName(), QStringLiteral("windows"));
    EXPECT_EQ(qApp->palette(), original);
    // Two applies and one cancel give a count of 1, so applying does not run the callback.
    EXPECT_EQ(unregistered, 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(LookAndFeelDialogTest, okWithTheCurrentLookChangesNothingAndCloses)
{
    ASSERT_TRUE(installLookAndFeel(QStringLiteral("PlasticXP")));
    const QStyle* style = qApp->style();
    const QPalette palette = qApp->palette();
    LookAndFeelDialog dialog(nullptr, QStringLiteral("Look & Feel"), true);
    int unregistered = 0;
    dialog.setUnregister([&](QWidget*) { ++unregistered; });
    // Entry 1 is PlasticXP, the look already installed.
    dialog.Selector()->setCurrentIndex(1);
    dialog.OK_Button_actionPerformed();
    EXPECT_EQ(qApp->style(), style); // not reloaded
    EXPECT_EQ(qApp->palette(), palette);
    EXPECT_EQ(unregistered, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(LookAndFeelDialogTest, aStyleThatCannotBeCreatedKeepsTheCurrentLookAndOkStillCloses)
{
    ASSERT_TRUE(installLookAndFeel(QStringLiteral("qt:Fusion")));
    LookAndFeelDialog dialog(nullptr, QStringLiteral("Look & Feel"), true,
                             {QStringLiteral("NoSuchStyle")});
    // Entries 0 to 3 are the named themes, so 4 is NoSuchStyle.
    dialog.Selector()->setCurrentIndex(4);
    dialog.OK_Button_actionPerformed();
    EXPECT_EQ(currentLookAndFeel(), QStringLiteral("qt:Fusion"));
    EXPECT_EQ(styleName(), QStringLiteral("fusion"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(LookAndFeel, settingsNamesMapOnlyOntoOurThemesAndInstalledStyles)
{
    struct Case {
        const char* stored;
        const char* id; // nullptr: ignored
    };
    const Case cases[] = {
        {"PlasticXP", "PlasticXP"},
        {"com.jgoodies.looks.plastic.Plastic3DLookAndFeel", "Plastic3D"},
        {"com.jgoodies.looks.windows.WindowsLookAndFeel", "Windows-JGoodies"},
        {"com.birosoft.liquid.LiquidLookAndFeel", "Liquid"},
        {"qt:fusion", "qt:Fusion"},
        {"qt:NoSuchStyle", nullptr},
        {"javax.swing.plaf.metal.MetalLookAndFeel", nullptr},
        {"Fusion", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Qt styles need the qt: prefix and come back in the factory's own spelling; a bare Fusion
        // gives no identifier.
        const auto id = lookAndFeelId(QString::fromLatin1(c.stored));
        if (c.id)
            EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.stored;
        else
            EXPECT_EQ(id, std::nullopt) << c.stored;
    }
    const QString before = currentLookAndFeel();
    // A refused name returns false and leaves the current look, so this test needs no fixture.
    EXPECT_FALSE(installLookAndFeel(QStringLiteral("javax.swing.plaf.metal.MetalLookAndFeel")));
    EXPECT_EQ(currentLookAndFeel(), before);
}
