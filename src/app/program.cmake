# The desktop program; the tour page is copied beside it.
add_executable(spotrix main.cpp)
target_link_libraries(spotrix PRIVATE app)
add_custom_command(TARGET spotrix POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${PROJECT_SOURCE_DIR}/resources/documentation
            $<TARGET_FILE_DIR:spotrix>/documentation)
