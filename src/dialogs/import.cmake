target_sources(dialogs PRIVATE
    ImportDialog.cpp ImportDialog.h
)
