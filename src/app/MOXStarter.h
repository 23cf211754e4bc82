#pragma once

#include "app/ProteinGel.h"
#include "app/StartWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

namespace spotrix {

/// The start of the desktop program: the splash shows (with the wait cursor) while the main
/// window is built; the main window is sized to 800 x 600, clipped to the screen and centred;
/// one second later it shows and the splash closes. GUI thread only.
class MOXStarter : public QObject {
    Q_OBJECT
public:
    /// Lays out the main window before showing it (true) or keeps the start size (false).
    static constexpr bool packFrame = false;

    using Configure = std::function<void(ProteinGel&)>;
    /// Starts at once; configure runs on the new main window before it is shown.
    explicit MOXStarter(Configure configure = {}, int splashMilliseconds = 1000,
                        QObject* parent = nullptr);
    ~MOXStarter() override;

    /// Where a window of the given size goes on the screen: clipped to the screen, then
    /// centred (integer halves).
    [[nodiscard]] static QRect startGeometry(QSize screen, QSize window);

    [[nodiscard]] ProteinGel* mainWindow() const { return window_; }
    [[nodiscard]] StartWindow* splash() const { return splash_; }

signals:
    /// The main window is visible and the splash has closed.
    void started();

private:
    void finish();

    QPointer<StartWindow> splash_;
    QPointer<ProteinGel> window_;
};

} // namespace spotrix
