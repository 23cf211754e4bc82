target_sources(gui PRIVATE
    ColorBar.cpp ColorBar.h
    GelPanel.cpp GelPanel.h
    GelPanelEvents.cpp GelPanelEvents.h
    PrintableGelPanel.cpp PrintableGelPanel.h
    gel.cpp gel.h
    scale.cpp scale.h)
