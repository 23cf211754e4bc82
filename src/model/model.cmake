target_sources(model PRIVATE
    ArgbColor.h
    ArrayExperiment.h
    CodingArea.h
    CodingRegion.h
    CombiList.cpp CombiList.h
    DnaStore.h
    extProtein.cpp extProtein.h
    GUIMaster.h
    GUINETMaster.h
    IEPMWCalculator.cpp IEPMWCalculator.h
    ObservableList.cpp ObservableList.h
    Progress.h
    Protein.cpp Protein.h
    ProteinGelListener.h
    ProteinGroup.cpp ProteinGroup.h
    ProteinGroupElement.cpp ProteinGroupElement.h
    Saveable.h
    simpleMaster.h)
