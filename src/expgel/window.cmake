# The experimental-gel window: the gel panel and its view, mouse modes, status bar and dialogs.
target_sources(expgel PRIVATE
    ExportDialog.cpp ExportDialog.h
    GelImageFile.cpp GelImageFile.h
    GelSettingsDialog.cpp GelSettingsDialog.h
    Statusbar.cpp Statusbar.h
    VTextIcon.cpp VTextIcon.h
    ZoomPanel.cpp ZoomPanel.h
    expCalculator.cpp expCalculator.h
    expGelFrame.cpp expGelFrame.h
    expGelPanel.cpp expGelPanel.h
    expGelPanelEvents.cpp expGelPanelEvents.h
    extendedGel.cpp extendedGel.h
)
