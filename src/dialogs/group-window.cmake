target_sources(dialogs PRIVATE
    ProteinGroupDialog.cpp ProteinGroupDialog.h
)
