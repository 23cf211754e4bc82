target_sources(io PRIVATE
    BinImport.cpp BinImport.h
    BinaryLoad.cpp BinaryLoad.h
    BinarySave.cpp BinarySave.h
    FileNaming.cpp FileNaming.h
    GuiHandOver.h
    IDList.cpp IDList.h
    IDSpot.cpp IDSpot.h
    MOXFileFilter.cpp MOXFileFilter.h
    MOXSave.cpp MOXSave.h
    ProjectFile.cpp ProjectFile.h
    ProteinExport.cpp ProteinExport.h
    ProteinGelSettings.cpp ProteinGelSettings.h
    Spot.h
    ZipContainer.cpp ZipContainer.h
)
