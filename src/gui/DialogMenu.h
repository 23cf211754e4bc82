#pragma once

#include <QAction>
#include <QPointer>

namespace spotrix {

/// A Window-menu entry standing for one registered window; labelled with its title.
class DialogMenu final : public QAction {
    Q_OBJECT
public:
    explicit DialogMenu(QWidget* frame, QObject* parent = nullptr);
    [[nodiscard]] QWidget* getDialog() const { return dialog_; }

private:
    QPointer<QWidget> dialog_;
};

} // namespace spotrix
