#pragma once

#include "dialogs/ProteinSettingsMaster.h"

#include <QList>
#include <QString>

class QColor;
class QWidget;

namespace spotrix {

/// The main window as the windows it opens see it: its data and window services, the settings
/// the dialogs change, and the registry of open windows. Lets the dialogs and the
/// experimental-gel window be opened, and tested, without the main window's own library.
/// GUI thread only.
class DesktopMaster : public ProteinSettingsMaster {
public:
    /// Centres c on the screen and shows it; a window of its own (not a dialog) also gets a
    /// Window-menu entry until it closes. A modal dialog runs until it is closed.
    virtual void addDialog(QWidget* c) = 0;
    /// Unregisters the window that c is or belongs to.
    virtual void removeDialog(QWidget* c) = 0;
    /// A new group of the proteins, appended to the groups; the proteins join "all proteins".
    virtual void newGroup(const QString& name, const QList<ProteinPtr>& proteins) = 0;
    using ProteinSettingsMaster::newGroup;
    /// Colour and opacity (0..1) of the signal ellipses of array experiment 1 or 2 on the gel.
    virtual void setArrayExperiment1Parameter(const QColor& c, float transparency) = 0;
    virtual void setArrayExperiment2Parameter(const QColor& c, float transparency) = 0;
    /// Shows or hides the ellipses of array experiment 1 or 2.
    virtual void setArrayExperiment1Enabled(bool b) = 0;
    virtual void setArrayExperiment2Enabled(bool b) = 0;
};

} // namespace spotrix
