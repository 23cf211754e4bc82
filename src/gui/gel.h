#pragma once

#include "gel/GelView.h"

#include <QWidget>

namespace spotrix {

class scale;

/// The simulated-gel widget: shows its GelView core, draws a 1-pixel border when asked,
/// shows the rubber band of the last drawRect until the next ordinary repaint, and answers
/// tool-tip requests with the gel's HTML tool tip. GUI thread only.
class gel : public QWidget, public GelView {
    Q_OBJECT
public:
    /// With its two axes (kept in step on every refresh) and tool tips.
    gel(simpleMaster* master, scale* massAxis, scale* pHAxis, QWidget* parent = nullptr);
    /// Without axes and tool tips.
    explicit gel(simpleMaster* master, QWidget* parent = nullptr);
    /// Defaults only: no master, no calculator.
    explicit gel(QWidget* parent = nullptr);

    void setGelSize(QSize s) override;
    [[nodiscard]] QSize gelSize() const override { return size(); }
    void setGelColor(const QColor& c) override;
    void requestRepaint() override { update(); }
    void showBand() override;
    /// A 1-pixel black border drawn over the gel's outer pixels.
    void setBordered(bool b);
    [[nodiscard]] bool isBordered() const { return bordered_; }
    [[nodiscard]] QSize sizeHint() const override { return {600, 400}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* event) override;

private:
    void init();

    bool toolTips_ = false;
    bool bordered_ = false;
    bool bandShown_ = false;
};

} // namespace spotrix
