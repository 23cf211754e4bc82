// Draws the program's icons, cursors and splash picture as PNG files.
// Every picture is made of a few shapes on a 32 x 32 canvas (cursors keep their hot spot at the
// drawn focus point), in one palette, so they read well at menu and toolbar sizes.

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The shared palette. Outlines and highlights are derived from these colours with lighter() and
// darker(), where 100 means unchanged, so a new value here carries through to the shades as well.
const QColor Ink(40, 44, 52);
const QColor Paper(250, 250, 246);
const QColor Gel(236, 233, 178);
const QColor Blue(44, 98, 178);
const QColor Red(204, 44, 40);
const QColor Green(46, 150, 64);
const QColor Amber(228, 164, 40);
const QColor Grey(140, 140, 140);

// Builds the solid outline pen. Round caps reach half the pen width past the end points, and round
// joins avoid the spikes that mitred corners would give. Dashed outlines and shapes without an
// outline set their pen directly.
QPen pen(const QColor& c, double w)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A gel spot: a soft radial blob.
void spot(QPainter& p, QPointF c, double r, const QColor& colour)
{
    // The gradient runs from a light centre through the plain colour at 60 % of the radius to a
    // dark rim; with r = 10 the plain colour lies 6 units out.
    QRadialGradient g(c, r);
    g.setColorAt(0.0, colour.lighter(150));
    g.setColorAt(0.6, colour);
    g.setColorAt(1.0, colour.darker(140));
    // Pen and brush stay set after the call, as in the other helpers that do not save the painter,
    // so a caller must choose its own again before drawing further shapes.
    p.setPen(pen(colour.darker(170), 1.2));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// Draws a sheet whose top right corner is cut by 7 units, then adds two lines that turn the cut
// into a fold. The rectangle must be larger than the fold both ways. QRectF(6, 3, 20, 26) has its
// right edge at 26, so the cut runs from (19, 3) to (26, 10) and the fold lines meet at (19, 10).
void page(QPainter& p, QRectF r)
{
    QPainterPath path;
    const double fold = 7;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(Ink, 1.6));
    p.setBrush(Paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws the tabbed back first, so that the front covers its lower part. The open front is a
// parallelogram with its top edge shifted 4 units to the right; the closed one is a rectangle as
// wide as the back.
void folder(QPainter& p, bool open)
{
    p.setPen(pen(Ink, 1.6));
    p.setBrush(Amber.darker(110));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(Amber);
    if (open) {
        QPolygonF front{{7, 15}, {31, 15}, {27, 27}, {3, 27}};
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(3, 14, 25, 13));
    }
}

// Paints from the outline inwards: case, shutter plate, label, and last a small rectangle in the
// case colour, which looks like a slot in the plate. The label ends at y = 28, flush with the
// lower edge of the case.
void floppy(QPainter& p, const QColor& body)
{
    p.setPen(pen(Ink, 1.6));
    p.setBrush(body);
    QPolygonF outline{{4, 4}, {24, 4}, {28, 8}, {28, 28}, {4, 28}};
    p.drawPolygon(outline);
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 4, 13, 8));
    p.setBrush(Grey.lighter(140));
    p.drawRect(QRectF(8, 17, 16, 11));
    p.setBrush(body);
    p.drawRect(QRectF(17, 5.5, 3, 5));
}

// A thick arrow from a to b.
void arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, double w = 3.2)
{
    const QLineF line(a, b);
    // atan2 copes with vertical arrows, where a plain slope would divide by zero. The two rear
    // corners of the head lie 0.6 radians either side of the shaft. For (4, 16) to (28, 16) with w
    // = 4 the head length is 9.6, which puts the corners at about (20.1, 10.6) and (20.1, 21.4).
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    const double head = w * 2.4;
    QPointF left(b.x() - head * std::cos(angle - 0.6), b.y() - head * std::sin(angle - 0.6));
    QPointF right(b.x() - head * std::cos(angle + 0.6), b.y() - head * std::sin(angle + 0.6));
    QPointF neck((left + right) / 2);
    p.setPen(pen(c, w));
    // The shaft stops at the middle of the head's rear edge. Drawn up to the tip, its round cap
    // would stick out beyond the point.
    p.drawLine(a, neck);
    p.setPen(pen(c.darker(130), 1.2));
    p.setBrush(c);
    p.drawPolygon(QPolygonF{b, left, right});
}

// Draws a lens with a handle towards the lower right. A positive sign adds a plus, a negative one
// a minus, and 0 leaves the glass empty.
void magnifier(QPainter& p, QPointF centre, double r, int sign)
{
    p.setPen(pen(Ink, 4));
    // 0.7071 is the cosine of 45 degrees, so (k, k) is the point on the rim where the handle
    // starts. With centre (13, 13) and r = 9 the handle runs from about (19.4, 19.4) to (28.4,
    // 28.4), still inside the canvas with its thick round cap.
    const double k = r * 0.7071;
    p.drawLine(centre + QPointF(k, k), centre + QPointF(k + 9, k + 9));
    p.setPen(pen(Ink, 2.2));
    p.setBrush(QColor(210, 230, 250, 220));
    p.drawEllipse(centre, r, r);
    if (sign != 0) {
        p.setPen(pen(Ink, 2.4));
        p.drawLine(centre + QPointF(-r / 2, 0), centre + QPointF(r / 2, 0));
        if (sign > 0)
            p.drawLine(centre + QPointF(0, -r / 2), centre + QPointF(0, r / 2));
    }
}

// Draws a framed gel with five spots. Their positions are fractions of the frame and their radius
// is a eleventh of its width, so the picture scales: in QRectF(3, 3, 20, 20) the first spot lies
// at (8, 9) with a radius of about 1.8.
void miniGel(QPainter& p, QRectF r)
{
    p.setPen(pen(Ink, 1.4));
    p.setBrush(Gel);
    p.drawRect(r);
    const QPointF spots[] = {{0.25, 0.3}, {0.6, 0.22}, {0.45, 0.55}, {0.75, 0.7}, {0.3, 0.78}};
    for (QPointF s : spots)
        spot(p, QPointF(r.left() + s.x() * r.width(), r.top() + s.y() * r.height()),
             r.width() / 11, Ink);
}

// The title bar is 5 units high whatever the size of the window, so the rectangle has to be taller
// than that. It is painted over the paper and shares its upper edge.
void window(QPainter& p, QRectF r)
{
    p.setPen(pen(Ink, 1.6));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setBrush(Blue);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
}

// Both dark strokes come before both bright ones, leaving a rim of (6.0 - 3.6) / 2 = 1.2 units.
// Finishing one diagonal first would let the dark rim of the other cut across it.
void crossMark(QPainter& p, QPointF c, double r, const QColor& colour)
{
    p.setPen(pen(colour.darker(130), 6.0));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(r, -r), c + QPointF(-r, r));
    p.setPen(pen(colour, 3.6));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(r, -r), c + QPointF(-r, r));
}

// Centres a string in the rectangle. The style hint steers Qt to another sans serif font if the
// named one is absent, so glyph shapes can differ between machines. A size in pixels keeps the
// text independent of the screen resolution.
void text(QPainter& p, QRectF r, const QString& s, int px, const QColor& c, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

// Painter transformations act on the shape in reverse order of the calls: the eraser is turned
// about its own origin, moved to (16, 16), then scaled. The scale therefore moves the centre too,
// to (12.8, 12.8) at 0.8. save() and restore() keep this from affecting later drawing.
void eraser(QPainter& p, double scale)
{
    p.save();
    p.scale(scale, scale);
    p.translate(16, 16);
    p.rotate(-35);
    p.setPen(pen(Ink, 1.6));
    p.setBrush(QColor(238, 120, 140));
    p.drawRoundedRect(QRectF(-12, -6, 14, 12), 2, 2);
    p.setBrush(Blue.lighter(130));
    p.drawRoundedRect(QRectF(2, -6, 10, 12), 2, 2);
    p.restore();
}

// One output image: its name without folder or extension, its size in pixels, and the function
// that paints it with the origin at the top left.
struct Picture {
    QString file;
    int width;
    int height;
    std::function<void(QPainter&)> draw;
};

// Builds the list of pictures without painting any; main calls the draw functions later. The names
// become file names, so an entry that repeats a name would overwrite the earlier image.
std::vector<Picture> pictures()
{
    std::vector<Picture> v;
    auto icon = [&v](const char* name, std::function<void(QPainter&)> f) {
        v.push_back({QString::fromLatin1(name), 32, 32, std::move(f)});
    };

    icon("new", [](QPainter& p) {
        page(p, QRectF(6, 3, 20, 26));
        p.setPen(pen(Amber.darker(120), 2));
        const QPointF c(23, 8);
        // Four lines through the centre, 45 degrees apart, make a star with eight rays of length
        // 5. It is painted over the folded corner of the page.
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(c + QPointF(5 * std::cos(a), 5 * std::sin(a)),
                       c - QPointF(5 * std::cos(a), 5 * std::sin(a)));
        }
    });
    icon("file-load", [](QPainter& p) {
        folder(p, true);
        arrow(p, QPointF(20, 12), QPointF(20, 1.5), Green);
    });
    icon("file-save", [](QPainter& p) { floppy(p, Blue); });
    icon("save", [](QPainter& p) {
        floppy(p, Blue);
        arrow(p, QPointF(16, 10), QPointF(16, 24), Green, 2.6);
    });
    icon("import", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        p.setBrush(Amber.lighter(120));
        p.drawRect(QRectF(4, 16, 24, 12));
        arrow(p, QPointF(16, 1), QPointF(16, 22), Green);
    });
    icon("file-export", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        p.setBrush(Amber.lighter(120));
        p.drawRect(QRectF(4, 16, 24, 12));
        miniGel(p, QRectF(8, 18, 10, 8));
        arrow(p, QPointF(16, 20), QPointF(26, 2), Blue);
    });
    icon("network", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        p.setBrush(QColor(120, 180, 230));
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 5, 12);
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        // At 6 units from the centre the circle is sqrt(144 - 36), about 10.4, wide on either
        // side, so lines reaching 10 units each way stay just inside it.
        p.drawLine(QPointF(6, 10), QPointF(26, 10));
        p.drawLine(QPointF(6, 22), QPointF(26, 22));
    });
    icon("microarray", [](QPainter& p) {
        p.setPen(pen(Ink, 1.4));
        p.setBrush(QColor(30, 30, 36));
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
        // The colours are taken row by row through k, so there must be one for each cell of the 3
        // x 3 grid. Centres 7 units apart and a radius of 2.8 leave gaps of 1.4.
        const QColor cs[] = {Red, Green, Amber, Green, Red, Amber, Amber, Red, Green};
        int k = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                p.setPen(Qt::NoPen);
                p.setBrush(cs[k++]);
                p.drawEllipse(QPointF(9 + c * 7, 9 + r * 7), 2.8, 2.8);
            }
    });
    icon("printer", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        p.setBrush(Paper);
        // The order gives the depth: the body hides the lower edge of this sheet, and the printed
        // sheet is then laid over the body.
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(Grey.lighter(130));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(8, 19, 16, 10));
        p.setPen(pen(Ink, 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawEllipse(QPointF(25, 16), 1.6, 1.6);
    });
    icon("quit", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        p.setBrush(QColor(160, 110, 70));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setBrush(Amber);
        p.drawEllipse(QPointF(15, 16), 1.4, 1.4);
        arrow(p, QPointF(14, 16), QPointF(30, 16), Red);
    });
    icon("protein-colour", [](QPainter& p) {
        spot(p, QPointF(10, 10), 6, Red);
        spot(p, QPointF(22, 11), 6, Blue);
        spot(p, QPointF(16, 22), 6, Green);
    });
    icon("red", [](QPainter& p) { spot(p, QPointF(16, 16), 11, Red); });
    icon("blue", [](QPainter& p) { spot(p, QPointF(16, 16), 11, Blue); });
    icon("green", [](QPainter& p) { spot(p, QPointF(16, 16), 11, Green); });
    icon("black", [](QPainter& p) { spot(p, QPointF(16, 16), 11, QColor(30, 30, 30)); });
    icon("cancel", [](QPainter& p) { crossMark(p, QPointF(16, 16), 9, Red); });
    icon("ok", [](QPainter& p) {
        // The same stroke twice, wide and dark, then narrow and bright, leaves a dark rim of 1.2
        // units as in crossMark.
        p.setPen(pen(Green.darker(140), 6.0));
        p.drawPolyline(QPolygonF{{5, 17}, {13, 25}, {27, 7}});
        p.setPen(pen(Green, 3.6));
        p.drawPolyline(QPolygonF{{5, 17}, {13, 25}, {27, 7}});
    });
    icon("window-group", [](QPainter& p) {
        window(p, QRectF(3, 4, 26, 24));
        spot(p, QPointF(11, 17), 3.5, Red);
        spot(p, QPointF(20, 15), 3.5, Red);
        spot(p, QPointF(16, 23), 3.5, Red);
    });
    icon("group", [](QPainter& p) {
        // A dashed line needs its own QPen, because pen() makes solid ones.
        p.setPen(QPen(Ink, 1.6, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        spot(p, QPointF(11, 12), 4, Blue);
        spot(p, QPointF(21, 13), 4, Blue);
        spot(p, QPointF(16, 22), 4, Blue);
    });
    icon("showname", [](QPainter& p) {
        spot(p, QPointF(8, 22), 5, Ink);
        text(p, QRectF(12, 2, 20, 20), QStringLiteral("A"), 18, Red);
    });
    icon("protein-info", [](QPainter& p) {
        p.setPen(pen(Blue.darker(140), 1.6));
        p.setBrush(Blue);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(Paper);
        // The letter is built from a dot and a bar, both centred on x = 16 (13.8 + 4.4 / 2), so it
        // does not depend on an installed font.
        p.drawEllipse(QPointF(16, 9), 2.4, 2.4);
        p.drawRoundedRect(QRectF(13.8, 13, 4.4, 12), 1.5, 1.5);
    });
    icon("protein-add", [](QPainter& p) {
        spot(p, QPointF(13, 18), 9, Ink);
        p.setPen(pen(Green, 3.2));
        p.drawLine(QPointF(25, 3), QPointF(25, 13));
        p.drawLine(QPointF(20, 8), QPointF(30, 8));
    });
    icon("settings-gel", [](QPainter& p) {
        miniGel(p, QRectF(3, 3, 20, 20));
        p.setPen(pen(Ink, 1.6));
        p.setBrush(Grey.lighter(120));
        p.drawEllipse(QPointF(23, 23), 7, 7);
        p.setBrush(Paper);
        p.drawEllipse(QPointF(23, 23), 2.6, 2.6);
    });
    icon("tools", [](QPainter& p) {
        p.setPen(pen(Ink, 5));
        p.drawLine(QPointF(8, 26), QPointF(20, 14));
        p.setPen(pen(Grey.darker(120), 3));
        p.drawLine(QPointF(8, 26), QPointF(20, 14));
        p.setPen(pen(Ink, 1.6));
        p.setBrush(Grey.lighter(130));
        QPainterPath head;
        head.addEllipse(QPointF(22, 10), 7, 7);
        QPainterPath notch;
        // The notch begins above the top of the circle and ends at its centre, so subtracting it
        // leaves jaws that are open at the top.
        notch.addRect(QRectF(20, 1, 4, 9));
        p.drawPath(head.subtracted(notch));
        p.drawLine(QPointF(6, 4), QPointF(20, 22));
        p.setPen(pen(Blue, 3));
        p.drawLine(QPointF(6, 4), QPointF(14, 14));
    });
    icon("setlookandfeel", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        p.setBrush(QColor(225, 200, 160));
        QPainterPath pal;
        pal.addEllipse(QRectF(2, 5, 28, 22));
        QPainterPath hole;
        hole.addEllipse(QPointF(20, 20), 3, 3);
        // Subtracting the hole keeps the transparent background visible through it; painting a
        // circle there would need a background colour.
        p.drawPath(pal.subtracted(hole));
        p.setPen(Qt::NoPen);
        const QColor cs[] = {Red, Blue, Green, Amber};
        const QPointF at[] = {{9, 12}, {16, 10}, {23, 12}, {9, 20}};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(cs[i]);
            p.drawEllipse(at[i], 2.6, 2.6);
        }
    });
    icon("membrane", [](QPainter& p) {
        // Seven columns from x = 3 to 28.8 mirror each other about y = 16: heads at 9 and 23,
        // tails that leave the strip from 15 to 17 free.
        for (int i = 0; i < 7; ++i) {
            const double x = 3 + i * 4.3;
            p.setPen(pen(Amber.darker(140), 1.2));
            p.setBrush(Amber);
            p.drawEllipse(QPointF(x, 9), 2, 2);
            p.drawEllipse(QPointF(x, 23), 2, 2);
            p.setPen(pen(Amber.darker(140), 0.8));
            p.drawLine(QPointF(x, 11), QPointF(x, 15));
            p.drawLine(QPointF(x, 17), QPointF(x, 21));
        }
        p.setPen(pen(Blue, 3));
        // Without this the open path would be filled with the amber left from the heads. cubicTo
        // takes absolute points, and each curve starts where the last one ended, at (17, 7), (17,
        // 12) and so on.
        p.setBrush(Qt::NoBrush);
        QPainterPath helix;
        helix.moveTo(13, 2);
        for (int i = 0; i < 6; ++i)
            helix.cubicTo(20, 4 + i * 5, 12, 5 + i * 5, 17, 7 + i * 5);
        p.drawPath(helix);
    });
    icon("scissor", [](QPainter& p) {
        p.setPen(pen(Ink, 2.4));
        p.drawLine(QPointF(7, 4), QPointF(21, 22));
        p.drawLine(QPointF(25, 4), QPointF(11, 22));
        p.setPen(pen(Red, 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9, 25), 4, 4);
        p.drawEllipse(QPointF(23, 25), 4, 4);
    });
    icon("codon", [](QPainter& p) {
        const QColor cs[] = {Green, Blue, Red};
        const char* letters[] = {"A", "T", "G"};
        for (int i = 0; i < 3; ++i) {
            // The pen is set again in each pass because text() replaces it. Tiles 9 wide at a step
            // of 10 start at 1.5, 11.5 and 21.5.
            p.setPen(pen(cs[i].darker(140), 1.2));
            p.setBrush(cs[i]);
            p.drawRoundedRect(QRectF(1.5 + i * 10, 8, 9, 16), 2, 2);
            text(p, QRectF(1.5 + i * 10, 8, 9, 16), QString::fromLatin1(letters[i]), 10, Paper);
        }
    });
    icon("protein", [](QPainter& p) {
        const QPointF beads[] = {{5, 24}, {9, 17}, {15, 14}, {21, 18}, {26, 12}, {23, 6}, {16, 5}};
        p.setPen(pen(Ink, 1.6));
        // The links are drawn before the beads so that the beads cover their ends. Starting at 1
        // gives six links for seven beads, and both loop bounds must follow the arrays.
        for (int i = 1; i < 7; ++i)
            p.drawLine(beads[i - 1], beads[i]);
        const QColor cs[] = {Red, Blue, Green, Amber, Red, Blue, Green};
        for (int i = 0; i < 7; ++i)
            spot(p, beads[i], 3.4, cs[i]);
    });
    icon("matching", [](QPainter& p) {
        miniGel(p, QRectF(1, 2, 14, 14));
        p.setPen(pen(Ink, 1.4));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(17, 16, 14, 14));
        spot(p, QPointF(22, 21), 1.8, Ink);
        spot(p, QPointF(27, 25), 1.8, Ink);
        arrow(p, QPointF(12, 19), QPointF(18, 27), Red, 2.2);
        arrow(p, QPointF(20, 13), QPointF(14, 5), Red, 2.2);
    });
    icon("pointer", [](QPainter& p) {
        QPolygonF a{{9, 3}, {9, 25}, {14, 20}, {18, 29}, {22, 27}, {18, 19}, {25, 19}};
        p.setPen(pen(Ink, 1.6));
        p.setBrush(Paper);
        p.drawPolygon(a);
    });
    icon("move", [](QPainter& p) {
        arrow(p, QPointF(16, 16), QPointF(16, 2), Ink, 2.6);
        arrow(p, QPointF(16, 16), QPointF(16, 30), Ink, 2.6);
        arrow(p, QPointF(16, 16), QPointF(2, 16), Ink, 2.6);
        arrow(p, QPointF(16, 16), QPointF(30, 16), Ink, 2.6);
    });
    icon("zoom", [](QPainter& p) {
        p.setPen(QPen(Red, 1.6, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, 17, 14));
        // The lens comes last and is slightly transparent, so the dashed frame shows faintly
        // through the glass.
        magnifier(p, QPointF(15, 14), 7, 0);
    });
    icon("zoom-in", [](QPainter& p) { magnifier(p, QPointF(13, 13), 9, 1); });
    icon("zoom-out", [](QPainter& p) { magnifier(p, QPointF(13, 13), 9, -1); });
    icon("select", [](QPainter& p) {
        p.setPen(QPen(Red, 2, Qt::DashLine));
        // The components of Red with an alpha of 40 out of 255, a tint that leaves the background
        // visible. A change to Red has to be repeated here.
        p.setBrush(QColor(204, 44, 40, 40));
        p.drawRect(QRectF(3, 5, 26, 22));
        spot(p, QPointF(11, 13), 3.5, Ink);
        spot(p, QPointF(21, 19), 3.5, Ink);
    });
    icon("whole-range", [](QPainter& p) {
        miniGel(p, QRectF(7, 7, 18, 18));
        p.setPen(pen(Green.darker(120), 2.2));
        // Polylines stay open, so each set of three points gives a corner bracket with arms of 6
        // units around the gel.
        p.drawPolyline(QPolygonF{{2, 8}, {2, 2}, {8, 2}});
        p.drawPolyline(QPolygonF{{24, 2}, {30, 2}, {30, 8}});
        p.drawPolyline(QPolygonF{{2, 24}, {2, 30}, {8, 30}});
        p.drawPolyline(QPolygonF{{24, 30}, {30, 30}, {30, 24}});
    });
    icon("panel2frame", [](QPainter& p) {
        p.setPen(pen(Ink, 1.4));
        p.setBrush(Grey.lighter(150));
        p.drawRect(QRectF(2, 12, 16, 18));
        window(p, QRectF(13, 2, 17, 15));
        arrow(p, QPointF(7, 22), QPointF(17, 12), Blue, 2.2);
    });
    icon("spot", [](QPainter& p) {
        p.setPen(pen(Ink, 1.2));
        // The cross hairs go first, so that the spot covers the point where they meet.
        p.drawLine(QPointF(16, 1), QPointF(16, 31));
        p.drawLine(QPointF(1, 16), QPointF(31, 16));
        spot(p, QPointF(16, 16), 6, Ink);
    });
    icon("lamp", [](QPainter& p) {
        p.setPen(pen(Ink, 1.6));
        // The gradient is centred 2 units left of and 1 above the middle of the bulb, which makes
        // it look lit from the upper left.
        QRadialGradient g(QPointF(14, 11), 11);
        g.setColorAt(0, QColor(255, 250, 190));
        g.setColorAt(1, Amber);
        p.setBrush(g);
        QPainterPath bulb;
        bulb.addEllipse(QPointF(16, 12), 9, 9);
        bulb.addRect(QRectF(12, 18, 8, 4));
        // simplified() merges circle and neck into one outline. Otherwise the edges inside the
        // bulb would be stroked, and the default odd-even rule would leave the overlap unfilled.
        p.drawPath(bulb.simplified());
        p.setBrush(Grey);
        p.drawRect(QRectF(12, 22, 8, 6));
        p.drawLine(QPointF(12, 25), QPointF(20, 25));
    });
    icon("eraser16", [](QPainter& p) { eraser(p, 1.0); });
    icon("back", [](QPainter& p) { arrow(p, QPointF(28, 16), QPointF(4, 16), Blue, 4); });
    icon("forward", [](QPainter& p) { arrow(p, QPointF(4, 16), QPointF(28, 16), Blue, 4); });

    // Cursors: the focus of the picture lies on the hot spot the program gives them.
    icon("zoomin-cursor", [](QPainter& p) { magnifier(p, QPointF(14, 12), 8, 1); });
    icon("zoomout-cursor", [](QPainter& p) { magnifier(p, QPointF(14, 12), 8, -1); });
    icon("eraser32", [](QPainter& p) {
        p.save();
        // This shift applies outside the eraser's own scaling, so its centre lands at (5 + 12.8,
        // -5 + 12.8) = (17.8, 7.8). That keeps the lower left corner free for the short line,
        // drawn after restore() in plain canvas coordinates.
        p.translate(5, -5);
        eraser(p, 0.8);
        p.restore();
        p.setPen(pen(Ink, 1.2));
        p.drawLine(QPointF(0.5, 31.5), QPointF(5, 27));
    });

    // Paints the splash picture for any size, since its layout uses fractions of w and h. The
    // 6-unit margin and the spot radii are fixed, so spots look larger in relation to the smaller
    // picture. With title false it stops after the gel.
    auto splash = [](QPainter& p, int w, int h, bool title) {
        QLinearGradient bg(0, 0, 0, h);
        bg.setColorAt(0, QColor(52, 72, 110));
        bg.setColorAt(1, QColor(22, 30, 50));
        p.fillRect(QRect(0, 0, w, h), bg);
        const QRectF gel(w * 0.52, h * 0.12, w * 0.42, h * 0.76);
        p.setPen(pen(QColor(20, 20, 20), 2));
        p.setBrush(Gel);
        p.drawRect(gel);
        // The fixed seed makes every run draw the same spots, and gives both sizes the same
        // pattern. The order of the bounded() calls in the loop is part of that: swapping or
        // adding one changes the picture.
        QRandomGenerator rng(7);
        for (int i = 0; i < 90; ++i) {
            const double x = gel.left() + 6 + rng.bounded(gel.width() - 12);
            // The square root crowds the spots towards the lower end: a random value of 0.25
            // already lands halfway down, so about three quarters fall in the lower half.
            const double y = gel.top() + 6 + std::sqrt(rng.bounded(1.0)) * (gel.height() - 12);
            // The radius stays below 4, less than the margin of 6, so no random spot crosses the
            // edge of the gel.
            const double r = 1.5 + rng.bounded(2.5);
            const int shade = 20 + rng.bounded(80);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(shade, shade, shade, 200));
            p.drawEllipse(QPointF(x, y), r, r);
        }
        spot(p, QPointF(gel.left() + gel.width() * 0.35, gel.top() + gel.height() * 0.4), 6, Red);
        spot(p, QPointF(gel.left() + gel.width() * 0.7, gel.top() + gel.height() * 0.62), 6, Blue);
        if (!title)
            return;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setBold(true);
        // the name stays clear of the gel: the largest size up to h/5 that fits its column
        const QRectF nameBox(w * 0.05, h * 0.18, w * 0.44, h * 0.3);
        // The metrics are built anew for each size because they keep the font they were given. For
        // h = 280 the search starts at 56 pixels and the column is 211.2 wide. If nothing fits,
        // the last size tried, 7, remains.
        for (int px = h / 5; px > 6; --px) {
            f.setPixelSize(px);
            if (QFontMetricsF(f).horizontalAdvance(QStringLiteral("Spotrix")) <= nameBox.width())
                break;
        }
        p.setFont(f);
        p.setPen(QColor(250, 250, 246));
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Spotrix"));
        // The painter holds its own copy of the font, so each change needs another setFont().
        // Integer division gives 17 pixels for h = 280 and 8 for h = 140.
        f.setPixelSize(h / 16);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(210, 220, 235));
        p.drawText(QRectF(w * 0.05, h * 0.5, w * 0.46, h * 0.3), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("Proteome analysis with\nsimulated 2-D gels"));
        f.setPixelSize(h / 22);
        p.setFont(f);
        p.setPen(QColor(160, 175, 200));
        p.drawText(QRectF(w * 0.05, h * 0.82, w * 0.46, h * 0.12), Qt::AlignLeft,
                   QStringLiteral("pI \u00b7 MW \u00b7 predictions"));
    };
    // splash is captured by value because the function runs after pictures() has returned; a
    // reference to the local lambda would dangle by then.
    v.push_back({QStringLiteral("splash"), 480, 280,
                 [splash](QPainter& p) { splash(p, 480, 280, true); }});
    v.push_back({QStringLiteral("logo"), 240, 140,
                 [splash](QPainter& p) { splash(p, 240, 140, true); }});
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and their metrics need a QGuiApplication, so it is created before any picture is
    // painted.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-icons <output directory>\n");
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    for (const Picture& pic : pictures()) {
        QImage image(pic.width, pic.height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before painting; areas that
        // no shape covers stay transparent in the PNG.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved. Each picture gets a
            // fresh painter, so no pen, brush or transformation carries over to the next.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            pic.draw(p);
        }
        const QString path = out + QLatin1Char('/') + pic.file + QStringLiteral(".png");
        // save() does not create folders, so the output directory must exist. A failure is
        // reported and counted, and the remaining pictures are still written.
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    // Any number of failures becomes exit status 1.
    return failures == 0 ? 0 : 1;
}
