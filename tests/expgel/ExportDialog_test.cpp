#include "expgel/ExportDialog.h"

#include "expgel/RegressionBean.h"
#include "expgel/expGelPanel.h"
#include "gel/Axis.h"
#include "gel/GelTestMaster.h"
#include "gui/FakePrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

// The panel is sized before the dialog is built, because the dialog takes its starting width and
// height from it. The image is larger than the panel, so an export can show more gel than the
// screen does.
std::unique_ptr<ExportDialog> makeDialog(expGelPanel& panel)
{
    panel.resize(320, 240);
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 10));
    panel.setGelImage(image);
    return std::make_unique<ExportDialog>(nullptr, QStringLiteral("Export"), true, &panel);
}

// The member order matters: the panel refers to master and bean, and the dialog to the panel.
// Destruction runs backwards, so the dialog goes before what it points to.
struct ExportFixture {
    test::GelTestMaster master;
    RegressionBean bean;
    expGelPanel panel{nullptr, &master, bean, nullptr};
    test::FakePrompter prompter;
    QTemporaryDir dir;
    std::unique_ptr<ExportDialog> owned;
    // Bound to *owned, so it has to stay declared after it.
    ExportDialog& dialog;

    ExportFixture() : owned(makeDialog(panel)), dialog(*owned)
    {
        dialog.findChild<QLineEdit*>(QStringLiteral("path"))->setText(dir.filePath("gel"));
    }
    QLineEdit* field(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    void choose(const char* combo, const QString& text)
    {
        auto* c = dialog.findChild<QComboBox*>(combo);
        c->setCurrentText(text);
        // Setting the text in code does not emit activated, which Qt reserves for a choice by the
        // user, so it is emitted here to run the dialog's reaction.
        emit c->activated(c->currentIndex());
    }
};

TEST(ExportDialog, MillimetresBecomePixelsAtTheResolution)
{
    // Pixels are mm / 25.4 * dpi, rounded: 100 / 25.4 * 300 = 1181.1 gives 1181, and 254 mm is
    // exactly ten inches.
    EXPECT_EQ(millimetresToPixels(100, 300), 1181);
    EXPECT_EQ(millimetresToPixels(254, 100), 1000);
    EXPECT_EQ(millimetresToPixels(0, 300), 0);
}

TEST(ExportDialog, StartsWithThePanelSizeAndTheResolutionOff)
{
    ExportFixture f;
    EXPECT_EQ(f.field("gel_x")->text(), QStringLiteral("320"));
    EXPECT_EQ(f.field("gel_y")->text(), QStringLiteral("240"));
    EXPECT_FALSE(f.field("resolution")->isEnabled());
    f.choose("unit", QStringLiteral("mm"));
    EXPECT_TRUE(f.field("resolution")->isEnabled());
    EXPECT_FALSE(f.field("resolution")->isReadOnly());
}

TEST(ExportDialog, ImageTypeSetsTheExtension)
{
    ExportFixture f;
    f.choose("image_type", QStringLiteral("Jpg"));
    EXPECT_EQ(f.dialog.extension(), QStringLiteral(".jpg"));
    f.choose("image_type", QStringLiteral("Png"));
    EXPECT_EQ(f.dialog.extension(), QStringLiteral(".png"));
}

TEST(ExportDialog, ChosenFileIsCutAtItsLastDot)
{
    ExportFixture f;
    // The folder name holds a dot as well. Only ".png" may go here, and in the second choice,
    // whose file name has no dot, nothing may be cut at "run.1".
    f.prompter.files.push_back(QStringLiteral("/data/run.1/gel.scan.png"));
    f.dialog.FileChooser_Button_actionPerformed();
    EXPECT_EQ(f.field("path")->text(), QStringLiteral("/data/run.1/gel.scan"));
    f.prompter.files.push_back(QStringLiteral("/data/run.1/gel"));
    f.dialog.FileChooser_Button_actionPerformed();
    EXPECT_EQ(f.field("path")->text(), QStringLiteral("/data/run.1/gel"));
}

TEST(ExportDialog, BadSizesAreRefusedWithTheirMessage)
{
    // Zero, negative and empty sizes count as a wrong dimension, while text that is no number gets
    // its own message. In mm a missing resolution is refused too, since pixels cannot be worked
    // out without it.
    const struct {
        const char *unit, *x, *y, *dpi, *message;
    } cases[] = {{"Pixel ", "", "300", "", "Wrong image dimension"},
                 {"Pixel ", "0", "300", "", "Wrong image dimension"},
                 {"Pixel ", "-5", "300", "", "Wrong image dimension"},
                 {"Pixel ", "4x", "300", "", "Wrong number format"},
                 {"mm", "100", "80", "", "You must enter the image size and resolution"},
                 {"mm", "100", "eighty", "300", "Wrong number format"}};
    for (const auto& c : cases) {
        // A new fixture for each case, so neither a message nor a file from an earlier one can
        // satisfy the checks.
        ExportFixture f;
        f.choose("unit", QString::fromLatin1(c.unit));
        f.field("gel_x")->setText(QString::fromLatin1(c.x));
        f.field("gel_y")->setText(QString::fromLatin1(c.y));
        f.field("resolution")->setText(QString::fromLatin1(c.dpi));
        EXPECT_FALSE(f.dialog.Export_Button_actionPerformed()) << c.x;
        EXPECT_TRUE(f.prompter.saw(QString::fromLatin1(c.message))) << c.x << " " << c.y;
        EXPECT_FALSE(QFile::exists(f.dir.filePath("gel.png")));
    }
}

TEST(ExportDialog, WithoutAxesThePanelIsPaintedAtTheExportSize)
{
    ExportFixture f;
    f.dialog.findChild<QCheckBox*>(QStringLiteral("draw_axis"))->setChecked(false);
    f.field("gel_x")->setText(QStringLiteral("600"));
    ASSERT_TRUE(f.dialog.Export_Button_actionPerformed());
    const QImage out(f.dir.filePath("gel.png"));
    EXPECT_EQ(out.size(), QSize(600, 240));
    EXPECT_EQ(out.pixelColor(450, 100), QColor(10, 200, 10)); // more of the gel, same scale
    // beyond the scan the export, like the panel, shows the panel's background
    EXPECT_EQ(out.pixelColor(550, 100), f.panel.palette().color(f.panel.backgroundRole()));
    EXPECT_EQ(f.panel.size(), QSize(320, 240));
}

TEST(ExportDialog, AxesFrameTheGelOnePixelOutside)
{
    ExportFixture f;
    GelExportOptions o;
    o.width = 400;
    o.height = 300;
    o.ph1 = 4.0f;
    o.ph2 = 9.0f;
    o.mw1 = 10000.0f;
    o.mw2 = 150000.0f;
    const QImage image = renderGelExport(f.panel, o);
    ASSERT_FALSE(image.isNull());
    // What is left after the gel and 20 further pixels is the room taken on the left and at the
    // top.
    const int wa = image.width() - 400 - 20;
    const int ha = image.height() - 300 - 20;
    EXPECT_GT(wa, 0);
    EXPECT_GT(ha, 0);
    EXPECT_EQ(image.pixelColor(wa + 10, ha + 10), QColor(Qt::black));
    // The gel fills wa + 11 to wa + 410, so wa + 411 is the first pixel beyond it, just as wa + 10
    // is the last one before it.
    EXPECT_EQ(image.pixelColor(wa + 11 + 400, ha + 11 + 300), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(wa + 11, ha + 11), QColor(10, 200, 10));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

TEST(ExportDialog, ExportBeforeAnyFitStillFinishes)
{
    ExportFixture f;
    // NaN stands for axis ranges that are not known yet; drawing the axes with them must still
    // come to an end.
    f.dialog.setpH(NAN, NAN);
    f.dialog.setMW(NAN, NAN);
    ASSERT_TRUE(f.dialog.Export_Button_actionPerformed());
    EXPECT_TRUE(QFile::exists(f.dir.filePath("gel.png")));
}

TEST(ExportDialog, ExistingFileNeedsAnExplicitYes)
{
    ExportFixture f;
    QFile old(f.dir.filePath("gel.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    f.prompter.answers.push_back(QMessageBox::No);
    EXPECT_FALSE(f.dialog.Export_Button_actionPerformed());
    // Three bytes are the old content, so the refusal left the file untouched.
    EXPECT_EQ(QFileInfo(old).size(), 3);
    f.prompter.answers.push_back(QMessageBox::Yes);
    EXPECT_TRUE(f.dialog.Export_Button_actionPerformed());
    // Loading as an image proves the text was replaced.
    EXPECT_FALSE(QImage(f.dir.filePath("gel.png")).isNull());
}

TEST(ExportDialog, FailedWriteIsReportedAndTheDialogStays)
{
    ExportFixture f;
    // The folder does not exist, and saving an image does not create one.
    f.field("path")->setText(f.dir.filePath("missing/folder/gel"));
    EXPECT_FALSE(f.dialog.Export_Button_actionPerformed());
    EXPECT_EQ(f.prompter.count("message"), 1);
    EXPECT_NE(f.dialog.result(), QDialog::Accepted);
}

// Export pressed before a file was chosen would write a hidden ".png" into the working directory
// and close as if done.
TEST(ExportDialog, NoFileChosenIsRefusedAndWritesNothing)
{
    ExportFixture f;
    const QString oldDir = QDir::currentPath();
    // A relative file name would now land in the temporary folder, where the listing at the end
    // can find it.
    QDir::setCurrent(f.dir.path());
    for (const QString& path : {QString(), QStringLiteral("   ")}) {
        f.prompter.calls.clear();
        f.field("path")->setText(path);
        EXPECT_FALSE(f.dialog.Export_Button_actionPerformed());
        ASSERT_EQ(f.prompter.count("message"), 1);
        EXPECT_EQ(f.prompter.calls[0].text, QStringLiteral("You must choose an output file"));
        EXPECT_NE(f.dialog.result(), QDialog::Accepted);
    }
    // Hidden has to be asked for, because a file named just ".png" counts as hidden on Unix and
    // would be left out.
    EXPECT_TRUE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QDir::setCurrent(oldDir);
}

} // namespace
} // namespace spotrix
