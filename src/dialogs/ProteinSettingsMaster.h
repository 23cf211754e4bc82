#pragma once

#include "gel/ColorMap.h"
#include "model/GUINETMaster.h"

#include <QList>
#include <optional>

class QWidget;

namespace spotrix {

/// What the "Protein Settings" tabs need from the main window beyond its window services: the
/// gel's colour map and colour bars, the spot-size visualisation and new groups. GUI thread only.
class ProteinSettingsMaster : public GUINETMaster {
public:
    virtual void setColorMap(std::optional<ColorMap> map) = 0;
    virtual void setSignalColorBarEnabled(bool b) = 0;
    virtual void setMembraneColorBarEnabled(bool b) = 0;
    virtual void setCAIColorBarEnabled(bool b) = 0;
    [[nodiscard]] virtual bool isSignalFunctionsActive() const = 0;
    virtual void setArrayDataVisualisation(bool b) = 0;
    virtual void setSpotSizeVisualisationMethod(short method, short baseSize) = 0;
    [[nodiscard]] virtual short getSpotSizeVisualisationMethod() const = 0;
    [[nodiscard]] virtual short getSpotSizeVisualisationBaseSize() const = 0;
    /// Asks the user for a name (over parent) and makes a group of the proteins.
    virtual void newGroup(QWidget* parent, const QList<ProteinPtr>& proteins) = 0;
};

} // namespace spotrix
