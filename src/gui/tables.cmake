target_sources(gui PRIVATE
    CombiListSorter.cpp CombiListSorter.h
    DragDropProtList.cpp DragDropProtList.h
    ExcelAdapter.cpp ExcelAdapter.h
    TableSorter.cpp TableSorter.h
    TransferableProtein.cpp TransferableProtein.h
    extJList.cpp extJList.h
)
