target_sources(gui PRIVATE
    Prompter.cpp Prompter.h
)
