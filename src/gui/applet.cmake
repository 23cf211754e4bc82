target_sources(gui PRIVATE
    test.cpp test.h)
