target_sources(app PRIVATE
    Axis_Setting.cpp Axis_Setting.h
    MOXStarter.cpp MOXStarter.h
    ProteinGel.cpp ProteinGel.h ProteinGelWindow.cpp
    StartWindow.cpp StartWindow.h
)
