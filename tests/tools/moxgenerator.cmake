add_unit_test(MOXgenerator_test io analysis)
add_dependencies(MOXgenerator_test MOXgenerator)
target_compile_definitions(MOXgenerator_test PRIVATE
    MOXGENERATOR_EXE="$<TARGET_FILE:MOXgenerator>")
