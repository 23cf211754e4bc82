# The experimental-gel window: the gel panel and its view, mouse modes, status bar and dialogs.
target_sources(expgel PRIVATE
    GelImageFile.cpp GelImageFile.h
    GelSettingsDialog.cpp GelSettingsDialog.h
    Statusbar.cpp Statusbar.h
    VTextIcon.cpp VTextIcon.h
    ZoomPanel.cpp ZoomPanel.h
)
