#pragma once

#include <QDialog>

class QSlider;
class QFrame;

namespace spotrix {

class GelView;

/// The non-modal "Settings" dialog of the experimental gel's overlay: spot size (0 to 100) and
/// spot colour of the simulated gel; the owner window repaints after every change. The gel is
/// not owned and must outlive the dialog. GUI thread only.
class GelSettingsDialog : public QDialog {
    Q_OBJECT
public:
    GelSettingsDialog(GelView& gel, QWidget* owner);

    void sl_spotsize_stateChanged(int value);
    void b_spotcolor_actionPerformed();
    void b_close_actionPerformed();

signals:
    /// The spot size or colour changed.
    void changed();

private:
    void repaintOwner();

    GelView& gel_;
    QSlider* sl_spotsize_;
    QFrame* l_color_;
};

} // namespace spotrix
