#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QFrame;

namespace spotrix {

/// A borderless window that shows one picture in a raised, etched frame: the splash shown while
/// the program starts (with the wait cursor), and the about box (without it). GUI thread only.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    StartWindow(const QPixmap& image, bool waiting, QWidget* parent = nullptr);
    explicit StartWindow(const QPixmap& image, QWidget* parent = nullptr);

    /// Sizes the window to the picture, centres it on the screen and shows it.
    void run();
    /// Hides the window and lets it go.
    void closeWindow();
    /// The centre of the screen.
    [[nodiscard]] static QPoint center();
    [[nodiscard]] QFrame* contentPane() const { return contentPane_; }
    [[nodiscard]] bool isWaiting() const { return waiting_; }

private:
    QPixmap image_;
    QFrame* contentPane_ = nullptr;
    bool waiting_ = true;
};

} // namespace spotrix
