#pragma once

#include "gel/GelSetting.h"
#include "gel/gelSettings.h"
#include "model/Protein.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QWidget>

class QGridLayout;
class QPainter;

namespace spotrix {

class GelPanelEvents;
class MassScale;
class gel;
class scale;
class simpleMaster;

/// The main window's simulated gel with its axes: the pH axis above the gel and the MW axis
/// (kDa) to its left, the gel framed by a 1-pixel black border. Forwards the display settings
/// to the gel and holds the default calibration (markers 94 kDa at 30 and 43 kDa at 90 on a
/// running length of 177). GUI thread only.
class GelPanel : public QWidget {
    Q_OBJECT
public:
    explicit GelPanel(simpleMaster* master, QWidget* parent = nullptr);
    /// As above, with events handling the mouse on the gel.
    GelPanel(simpleMaster* master, GelPanelEvents* events, QWidget* parent = nullptr);
    ~GelPanel() override;

    void setTickFontSize(int n);
    [[nodiscard]] int getTickFontSize() const;
    void setSpotSize(int n);
    [[nodiscard]] int getSpotSize() const;
    void setSpotColor(const QColor& c);
    [[nodiscard]] QColor getSpotColor() const;
    void setColor(const QColor& c);
    [[nodiscard]] QColor getColor() const { return gel_Color_; }
    /// The gel's running-time correction factor; no repaint.
    void setCorrection(float f);
    /// A new explicit range (top and bottom MW in Da) becomes the gel's record; repaint.
    void setPhMW(float ph1, float ph2, float topMW, float bottomMW);
    void setGel(const GelSetting& s);
    void setGel(float cmass1, float cmass2, float dist1, float dist2, float length);
    void setMarkedProteins(const QList<ProteinPtr>& list);
    void setGelSize(int w, int h);
    void enableAntiAlias(bool b);
    [[nodiscard]] bool getAntiAliasStatus() const;
    /// The current view as an explicit-range record: top mass first.
    [[nodiscard]] gelSettings getSettings() const;
    [[nodiscard]] GelSetting getGelSettings() const;
    [[nodiscard]] QList<ProteinPtr> getSelectedProteins(int x1, int y1, int x2, int y2) const;
    [[nodiscard]] gel* getGel() const { return gel_; }
    [[nodiscard]] scale* getPhAxis() const;
    [[nodiscard]] scale* getMassAxis() const;
    /// Pixel of (pI, MW in Da) in panel coordinates.
    [[nodiscard]] QPoint getCoordinates(float pI, float mw) const;
    /// Repaints the gel (and brings the axes up to date).
    void refresh();
    /// Paints the whole panel (background, axes and gel) into g at the panel's current
    /// layout, without any window.
    void paintGel(QPainter& g);
    /// Paints the whole panel laid out at size into g, whatever size the window gives it, and
    /// gives the panel its own size and layout back. The container the panel sits in (the main
    /// window's scroll area) does not hear of the passing size.
    void paintGel(QPainter& g, QSize size);
    /// Ends the panel's use: disposes the gel and drops axes and master.
    void disposeAll();

private:
    void build(simpleMaster* master);

    scale* scalex_ = nullptr;
    simpleMaster* master_ = nullptr;
    MassScale* scaley_ = nullptr;
    gel* gel_ = nullptr;
    QGridLayout* gridBagLayout1_ = nullptr;
    QColor gel_Color_ = QColor(236, 233, 178);
};

} // namespace spotrix
