#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;

namespace spotrix {

class chartArea;
class VTextIcon;
class xAxis;
class yAxis;

/// A chartArea with a title, an x axis below it, a y axis on its left and the two axis titles
/// (the y title drawn vertically). The titles stay hidden until set. GUI thread only.
class chartPanel : public QWidget {
    Q_OBJECT
public:
    /// @throws std::out_of_range as chartArea does for unusable data.
    chartPanel(std::vector<double> x, std::vector<double> y, QStringList id,
               QWidget* parent = nullptr);
    ~chartPanel() override;

    /// Texts in the default sans-serif font at size pixels.
    void setTitle(const QString& text, int size);
    void setXLabel(const QString& text, int size);
    void setYLabel(const QString& text, int size);
    void setNumberFormatX(const QString& pattern);
    void setNumberFormatY(const QString& pattern);
    /// Sets the axes to the chart's range (x from xmin to xmax, y from ymax at the top to
    /// ymin). Asks for no redraw; hides QWidget::repaint on purpose.
    void repaint();
    [[nodiscard]] chartArea* getChartArea() const { return chart_; }
    [[nodiscard]] xAxis* getXAxis() const { return scalex_; }
    [[nodiscard]] yAxis* getYAxis() const { return scaley_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshYTitle();

    xAxis* scalex_;
    yAxis* scaley_;
    chartArea* chart_;
    QLabel* title_;
    QLabel* y_label_;
    QLabel* x_label_;
    VTextIcon* y_text_;
};

} // namespace spotrix
