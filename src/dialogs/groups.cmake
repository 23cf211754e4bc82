target_sources(dialogs PRIVATE
    GroupExports.cpp GroupExports.h
    GroupFile.cpp GroupFile.h
    GroupFileCommands.cpp GroupFileCommands.h
)
