#pragma once

#include "io/ProteinImport.h"
#include "model/Protein.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <optional>

class QLineEdit;
class QMouseEvent;
class QSlider;

namespace spotrix {

class GUIMaster;
class gel;

/// The mouse handling of the main window's gel: one of six tool modes (rubber-band zoom and
/// selection, click zoom in and out by 1.5, dragging the view, plain clicking), the pH/MW
/// read-out of the mouse position, click selection mirrored in the master's protein list,
/// and the context menu. A rubber-band selection becomes a new group of the master through
/// fireImport, with this object as the source. Watches only the gel it is attached to.
/// GUI thread only.
class GelPanelEvents : public QObject, public ProteinImport {
    Q_OBJECT
public:
    static constexpr std::int32_t NOTHING = 0;
    static constexpr std::int32_t ZOOM = 1;
    static constexpr std::int32_t SELECT = 2;
    static constexpr std::int32_t ZOOMIN = 3;
    static constexpr std::int32_t ZOOMOUT = 4;
    static constexpr std::int32_t MOVE = 5;

    explicit GelPanelEvents(GUIMaster* master, QObject* parent = nullptr);

    /// Starts watching the mouse on g.
    void attach(gel* g);
    void setMDMode(std::int32_t m) { mode_ = m; }
    [[nodiscard]] std::int32_t getMDMode() const { return mode_; }
    void setpHMWOutput(QLineEdit* pH, QLineEdit* MW);
    void setTimeSlider(QSlider* s);
    void setZoominCursor(const QCursor& c) { cursor_zoomin_ = c; }
    void setZoomoutCursor(const QCursor& c) { cursor_zoomout_ = c; }
    void setZoomCursor(const QCursor& c) { cursor_zoom_ = c; }
    void setDefaultCursor(const QCursor& c) { cursor_default_ = c; }
    /// The select mode shows the zoom cursor; nothing to store.
    void setSelectCursor(const QCursor&) {}
    /// The last rubber-band selection.
    [[nodiscard]] QList<ProteinPtr> getList() const override { return Proteins_; }

    /// The click actions at a gel pixel, as the mouse handlers run them.
    void zoomIn(int x, int y);
    void zoomOut(int x, int y);
    void defaultClick(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      int clickCount);
    /// The Control-click step for one list row.
    void addSelectedIndices(int index, gel& g);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zoom(int x, int y, double factor);
    void mouseEntered();
    void mouseMoved(QPoint pos);
    void mouseDragged(QPoint pos);
    void mouseReleased(QPoint pos);
    void moveView(QPoint pos);
    void markSelection();

    QPointer<QLineEdit> rcPH_;
    QPointer<QLineEdit> rcMW_;
    GUIMaster* master_;
    QPointer<gel> gel_;
    std::int32_t mode_ = NOTHING;
    int zoom_x_ = -1;
    int zoom_y_ = -1;
    int zoom_x2_ = -1;
    int zoom_y2_ = -1;
    QPointer<QSlider> time_slider_;
    std::optional<QCursor> cursor_zoomin_;
    std::optional<QCursor> cursor_zoomout_;
    std::optional<QCursor> cursor_zoom_;
    QCursor cursor_default_ = QCursor(Qt::ArrowCursor);
    QCursor cursor_move_ = QCursor(Qt::SizeAllCursor);
    QList<ProteinPtr> Proteins_;
    bool dragging_ = false;
    bool pressed_ = false;
    QPoint pressPos_;
    int clickCount_ = 1;
};

} // namespace spotrix
