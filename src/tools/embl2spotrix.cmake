# The gel-image batch renderer; its class is a small library of its own for the tests.
add_library(embl2spotrix_core STATIC EMBL2Spotrix.cpp EMBL2Spotrix.h)
target_include_directories(embl2spotrix_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(embl2spotrix_core PUBLIC gel io analysis model Qt6::Gui)

add_executable(EMBL2Spotrix EMBL2SpotrixMain.cpp)
target_link_libraries(EMBL2Spotrix PRIVATE embl2spotrix_core)
