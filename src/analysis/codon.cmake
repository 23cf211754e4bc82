target_sources(analysis PRIVATE
    spotrixcodon/CalculateCAI.cpp spotrixcodon/CalculateCAI.h
    spotrixcodon/CodingRegionAdapter.cpp spotrixcodon/CodingRegionAdapter.h
    spotrixcodon/GlobalCAICalculation.cpp spotrixcodon/GlobalCAICalculation.h
    spotrixcodon/Tools.cpp spotrixcodon/Tools.h)
