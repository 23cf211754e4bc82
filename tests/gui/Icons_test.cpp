/*
 * Loads pictures from the application's embedded resources by name and checks that they decode,
 * and that those used as cursors are large enough.
 */
#include <QPixmap>
#include <QString>

#include <gtest/gtest.h>

// Every picture the windows load by name must be embedded and decodable: a missing one would
// only show up as an empty button.
class EmbeddedIcon : public testing::TestWithParam<const char*> {};

// A QPixmap that finds no resource, or no decoder for its format, reports no error but stays null,
// so isNull() covers both cases. The name is printed because the parameter's index alone would not
// tell which picture failed.
TEST_P(EmbeddedIcon, LoadsAsANonEmptyPicture)
{
    const QPixmap pixmap(QStringLiteral(":/icons/") + QString::fromLatin1(GetParam()));
    EXPECT_FALSE(pixmap.isNull()) << GetParam();
}

// Names must match the resource path exactly, including upper and lower case. A picture that is
// newly loaded by name needs an entry here to be covered.
INSTANTIATE_TEST_SUITE_P(Icons, EmbeddedIcon, testing::Values(
    "MOXtoppic.png",
    "spotrixlogo.png",
    "zoomin_cursor.gif",
    "zoomout_cursor.gif",
    "File-LOAD.ico.gif",
    "File-SAVE.ico.gif",
    "import.ico.gif",
    "network.ico.gif",
    "microarray.gif",
    "File-EXPORT.ico.gif",
    "printer.png",
    "Protein-REMOVE.ico.gif",
    "Protein-COLOUR.ico.gif",
    "red.ico.gif",
    "blau.gif",
    "gruen.gif",
    "black.ico.gif",
    "cancel.ico.gif",
    "Window-GROUP.ico.gif",
    "group.gif",
    "showname.ico.gif",
    "Protein-INFO.ico.gif",
    "Settings-GEL.ico.gif",
    "Tools.ico.gif",
    "setlookandfeel.ico.gif",
    "membrane.gif",
    "scissor-icon.gif",
    "codon.gif",
    "protein.gif",
    "matching.gif",
    "new.ico.gif",
    "save.ico.gif",
    "pointer.gif",
    "move-icon.gif",
    "zoom.gif",
    "zoom_in.ico.gif",
    "zoom_out.ico.gif",
    "select.ico.gif",
    "arabidopsis.gif",
    "panel2frame.gif",
    "ok.gif",
    "Protein-ADD.ico.gif",
    "spot.gif",
    "eraser16.gif",
    "eraser32.gif",
    "lamp.gif",
    "back.png",
    "forward.png"
));

TEST(EmbeddedIcons, CursorsAreBigEnoughForTheirHotSpots)
{
    // A hot spot has to lie within its picture, so a smaller replacement for one of these would
    // break the cursor.
    for (const char* name : {"zoomin_cursor.gif", "zoomout_cursor.gif", "eraser32.gif"}) {
        const QPixmap p(QStringLiteral(":/icons/") + QString::fromLatin1(name));
        EXPECT_GE(p.width(), 32) << name;
        EXPECT_GE(p.height(), 32) << name;
    }
}
