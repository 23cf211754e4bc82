target_sources(gui PRIVATE
    AllProteinsGroup.cpp AllProteinsGroup.h
    DialogMenu.cpp DialogMenu.h
    GuiProgress.cpp GuiProgress.h
    Prompter.cpp Prompter.h
    ProteinColours.h
    RetiredJobs.cpp RetiredJobs.h
    dockingPanel.cpp dockingPanel.h
)
target_sources(gui PRIVATE
    LookAndFeel.cpp LookAndFeel.h
)
