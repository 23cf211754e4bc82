#pragma once

#include "expgel/ZoomPanel.h"
#include "expgel/extendedGel.h"
#include "io/Spot.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollBar;

namespace spotrix {

class RegressionBean;
class Statusbar;
class expGelPanelEvents;
class simpleMaster;

/// The identification figure at one screen point: the confidence and prediction ellipses of
/// the fitted curves there, the selection disk and its label. Distances in screen pixels.
struct SelectionFigure {
    QPoint centre;
    int radius = 0;
    /// A, B: confidence reach right and left of the point; C, D: below and above (y grows
    /// downwards on the image); E..H the same for the prediction band.
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0;
    int count = 0;
};

/// Red when the confidence band reaches past the disk in x or y, orange when only the
/// prediction band does, green when both lie inside. Not-a-number reaches never pass.
[[nodiscard]] QColor selectionDiskColor(const SelectionFigure& s);

/// The experimental gel panel: the gel image through a zoom view with two scroll bars, the
/// landmark crosses with their short names, the simulated gel placed through the fitted
/// curves, and the transient zoom rectangle and identification figure (shown until the next
/// ordinary repaint). Three coordinate systems meet here: screen pixels (mouse events), image
/// pixels (landmarks, curves) and pI / MW in Da. The scroll bars are made here and laid out by
/// the window. Only the visible part of the image is painted, and nothing larger than the
/// view is allocated per event. GUI thread only.
class expGelPanel : public QWidget {
    Q_OBJECT
public:
    expGelPanel(expGelPanelEvents* events, simpleMaster* master, RegressionBean& bean,
                Statusbar* statusbar, QWidget* parent = nullptr);
    ~expGelPanel() override;

    /// Shows image (any format; a 16-bit greyscale scan is stretched over its range).
    void setGelImage(const QImage& image);
    /// The image as it was loaded (saved in projects).
    [[nodiscard]] const QImage& getGelImage() const { return original_; }
    /// Hands in the landmarks of a restored project and fits the curves and correlations.
    void setSpots(const QList<Spot>& list);
    [[nodiscard]] const QList<Spot>& getSpots() const;
    void paintVirtualGel(bool b);
    void paintSpots(bool b);
    [[nodiscard]] bool isPaintVirtualGel() const { return paintvirt_; }
    [[nodiscard]] bool isPaintSpots() const { return paintspots_; }
    void setMarkedProteins(const QList<ProteinPtr>& list);
    /// Proteins whose calculated image position lies within r screen pixels of screen point p.
    [[nodiscard]] QList<ProteinPtr> getSelectedProteins(QPoint p, int r);
    /// pH at image column x, MW (Da) at image row y; not-a-number before a fit of that axis.
    [[nodiscard]] double getpH(int x) const;
    [[nodiscard]] double getMW(int y) const;
    /// Fits the screen rectangle r to the panel (magnification 0.01 to 100).
    void Zoom(const QRect& r);
    /// Shows r as the rubber band; the same rectangle again removes it.
    void drawRectangle(const QRect& r);
    [[nodiscard]] const std::optional<QRect>& rubberBand() const { return oldrect_; }
    /// Shows the identification figure at screen point p with radius (screen pixels).
    void drawSelection(QPoint p, int radius);
    [[nodiscard]] const std::optional<SelectionFigure>& selection() const { return selection_; }
    void updateScrollBars();
    /// Repaints and drops the transient figures.
    void repaintPanel();
    /// The screen position of a landmark.
    [[nodiscard]] QPoint getTransformedPoint(const Spot& s) const;
    /// The screen point's image point for the current scroll position.
    [[nodiscard]] QPoint imagePoint(QPoint screen);
    /// Paints what the panel shows at size (same magnification and scroll position).
    void paintContent(QPainter& g, QSize size);

    [[nodiscard]] extendedGel& getVirtualGel() { return *vgel_; }
    [[nodiscard]] ZoomPanel& getZoomImage() { return zoomimage_; }
    [[nodiscard]] QScrollBar* getHorizontalScrollBar() const { return hsb_; }
    [[nodiscard]] QScrollBar* getVerticalScrollBar() const { return vsb_; }
    [[nodiscard]] RegressionBean& bean() { return bean_; }

    [[nodiscard]] QSize sizeHint() const override { return {600, 500}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* e) override;

private:
    /// Puts the image point of the scroll position at the top-left corner.
    void applyScrollPosition();

    RegressionBean& bean_;
    simpleMaster* master_;
    Statusbar* statusbar_;
    QImage original_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<extendedGel> vgel_;
    QScrollBar* hsb_;
    QScrollBar* vsb_;
    ZoomPanel zoomimage_;
    std::optional<QRect> oldrect_;
    std::optional<SelectionFigure> selection_;
    bool paintvirt_ = false;
    bool paintspots_ = true;
};

} // namespace spotrix
