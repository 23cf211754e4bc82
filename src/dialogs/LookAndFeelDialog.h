#pragma once

#include "gui/LookAndFeel.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QWidget;

namespace spotrix {

class DesktopMaster;

/// The dialog "Look & Feel" that switches the program's look-and-feel while it runs: our four
/// named themes first, then every installed style. OK and Apply install the selection at once;
/// Cancel goes back to the look-and-feel in effect when the dialog opened. Nothing is stored.
class LookAndFeelDialog : public QDialog {
    Q_OBJECT
public:
    /// installedStyles: the style keys offered after the named themes (the style factory's).
    LookAndFeelDialog(QWidget* frame, const QString& title, bool modal,
                      const QStringList& installedStyles);
    LookAndFeelDialog(QWidget* frame, const QString& title, bool modal);

    /// Opens the dialog over the main window; returns when it has closed.
    static void open(DesktopMaster& master);

    /// Called with the dialog when OK or Cancel closes it.
    void setUnregister(std::function<void(QWidget*)> f) { unregister_ = std::move(f); }

    void OK_Button_actionPerformed();
    void Apply_Button_actionPerformed();
    void Cancel_Button_actionPerformed();

    [[nodiscard]] QComboBox* Selector() const { return Selector_; }
    [[nodiscard]] const std::vector<LookAndFeel>& custom() const { return custom_; }
    [[nodiscard]] const QString& defaultLAF() const { return defaultLAF_; }

private:
    void installSelected();
    void finish();

    QWidget* frame_ = nullptr;
    QString defaultLAF_;
    std::vector<LookAndFeel> custom_;
    QComboBox* Selector_ = nullptr;
    std::function<void(QWidget*)> unregister_;
};

} // namespace spotrix
