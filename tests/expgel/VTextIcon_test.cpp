/*
 * Checks an icon that draws a label for a widget: the rotation picked for the text, the size that
 * follows from it, and that painting keeps to that size. A rotated label is as wide as the font is
 * high, while an upright one stacks its characters. Expected sizes come from font metrics taken in
 * the test, so they hold for whatever font the platform supplies.
 */
#include "expgel/VTextIcon.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

TEST(VTextIcon, RotationFollowsTheScript)
{
    // Latin text keeps the hints none and left, and default becomes right. Hebrew turns none into
    // left but keeps right, and Japanese stays upright for both hints tried.
    const struct {
        QString label;
        std::int32_t hint, expected;
    } cases[] = {
        {QStringLiteral("MW"), VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_NONE},
        {QStringLiteral("MW"), VTextIcon::ROTATE_DEFAULT, VTextIcon::ROTATE_RIGHT},
        {QStringLiteral("MW"), VTextIcon::ROTATE_LEFT, VTextIcon::ROTATE_LEFT},
        {QString::fromUtf8("שלום"), VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_LEFT},
        {QString::fromUtf8("שלום"), VTextIcon::ROTATE_RIGHT, VTextIcon::ROTATE_RIGHT},
        {QString::fromUtf8("日本"), VTextIcon::ROTATE_LEFT, VTextIcon::ROTATE_NONE},
        {QString::fromUtf8("カナ"), VTextIcon::ROTATE_DEFAULT, VTextIcon::ROTATE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VTextIcon::verifyRotation(c.label, c.hint), c.expected) << c.label.toStdString();
}

TEST(VTextIcon, SizeComesFromTheWidgetFont)
{
    QWidget w;
    QFont f = w.font();
    f.setPixelSize(14);
    w.setFont(f);
    VTextIcon rotated(&w, QStringLiteral("y coordinates"));
    const QFontMetrics fm(f);
    EXPECT_EQ(rotated.getIconWidth(), fm.ascent() + fm.descent());
    EXPECT_EQ(rotated.getIconHeight(), fm.horizontalAdvance(QStringLiteral("y coordinates")) + 10);
    VTextIcon upright(&w, QString::fromUtf8("日本"));
    // Two stacked characters take two font heights, plus one descent.
    EXPECT_EQ(upright.getIconHeight(), (fm.ascent() + fm.descent()) * 2 + fm.descent());
    // a font change follows
    f.setPixelSize(28);
    w.setFont(f);
    EXPECT_EQ(rotated.getIconWidth(), QFontMetrics(f).ascent() + QFontMetrics(f).descent());
}

TEST(VTextIcon, PaintsInsideItsBox)
{
    QWidget w;
    VTextIcon icon(&w, QStringLiteral("pI values"), VTextIcon::ROTATE_LEFT);
    QImage image(icon.getIconWidth() + 20, icon.getIconHeight() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    icon.paintIcon(g, 10, 10);
    g.end();
    int inked = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++inked;
                // The icon covers x from 10 to 9 + width, so one pixel of spill is forgiven on the
                // left and two on the right, and likewise at top and bottom.
                const bool in = x >= 9 && x <= 11 + icon.getIconWidth() && y >= 9 &&
                                y <= 11 + icon.getIconHeight();
                outside += in ? 0 : 1;
            }
    // An icon that painted nothing would pass the next check, so some ink is required first.
    EXPECT_GT(inked, 0);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace spotrix
