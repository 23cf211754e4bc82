add_unit_test(EMBL2Spotrix_test embl2spotrix_core)
add_dependencies(EMBL2Spotrix_test EMBL2Spotrix)
target_compile_definitions(EMBL2Spotrix_test PRIVATE
    EMBL2SPOTRIX_EXE="$<TARGET_FILE:EMBL2Spotrix>")
