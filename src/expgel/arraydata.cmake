# Array-experiment signals: their import and their display settings.
target_sources(expgel PRIVATE
    ArrayDataImportDialog.cpp ArrayDataImportDialog.h
    ArrayDataMatching.cpp ArrayDataMatching.h
    ArrayDataPanel.cpp ArrayDataPanel.h)
