#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QGroupBox;
#include <QLabel>
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace spotrix {

/// A titled panel whose content can be detached into a window of its own with the button at
/// its bottom edge; closing that window docks the content back in its old place. While the
/// content is away the panel shows the message label when one is set, and hides otherwise.
/// GUI thread only.
class dockingPanel : public QWidget {
    Q_OBJECT
public:
    explicit dockingPanel(QWidget* parent = nullptr);
    dockingPanel(QWidget* c, const QString& title, QWidget* parent = nullptr);
    ~dockingPanel() override;

    void detach();
    /// Takes the content back from the detached window.
    void dockPanel(QWidget* frame);
    [[nodiscard]] bool isDetached() const { return detached_; }
    void setDockingButtonEnabled(bool b);
    /// Replaces the remembered content without laying it out.
    void setComponent(QWidget* c) { c_ = c; }
    void setMessage(QLabel* m) { message_ = m; }
    /// The title of the next detached window; the panel keeps its own.
    void setTitle(const QString& t) { title_ = t; }
    /// Makes c the content and shows it in the panel.
    void add(QWidget* c);
    [[nodiscard]] QWidget* component() const { return c_; }
    /// The detached window, while there is one.
    [[nodiscard]] QWidget* frame() const { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    QPointer<QWidget> c_;
    QString title_;
    QGroupBox* box_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* jPanel1_ = nullptr;
    QHBoxLayout* strip_ = nullptr;
    QToolButton* jButton1_ = nullptr;
    QPointer<QLabel> message_;
    QPointer<QWidget> frame_;
    bool detached_ = false;
};

} // namespace spotrix
