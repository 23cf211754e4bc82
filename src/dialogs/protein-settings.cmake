target_sources(dialogs PRIVATE
    CodonUsagePanel.cpp CodonUsagePanel.h
    DialogElement.h
    MarkingTab.cpp MarkingTab.h
    MembraneDialog.cpp MembraneDialog.h
    ProteinSettingDialog.cpp ProteinSettingDialog.h
    DesktopMaster.h
    ProteinSettingsMaster.h
    SignalDialog.cpp SignalDialog.h
    pKsMWSettings.cpp pKsMWSettings.h
)
