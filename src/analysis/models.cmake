# The shipped model files: built from the committed text tables, embedded as resources ":/<name>"
# and also left in <build>/models for the batch tools.
set(_model_sources ${PROJECT_SOURCE_DIR}/resources/models)
set(SPOTRIX_MODEL_DIR ${PROJECT_BINARY_DIR}/models CACHE INTERNAL "Directory of the built model files")

add_executable(spotrix_make_models ${_model_sources}/build/make_models.cpp
    ${SPOTRIX_ANALYSIS_ENGINE_SOURCES})
target_include_directories(spotrix_make_models PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(spotrix_make_models PRIVATE model Qt6::Core)

set(_model_tables gramp.tsv gramn.tsv eukarya.tsv tmh.tsv)
list(TRANSFORM _model_tables PREPEND ${_model_sources}/tables/)
set(_model_files gramp.smx gramn.smx eukarya.smx tmh.obj)
list(TRANSFORM _model_files PREPEND ${SPOTRIX_MODEL_DIR}/)
add_custom_command(OUTPUT ${_model_files}
    COMMAND spotrix_make_models ${_model_sources}/tables ${SPOTRIX_MODEL_DIR}
    DEPENDS spotrix_make_models ${_model_tables}
    COMMENT "Building the model files from their tables"
    VERBATIM)
add_custom_target(spotrix_model_files DEPENDS ${_model_files})
set_source_files_properties(${_model_files} PROPERTIES GENERATED TRUE)
add_dependencies(analysis spotrix_model_files)
qt_add_resources(analysis analysis_models PREFIX "/" BASE ${SPOTRIX_MODEL_DIR} FILES ${_model_files})

# Measures the shipped (or any other) models on the real data; not installed.
add_executable(spotrix_evaluate_models ${_model_sources}/estimate/evaluate_models.cpp)
target_link_libraries(spotrix_evaluate_models PRIVATE analysis model Qt6::Core ZLIB::ZLIB)
