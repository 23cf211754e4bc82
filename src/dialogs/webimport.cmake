target_sources(dialogs PRIVATE
    XMLImportDialog2.cpp XMLImportDialog2.h
)
