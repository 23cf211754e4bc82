#include "dialogs/Export_Dialog.h"

#include "gui/FakePrompter.h"
#include "GelDialogMaster.h"
#include "GelPanelFixture.h"
#include "gui/GelPanel.h"
#include "gui/gel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace spotrix;
using spotrix::test::FakePrompter;
using spotrix::test::GelDialogMaster;

namespace {

/// A gel panel that records the spot size and font size it is painted with.
struct Fixture {
    // The panel comes with 500 x 400 pixels and a spot size of 5, and gets a font size of 10 here.
    // The tests compare with these values after an export to see that the panel was restored.
    Fixture()
    {
        panel = spotrix::test::makeDialogGelPanel(master);
        panel->setTickFontSize(10);
        dialog = std::make_unique<Export_Dialog>(nullptr, QStringLiteral("Export"), true,
                                                 panel.get(), &master);
        // Counts the calls, so that a test can tell one call after success from none after a
        // failure.
        dialog->setUnregister([this](QWidget*) { ++unregistered; });
    }

    // Index 1 of the unit box is millimetres, the unit in which the resolution field is enabled.
    void setMm(const QString& w, const QString& h, const QString& dpi)
    {
        dialog->unit()->setCurrentIndex(1);
        dialog->gel_x()->setText(w);
        dialog->gel_y()->setText(h);
        dialog->resolution()->setText(dpi);
    }

    QString base(const QString& name) const { return dir.filePath(name); }

    // Members are destroyed in reverse order: the dialog goes before the panel and the master it
    // points to, and the directory with the written pictures goes last.
    QTemporaryDir dir;
    GelDialogMaster master;
    std::unique_ptr<GelPanel> panel;
    std::unique_ptr<Export_Dialog> dialog;
    int unregistered = 0;
};

} // namespace

TEST(Export_Dialog, startsWithTheGelSizeInPixelsAndTheResolutionOff)
{
    Fixture f;
    EXPECT_EQ(f.dialog->gel_x()->text(), QString::number(f.panel->getGel()->width()));
    EXPECT_EQ(f.dialog->gel_y()->text(), QString::number(f.panel->getGel()->height()));
    // The blank at the end belongs to the entry's text.
    EXPECT_EQ(f.dialog->unit()->currentText(), QStringLiteral("Pixel "));
    EXPECT_FALSE(f.dialog->resolution()->isEnabled());

    f.dialog->unit()->setCurrentIndex(1);
    EXPECT_TRUE(f.dialog->resolution()->isEnabled());
    EXPECT_FALSE(f.dialog->resolution()->isReadOnly());
    // Back in pixels the resolution has no use, so the field is both disabled and read-only again.
    f.dialog->unit()->setCurrentIndex(0);
    EXPECT_FALSE(f.dialog->resolution()->isEnabled());
    EXPECT_TRUE(f.dialog->resolution()->isReadOnly());
}

TEST(Export_Dialog, writesOnePngOfTheTypedPixelSize)
{
    Fixture f;
    FakePrompter prompts;
    // With this minimum the panel could not shrink to 320 x 240, so the export has to lift it for
    // the painting and set it again afterwards.
    f.panel->setMinimumSize(500, 400); // the gel settings give the panel a minimum size
    f.dialog->gel_x()->setText(QStringLiteral("320"));
    f.dialog->gel_y()->setText(QStringLiteral("240"));
    f.dialog->path()->setText(f.base(QStringLiteral("gel")));
    f.dialog->Export_Button_actionPerformed();

    EXPECT_TRUE(prompts.calls.isEmpty());
    QImageReader reader(f.base(QStringLiteral("gel.png")));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.imageCount(), 1);
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(f.unregistered, 1);
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    // the panel is back as it was
    EXPECT_EQ(f.panel->size(), QSize(500, 400));
    EXPECT_EQ(f.panel->minimumSize(), QSize(500, 400));
    EXPECT_EQ(f.panel->getSpotSize(), 5);
    EXPECT_EQ(f.panel->getTickFontSize(), 10);
}

TEST(Export_Dialog, millimetresAtAResolutionGiveRoundedPixels)
{
    Fixture f;
    FakePrompter prompts;
    f.setMm(QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("300"));
    f.dialog->draw_axis()->setChecked(false);
    // Kept for the comparison below: the gel inside the panel must have its old size after the
    // export too.
    const QSize gelSize = f.panel->getGel()->size();
    f.dialog->path()->setText(f.base(QStringLiteral("mm")));
    f.dialog->Export_Button_actionPerformed();

    // Pixels are millimetres / 25.4 * dpi: 100 mm at 300 dpi give 1181.1, and 50 mm give 590.55,
    // which rounds up to 591.
    EXPECT_EQ(f.dialog->resX(), 1181);
    EXPECT_EQ(f.dialog->resY(), 591);
    EXPECT_EQ(QImage(f.base(QStringLiteral("mm.png"))).size(), QSize(1181, 591));
    EXPECT_EQ(f.panel->getGel()->size(), gelSize);
    EXPECT_EQ(f.panel->getSpotSize(), 5);
}

TEST(Export_Dialog, scalesSpotsAndFontAboveScreenResolutionOnlyDuringTheExport)
{
    struct Case {
        int dpi;
        int spot;
        int font;
    };
    for (const Case c : {Case{192, 10, 20}, Case{96, 5, 10}, Case{72, 5, 10}}) {
        Fixture f;
        FakePrompter prompts;
        f.setMm(QStringLiteral("20"), QStringLiteral("20"), QString::number(c.dpi));
        f.dialog->path()->setText(f.base(QStringLiteral("s")));
        int seenSpot = -1;
        int seenFont = -1;
        // the sizes in effect when the panel lays its gel out at the image size for painting
        struct Probe : QObject {
            GelPanel* panel;
            int* spot;
            int* font;
            QSize* size;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Resize && *spot < 0) {
                    *spot = panel->getSpotSize();
                    *font = panel->getTickFontSize();
                    *size = panel->size();
                }
                return false;
            }
        } probe;
        probe.panel = f.panel.get();
        probe.spot = &seenSpot;
        probe.font = &seenFont;
        QSize seenSize;
        probe.size = &seenSize;
        // shown inside a window, as in the main window
        QWidget window;
        f.panel->setParent(&window);
        f.panel->setMinimumSize(200, 200); // as the gel settings leave it
        window.show();
        f.panel->getGel()->installEventFilter(&probe);
        f.dialog->Export_Button_actionPerformed();
        f.panel->getGel()->removeEventFilter(&probe);
        EXPECT_EQ(seenSpot, c.spot) << c.dpi;
        EXPECT_EQ(seenFont, c.font) << c.dpi;
        EXPECT_EQ(seenSize, QSize(f.dialog->resX(), f.dialog->resY())) << c.dpi;
        EXPECT_EQ(f.panel->getSpotSize(), 5) << c.dpi;
        EXPECT_EQ(f.panel->getTickFontSize(), 10) << c.dpi;
        EXPECT_EQ(f.panel->size(), QSize(500, 400)) << c.dpi;
        EXPECT_EQ(f.panel->minimumSize(), QSize(200, 200)) << c.dpi;
        f.panel->setParent(nullptr);
    }
}

TEST(Export_Dialog, chosenFileGivesThePathWithoutItsEndingAndTheTypeGivesTheEnding)
{
    Fixture f;
    FakePrompter prompts;
    // The file chooser starts in the directory kept by the master, and the whole chosen path is
    // stored there afterwards.
    f.master.rcOut = f.dir.path();
    const QString chosen = f.base(QStringLiteral("my.gel.png"));
    prompts.files.push_back(chosen);
    f.dialog->FileChooser_Button_actionPerformed();
    EXPECT_EQ(prompts.calls.value(0).dir, f.dir.path());
    EXPECT_EQ(f.master.rcOut, chosen);
    EXPECT_EQ(f.dialog->path()->text(), f.base(QStringLiteral("my.gel")));

    // a directory with a dot and a name without one keeps the whole path
    prompts.files.push_back(QStringLiteral("/data/v1.2/gel"));
    f.dialog->FileChooser_Button_actionPerformed();
    EXPECT_EQ(f.dialog->path()->text(), QStringLiteral("/data/v1.2/gel"));

    // The ending of the type is appended and does not replace anything after a point, so "my.gel"
    // becomes "my.gel.jpg" and not "my.jpg".
    f.dialog->path()->setText(f.base(QStringLiteral("my.gel")));
    f.dialog->image_type()->setCurrentIndex(1);
    EXPECT_EQ(f.dialog->imagetype(), Export_Dialog::JPG);
    f.dialog->gel_x()->setText(QStringLiteral("100"));
    f.dialog->gel_y()->setText(QStringLiteral("80"));
    f.dialog->Export_Button_actionPerformed();
    QImageReader reader(f.base(QStringLiteral("my.gel.jpg")));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_FALSE(QFileInfo::exists(f.base(QStringLiteral("my.gel.png"))));
}

TEST(Export_Dialog, aTypedNameWithTheTypesEndingGetsNoSecondOne)
{
    struct Case {
        const char* typed;
        int type; // index of image_type
        const char* written;
    };
    for (const Case c : {Case{"gel.png", 0, "gel.png"}, Case{"gel.PNG", 0, "gel.PNG"},
                         Case{"gel.jpg", 1, "gel.jpg"}, Case{"gel.jpeg", 1, "gel.jpeg"},
                         Case{"gel.png", 1, "gel.png.jpg"}, Case{"my.gel", 0, "my.gel.png"}}) {
        Fixture f;
        FakePrompter prompts;
        f.dialog->image_type()->setCurrentIndex(c.type);
        f.dialog->gel_x()->setText(QStringLiteral("60"));
        f.dialog->gel_y()->setText(QStringLiteral("40"));
        f.dialog->path()->setText(f.base(QString::fromLatin1(c.typed)));
        f.dialog->Export_Button_actionPerformed();
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files),
                  QStringList{QString::fromLatin1(c.written)})
            << c.typed;
    }
}

TEST(Export_Dialog, badFieldsAreReportedAndNothingIsWritten)
{
    struct Case {
        bool mm;
        const char* w;
        const char* h;
        const char* dpi;
        const char* message;
    };
    // Empty fields are reported before any number is read, with a text that depends on the unit. A
    // leading blank, "1e2" and "3OO", written with letters O, are not accepted as numbers. The
    // last four cases are valid integers but give no usable image: zero, negative, too large, and
    // in the last one a product of about 1.8e17 pixels a side, far beyond the range of int.
    const Case cases[] = {
        {false, "", "100", "", "Wrong image dimension"},
        {false, "100", "", "", "Wrong image dimension"},
        {false, " 100", "100", "", "Wrong number format"},
        {false, "1e2", "100", "", "Wrong number format"},
        {true, "100", "50", "", "You must enter the image size and resolution"},
        {true, "", "50", "300", "You must enter the image size and resolution"},
        {true, "100", "50", "3OO", "Wrong number format"},
        {false, "0", "100", "", "Error saving Image !"},
        {false, "-5", "100", "", "Error saving Image !"},
        {false, "100000", "100000", "", "Error saving Image !"},
        {true, "2147483647", "2147483647", "2147483647", "Error saving Image !"},
    };
    for (const Case& c : cases) {
        Fixture f;
        FakePrompter prompts;
        if (c.mm)
            f.setMm(QString::fromLatin1(c.w), QString::fromLatin1(c.h),
                    QString::fromLatin1(c.dpi));
        else {
            f.dialog->gel_x()->setText(QString::fromLatin1(c.w));
            f.dialog->gel_y()->setText(QString::fromLatin1(c.h));
        }
        f.dialog->path()->setText(f.base(QStringLiteral("bad")));
        f.dialog->Export_Button_actionPerformed();
        // An ASSERT, since the checks below read calls[0] and need an entry there.
        ASSERT_EQ(prompts.count(QStringLiteral("message")), 1) << c.w << " " << c.h;
        EXPECT_EQ(prompts.calls[0].text, QString::fromLatin1(c.message)) << c.w << " " << c.h;
        EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Error"));
        EXPECT_FALSE(QFileInfo::exists(f.base(QStringLiteral("bad.png"))));
        EXPECT_EQ(f.unregistered, 0);
        EXPECT_EQ(f.panel->size(), QSize(500, 400));
        EXPECT_EQ(f.panel->getSpotSize(), 5);
    }
}

TEST(Export_Dialog, noChosenFileIsRefusedAndNothingIsWritten)
{
    // A path of blanks counts as no path. Otherwise the file name would consist of little more
    // than the ending, which is why ".png" and the blanks with ".png" are looked for below.
    for (const char* path : {"", "   "}) {
        Fixture f;
        FakePrompter prompts;
        f.dialog->gel_x()->setText(QStringLiteral("100"));
        f.dialog->gel_y()->setText(QStringLiteral("80"));
        f.dialog->path()->setText(QString::fromLatin1(path));
        f.dialog->Export_Button_actionPerformed();
        ASSERT_EQ(prompts.count(QStringLiteral("message")), 1) << '"' << path << '"';
        EXPECT_EQ(prompts.calls[0].text, "You must choose an output file");
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral(".png")));
        EXPECT_FALSE(QFileInfo::exists(QString::fromLatin1(path) + QStringLiteral(".png")));
        EXPECT_EQ(f.unregistered, 0);
        EXPECT_NE(f.dialog->result(), QDialog::Accepted);
    }
}

TEST(Export_Dialog, anExistingFileIsOverwrittenOnlyOnYes)
{
    // Yes alone lets the export go on; No and NoButton must both leave the old file in place.
    for (const auto answer : {QMessageBox::No, QMessageBox::NoButton, QMessageBox::Yes}) {
        Fixture f;
        FakePrompter prompts;
        const QString file = f.base(QStringLiteral("old.png"));
        {
            // The inner block closes the file, so its content is on disk before the export looks
            // for it.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        prompts.answers.push_back(answer);
        f.dialog->gel_x()->setText(QStringLiteral("50"));
        f.dialog->gel_y()->setText(QStringLiteral("40"));
        f.dialog->path()->setText(f.base(QStringLiteral("old")));
        f.dialog->Export_Button_actionPerformed();
        ASSERT_EQ(prompts.count(QStringLiteral("ask")), 1);
        EXPECT_EQ(prompts.calls[0].text, QStringLiteral("Overwrite existing file ?"));
        EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Warning"));
        // The text "old" is not a picture, so QImage stays null while the file is untouched; an
        // image that loads proves that it was replaced.
        const bool written = !QImage(file).isNull();
        EXPECT_EQ(written, answer == QMessageBox::Yes);
        EXPECT_EQ(f.unregistered, answer == QMessageBox::Yes ? 1 : 0);
    }
}

TEST(Export_Dialog, aWriteFailureIsReportedAndTheDialogStays)
{
    Fixture f;
    FakePrompter prompts;
    f.dialog->gel_x()->setText(QStringLiteral("50"));
    f.dialog->gel_y()->setText(QStringLiteral("40"));
    // The directory does not exist, so all fields are valid and only the writing fails. By then
    // the panel has been resized for the image, and it must get its old size back on this path
    // too.
    f.dialog->path()->setText(f.base(QStringLiteral("missing/dir/gel")));
    f.dialog->Export_Button_actionPerformed();
    EXPECT_TRUE(prompts.saw(QStringLiteral("Error saving Image !")));
    EXPECT_EQ(f.unregistered, 0);
    EXPECT_EQ(f.panel->size(), QSize(500, 400));
}
