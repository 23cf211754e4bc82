target_sources(gui PRIVATE
    Axis_Setting.cpp Axis_Setting.h
    MOXStarter.cpp MOXStarter.h
    ProteinGel.cpp ProteinGel.h ProteinGelWindow.cpp
)
