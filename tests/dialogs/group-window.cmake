add_unit_test(ProteinGroupDialog_test app)
# the workbook export is read back by the system's spreadsheet reader for Python
find_program(SPOTRIX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
target_compile_definitions(ProteinGroupDialog_test PRIVATE
    SPOTRIX_SYSTEM_PYTHON="${SPOTRIX_SYSTEM_PYTHON}")
