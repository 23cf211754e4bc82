# The landmark table and the spot import.
target_sources(expgel PRIVATE
    ProteinMatching.cpp ProteinMatching.h
    SpotImportDialog.cpp SpotImportDialog.h
    SpotPanel.cpp SpotPanel.h)
