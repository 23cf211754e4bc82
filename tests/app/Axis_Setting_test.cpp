#include "app/Axis_Setting.h"

#include "app/ProteinGel.h"
#include "gel/gelSettings.h"
#include "gui/FakePrompter.h"
#include "gui/PrintableGelPanel.h"
#include "gui/gel.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

struct AxisDialog : testing::Test {
    QTemporaryDir dir;
    // Read while the fixture is being constructed, before SetUp changes the directory, so TearDown
    // can go back to it.
    QString oldDir = QDir::currentPath();
    test::FakePrompter prompter;
    std::unique_ptr<ProteinGel> window;
    std::unique_ptr<Axis_Setting> dialog;

    void SetUp() override
    {
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        // Must come before the dialog is built. The larger mass is passed first: 300000 and 2000
        // appear in the dialog as 300 and 2.
        window->gelPanel()->setPhMW(3.0f, 10.0f, 300000.0f, 2000.0f);
        dialog = std::make_unique<Axis_Setting>(window.get(), "Format Axis", true,
                                                window->gelPanel(), window.get());
    }
    void TearDown() override
    {
        // The dialog holds pointers to the window and its gel panel, so it is destroyed while both
        // still exist.
        dialog.reset();
        window.reset();
        QDir::setCurrent(oldDir);
    }
    // The mass fields are crossed: "from" goes into mass2 and "to" into mass1, which shows the
    // upper end of the starting range.
    void type(const char* from, const char* to, const char* ph1, const char* ph2)
    {
        dialog->mass2()->setText(from);
        dialog->mass1()->setText(to);
        dialog->ph1()->setText(ph1);
        dialog->ph2()->setText(ph2);
    }
};

} // namespace

TEST_F(AxisDialog, ShowsTheCurrentRange)
{
    EXPECT_EQ(dialog->windowTitle(), "Format Axis");
    EXPECT_EQ(dialog->mass2()->text(), "2");
    EXPECT_EQ(dialog->mass1()->text(), "300");
    EXPECT_EQ(dialog->ph1()->text(), "3.00");
    EXPECT_EQ(dialog->ph2()->text(), "10.00");
}

TEST_F(AxisDialog, MassesInEitherOrderGiveTheSameRange)
{
    // Typing 300 and 10 in either order must end as MW1 = 300000 and MW2 = 10000, so MW1 is the
    // larger mass whatever the user enters first.
    for (auto [from, to] : {std::pair{"300", "10"}, std::pair{"10", "300"}}) {
        type(from, to, "4", "9.5");
        dialog->Apply_Button_actionPerformed();
        const gelSettings s = window->gelPanel()->getSettings();
        EXPECT_NEAR(s.getMW1(), 300000.0f, 1.0f);
        EXPECT_NEAR(s.getMW2(), 10000.0f, 0.1f);
        EXPECT_NEAR(s.getPh1(), 4.0f, 1e-4f);
        EXPECT_NEAR(s.getPh2(), 9.5f, 1e-4f);
    }
}

TEST_F(AxisDialog, OkAndApplyPutTheRunTimeBackEvenWithoutChanges)
{
    // Any value but 100 will do here; it makes the reset to 100 visible.
    window->timeSlider()->setValue(250);
    dialog->Apply_Button_actionPerformed();
    EXPECT_EQ(window->timeSlider()->value(), 100);
    EXPECT_TRUE(dialog->result() == QDialog::Rejected); // Apply keeps the dialog open
    // Apply has already put the slider back to 100, so it is moved away again to show that OK
    // resets it too.
    window->timeSlider()->setValue(250);
    dialog->OK_Button_actionPerformed();
    EXPECT_EQ(window->timeSlider()->value(), 100);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(window->gelPanel()->getGel()->correction, 1.0f);
}

TEST_F(AxisDialog, NotANumberChangesNothingAndKeepsTheDialogOpen)
{
    type("2", "300", "three", "10");
    window->timeSlider()->setValue(250);
    // A dialog that was never shown is not visible either, so the check that it stays open needs
    // this call.
    dialog->show();
    dialog->OK_Button_actionPerformed();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(window->timeSlider()->value(), 250); // OK stops before the run time
    EXPECT_NEAR(window->gelPanel()->getSettings().getPh2(), 10.0f, 1e-4f);
    dialog->Apply_Button_actionPerformed();
    EXPECT_EQ(window->timeSlider()->value(), 100); // Apply has reset it first
    EXPECT_NEAR(window->gelPanel()->getSettings().getPh1(), 3.0f, 1e-4f);
}

TEST_F(AxisDialog, EnterTakesTheTypedRange)
{
    dialog->show();
    dialog->ph2()->setFocus();
    // The last field is left empty so that the key clicks below give exactly "9.5".
    type("2", "300", "4", "");
    QTest::keyClicks(dialog->ph2(), "9.5");
    QTest::keyClick(dialog->ph2(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NEAR(window->gelPanel()->getSettings().getPh2(), 9.5f, 1e-4f);
}

struct BadFieldCase {
    const char* id;
    int field; // 0 from pH, 1 to pH, 2 from kDa, 3 to kDa
    const char* name;
};
class AxisDialogBadField : public AxisDialog, public testing::WithParamInterface<BadFieldCase> {};

TEST_P(AxisDialogBadField, MessageNamesTheField)
{
    const BadFieldCase& c = GetParam();
    dialog->show();
    type("2", "300", "3", "10");
    // The order must match the numbering of BadFieldCase::field; index 2 is mass2 because that
    // field holds the lower, "from" mass.
    QLineEdit* fields[] = {dialog->ph1(), dialog->ph2(), dialog->mass2(), dialog->mass1()};
    fields[c.field]->setText("abc");
    QTest::keyClick(fields[c.field], Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Fatal on purpose: the next lines read calls[0], which needs a recorded call.
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].title, "Format Axis");
    EXPECT_EQ(prompter.calls[0].text,
              QStringLiteral("Please enter a number for \"%1\": \"abc\" is not one.")
                  .arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Fields, AxisDialogBadField,
                         testing::Values(BadFieldCase{"FromPh", 0, "from pH"},
                                         BadFieldCase{"ToPh", 1, "to pH"},
                                         BadFieldCase{"FromMass", 2, "from (kDa)"},
                                         BadFieldCase{"ToMass", 3, "to (kDa)"}),
                         [](const testing::TestParamInfo<BadFieldCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so labels such as "from (kDa)" cannot serve and each case
                             // carries its own id.
                             return info.param.id;
                         });

namespace {

bool ink(QRgb c)
{
    return qGray(c) < 160;
}

// The gel's framed area in a picture of the panel: the longest dark column is its left edge.
QRect gelArea(const QImage& image)
{
    int left = -1;
    int longest = 0;
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += ink(image.pixel(x, y));
        if (n > longest + 10) {
            longest = n;
            left = x;
        }
    }
    if (left < 0)
        return {};
    int top = 0;
    while (top < image.height() && !ink(image.pixel(left, top)))
        ++top;
    int bottom = image.height() - 1;
    while (bottom > top && !ink(image.pixel(left, bottom)))
        --bottom;
    return QRect(QPoint(left, top), QPoint(left + 1, bottom));
}

bool inkIn(const QImage& image, const QRect& r)
{
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (ink(image.pixel(x, y)))
                return true;
    return false;
}

struct EndLabelRange {
    const char* id;
    const char* from;
    const char* to;
};
class AxisDialogEndLabels : public AxisDialog, public testing::WithParamInterface<EndLabelRange> {};

} // namespace

TEST_P(AxisDialogEndLabels, RangeEndsOnRoundMassesAreLabelledOnScreenAndInPrint)
{
    window->resize(1000, 800);
    window->show();
    type(GetParam().from, GetParam().to, "3", "10");
    dialog->Apply_Button_actionPerformed();
    QCoreApplication::processEvents();

    // on screen the labels stand left of the ticks, at most a line high inside the gel's rows
    const QImage screen = window->gelPanel()->grab().toImage();
    const QRect gel = gelArea(screen);
    ASSERT_FALSE(gel.isEmpty());
    const int line = 10;
    EXPECT_TRUE(inkIn(screen, QRect(gel.left() - 60, gel.top(), 46, line))) << "no top label";
    EXPECT_TRUE(inkIn(screen, QRect(gel.left() - 60, gel.bottom() - line, 46, line)))
        << "no bottom label";

    // the printed page draws the panel at half its scale
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        window->gelPanel()->print(p, window->gelPanel()->getPageFormat(0), 0);
    }
    const QRect printed = gelArea(page);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(inkIn(page, QRect(printed.left() - 30, printed.top(), 23, line / 2)))
        << "no top label in print";
    EXPECT_TRUE(inkIn(page, QRect(printed.left() - 30, printed.bottom() - line / 2, 23, line / 2)))
        << "no bottom label in print";
}

INSTANTIATE_TEST_SUITE_P(Ranges, AxisDialogEndLabels,
                         testing::Values(EndLabelRange{"TenToHundred", "10", "100"},
                                         EndLabelRange{"Whole", "2", "300"}),
                         [](const testing::TestParamInfo<EndLabelRange>& info) {
                             return info.param.id;
                         });
