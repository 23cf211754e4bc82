target_sources(dialogs PRIVATE
    ProteinInfoDialog.cpp ProteinInfoDialog.h
)
