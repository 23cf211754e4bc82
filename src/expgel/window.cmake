# The experimental-gel window: the gel panel and its view, mouse modes, status bar and dialogs.
target_sources(expgel PRIVATE
    Statusbar.cpp Statusbar.h
)
