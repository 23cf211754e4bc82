target_sources(dialogs PRIVATE
    CreateGroupDialog.cpp CreateGroupDialog.h
)
