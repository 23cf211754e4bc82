target_sources(dialogs PRIVATE
    XMLImportDialog.cpp XMLImportDialog.h
    XMLImportDialog2.cpp XMLImportDialog2.h
)
