#pragma once

#include "GelDialogMaster.h"
#include "gui/GelPanel.h"

#include <memory>

namespace spotrix::test {

/// The gel panel the gel dialogs act on: showing master's proteins, 500 x 400, spot size 5.
inline std::unique_ptr<GelPanel> makeDialogGelPanel(GelDialogMaster& master)
{
    auto panel = std::make_unique<GelPanel>(&master);
    panel->resize(500, 400);
    panel->setSpotSize(5);
    return panel;
}

} // namespace spotrix::test
