#pragma once

#include "io/ProteinImport.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QLineEdit;
class QMouseEvent;

namespace spotrix {

class GUIMaster;
class RegressionBean;
class Statusbar;
class expGelPanel;
class ProteinGroup;
class ProteinGroupElement;

/// The mouse modes of the experimental gel panel, installed as its event filter: a click adds
/// or deletes a landmark or zooms by a step; a drag zooms to a rectangle or identifies the
/// proteins under a circle (which can become a group of the main window). Fills the pH and MW
/// read-outs under the pointer and sets the cursor of the mode. Landmark changes start a
/// regression run through the run trigger. Nothing thrown in a handler leaves it.
/// GUI thread only.
class expGelPanelEvents : public QObject, public ProteinImport {
    Q_OBJECT
public:
    static constexpr int ADDSPOTS = 0;
    static constexpr int DELSPOTS = 1;
    static constexpr int IDENTIFY = 2;
    static constexpr int ZOOM = 3;
    static constexpr int ZOOMIN = 4;
    static constexpr int ZOOMOUT = 5;
    static constexpr float zoom = 1.5f;

    expGelPanelEvents(GUIMaster& master, RegressionBean& bean, Statusbar* statusbar,
                      QObject* parent = nullptr);

    void setMode(int m) { mode_ = m; }
    [[nodiscard]] int getMode() const { return mode_; }
    void setpHMWOutput(QLineEdit* pH, QLineEdit* mw);
    /// What a landmark change runs (the regression tab's run, from the gel panel).
    void setRunTrigger(std::function<void()> run) { run_ = std::move(run); }
    void setZoominCursor(const QCursor& c) { cursor_zoomin_ = c; }
    void setZoomoutCursor(const QCursor& c) { cursor_zoomout_ = c; }
    void setZoomCursor(const QCursor& c) { cursor_zoom_ = c; }
    void setDefaultCursor(const QCursor& c) { cursor_default_ = c; }

    /// The proteins of the last identification.
    [[nodiscard]] QList<ProteinPtr> getList() const override { return list_; }

    /// The rectangles a zoom click hands to the panel's Zoom, for a panel of size.
    [[nodiscard]] static QRect zoomInRect(QPoint p, QSize size);
    [[nodiscard]] static QRect zoomOutRect(QPoint p, QSize size);
    void ZoomIn(QPoint p, expGelPanel& panel);
    void ZoomOut(QPoint p, expGelPanel& panel);
    void addSpot(QPoint p, expGelPanel& panel);
    void delSpot(QPoint p, expGelPanel& panel);

    /// The delete mode's cursor (an eraser, hot spot at its tip).
    [[nodiscard]] static std::optional<QCursor> getRemoveCursor();
    /// The add mode's cursor: a small plus and the short name that a click will place.
    [[nodiscard]] static QCursor getLandmarkCursor(const QString& name);
    /// The cursor for the current mode over panel; none leaves it unchanged.
    [[nodiscard]] std::optional<QCursor> modeCursor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mouseClicked(QMouseEvent* e, expGelPanel& panel);
    void mousePressed(QMouseEvent* e, expGelPanel& panel);
    void mouseDragged(QMouseEvent* e, expGelPanel& panel);
    void mouseReleased(QMouseEvent* e, expGelPanel& panel);
    void mouseMoved(QMouseEvent* e, expGelPanel& panel);
    void mouseEntered(expGelPanel& panel);
    /// The protein of the lead selected row of the window's list, or null.
    [[nodiscard]] ProteinPtr selectedProtein() const;

    GUIMaster& master_;
    RegressionBean& bean_;
    Statusbar* statusbar_;
    QPointer<QLineEdit> rcph_;
    QPointer<QLineEdit> rcMW_;
    int mode_ = ADDSPOTS;
    QList<ProteinPtr> list_;
    std::optional<QPoint> origin_;
    std::optional<QPoint> pressedAt_;
    std::function<void()> run_;
    QCursor cursor_zoomin_;
    QCursor cursor_zoomout_;
    QCursor cursor_zoom_ = QCursor(Qt::CrossCursor);
    QCursor cursor_default_;
};

/// The group named "landmarks" among groups (the last of several): exactly that name, or in
/// any letter case. Null when there is none.
[[nodiscard]] std::shared_ptr<ProteinGroupElement> landmarksGroup(const ProteinGroup& groups,
                                                                  bool ignoreCase);

} // namespace spotrix
