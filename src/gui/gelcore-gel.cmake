target_sources(gelcore PRIVATE
    Axis.cpp Axis.h
    ColorMap.cpp ColorMap.h
    GelSetting.cpp GelSetting.h
    GelView.cpp GelView.h
    PositionCalculator.cpp PositionCalculator.h
    defaultPositionCalculator.cpp defaultPositionCalculator.h
    gelSettings.cpp gelSettings.h)
