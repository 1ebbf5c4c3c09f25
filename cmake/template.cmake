# The template database. make_template_db writes it from the fixed contents in
# core/storage/schema.cpp, byte for byte the same on every build; the copy in bin/ sits next to
# the libraries, and vc_template_data embeds the same bytes for CreateDatabaseFromTemplate.
#
# The generator links vc_storage, whose users get vc_template_data: the property
# VC_NO_TEMPLATE_DATA keeps the generator from needing its own output.
set(VC_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(VC_TEMPLATE_DB ${VC_BIN_DIR}/template.spm)
set(VC_TEMPLATE_CPP ${VC_GENERATED_DIR}/template_database_bytes.cpp)

add_executable(make_template_db ${CMAKE_SOURCE_DIR}/core/storage/generator/make_template_db.cpp)
target_link_libraries(make_template_db PRIVATE vc_storage)
set_target_properties(make_template_db PROPERTIES VC_NO_TEMPLATE_DATA ON
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/generator)

add_custom_command(
  OUTPUT ${VC_TEMPLATE_DB} ${VC_TEMPLATE_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VC_GENERATED_DIR} ${VC_BIN_DIR}
  COMMAND make_template_db ${VC_TEMPLATE_DB} ${VC_TEMPLATE_CPP}
  DEPENDS make_template_db
  COMMENT "Generating the template database"
  VERBATIM)

add_library(vc_template_data STATIC ${VC_TEMPLATE_CPP})
set_target_properties(vc_template_data PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(vc_storage
  INTERFACE "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VC_NO_TEMPLATE_DATA>>>:vc_template_data>")

# The storage tests run the generator from build/generator (found beside their own folder).
if(TARGET storage_tests)
  add_dependencies(storage_tests make_template_db)
endif()
