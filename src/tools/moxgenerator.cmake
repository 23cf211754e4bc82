add_executable(MOXgenerator MOXgenerator.cpp)
target_link_libraries(MOXgenerator PRIVATE io analysis model Qt6::Core)
