target_sources(app PRIVATE
    Axis_Setting.cpp Axis_Setting.h
    MOXStarter.cpp MOXStarter.h
    ProteinGel.cpp ProteinGel.h ProteinGelDialogs.cpp ProteinGelWindow.cpp
    StartWindow.cpp StartWindow.h
)
