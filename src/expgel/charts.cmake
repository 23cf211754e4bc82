# A small self-drawn scatter chart with its two rulers.
target_sources(expgel PRIVATE
    chartArea.cpp chartArea.h
    chartPanel.cpp chartPanel.h
    xAxis.cpp xAxis.h
    yAxis.cpp yAxis.h)
