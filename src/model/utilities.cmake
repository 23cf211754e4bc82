target_sources(model PRIVATE
    DiskCache.cpp DiskCache.h
    element.h
    HMM.h
    list.cpp list.h
    ListElement.cpp ListElement.h
    Statistics.cpp Statistics.h
    StringTokenizer2.cpp StringTokenizer2.h)
