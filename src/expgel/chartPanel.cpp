/*
 * Stacks a chart, its two axes and three titles in one grid and keeps the axis scales in step with
 * the chart's range. The constructor hands the data to the chart and leaves the titles hidden;
 * each title setter fills and shows one. The y title takes a detour: its text is drawn sideways
 * into a picture that becomes the label's pixmap. The axes follow the data only when repaint() is
 * called, so call it after the range changes.
 */
#include "expgel/chartPanel.h"

#include "expgel/VTextIcon.h"
#include "expgel/chartArea.h"
#include "expgel/xAxis.h"
#include "expgel/yAxis.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace spotrix {

namespace {

QFont dialogFont(int size)
{
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    f.setFamily(QStringLiteral("Sans Serif"));
    f.setPixelSize(size);
    return f;
}

} // namespace

// The members are built in their declared order, so y_label_ already exists when y_text_ takes it.
chartPanel::chartPanel(std::vector<double> x, std::vector<double> y, QStringList id,
                       QWidget* parent)
    : QWidget(parent), scalex_(new xAxis(this)), scaley_(new yAxis(this)),
      chart_(new chartArea(std::move(x), std::move(y), std::move(id), this)),
      title_(new QLabel(this)), y_label_(new QLabel(this)), x_label_(new QLabel(this)),
      y_text_(new VTextIcon(y_label_, QString(), VTextIcon::ROTATE_LEFT))
{
    scalex_->setLogarithmic(false);
    scalex_->setMinimumSize(100, 30);
    scaley_->setLogarithmic(false);
    scaley_->setMinimumSize(50, 100);
    chart_->drawRegressionLine(true);
    for (QLabel* l : {title_, y_label_, x_label_}) {
        l->setAlignment(Qt::AlignCenter);
        l->hide();
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    // Setting the palette can send a PaletteChange straight into changeEvent and on to
    // refreshYTitle, which needs y_text_ and y_label_ to exist by now.
    setPalette(pal);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    title_->setContentsMargins(0, 0, 0, 10);
    y_label_->setContentsMargins(0, 0, 10, 0);
    x_label_->setContentsMargins(0, 10, 0, 0);
    grid->addWidget(title_, 0, 0, 1, 3, Qt::AlignCenter);
    grid->addWidget(y_label_, 1, 0, Qt::AlignCenter);
    grid->addWidget(scaley_, 1, 1);
    grid->addWidget(chart_, 1, 2);
    grid->addWidget(scalex_, 2, 2);
    grid->addWidget(x_label_, 3, 2, Qt::AlignCenter);
    // Only the chart's column and row stretch, so extra window space goes to the chart and to the
    // axes along its sides.
    grid->setColumnStretch(2, 10);
    grid->setRowStretch(1, 10);
}

chartPanel::~chartPanel() = default;

void chartPanel::setTitle(const QString& text, int size)
{
    title_->setText(text);
    title_->setFont(dialogFont(size));
    title_->show();
}

void chartPanel::setXLabel(const QString& text, int size)
{
    x_label_->setText(text);
    x_label_->setFont(dialogFont(size));
    x_label_->show();
}

void chartPanel::setYLabel(const QString& text, int size)
{
    // The font is set before the title is measured and drawn in refreshYTitle.
    y_label_->setFont(dialogFont(size));
    y_text_->setLabel(text);
    refreshYTitle();
    y_label_->show();
}

void chartPanel::refreshYTitle()
{
    const int w = y_text_->getIconWidth();
    const int h = y_text_->getIconHeight();
    // A picture needs a positive size to be painted on; without one the label gets an empty
    // pixmap, which also removes an earlier title.
    if (w <= 0 || h <= 0) {
        y_label_->setPixmap(QPixmap());
        return;
    }
    QPixmap picture(w, h);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    y_text_->paintIcon(p, 0, 0);
    // The painter must let go of the picture before the label takes it.
    p.end();
    y_label_->setPixmap(picture);
}

void chartPanel::changeEvent(QEvent* event)
{
    // The y title is a finished picture, so it does not follow a new font or palette until it is
    // drawn again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        refreshYTitle();
    QWidget::changeEvent(event);
}

void chartPanel::setNumberFormatX(const QString& pattern)
{
    scalex_->setNumberFormat(pattern);
}

void chartPanel::setNumberFormatY(const QString& pattern)
{
    scaley_->setNumberFormat(pattern);
}

void chartPanel::repaint()
{
    if (!chart_)
        return;
    const std::array<double, 4> r = chart_->getRange();
    scalex_->autoTick(float(r[0]), float(r[1]));
    scaley_->autoTick(float(r[3]), float(r[2]));
}

} // namespace spotrix
