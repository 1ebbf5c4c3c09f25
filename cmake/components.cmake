# Components, from the bottom up. Each names the components and packages it uses.
vc_component(vc_platform platform ${wxWidgets_LIBRARIES} PkgConfig::GUMBO PkgConfig::PSL
             Threads::Threads ${CMAKE_DL_LIBS} rt)
# Stand-ins with a folder of their own (COM, the page browser) are components of their own too;
# each one's files are listed where it is added below.
vc_component(vc_com platform/com vc_platform)
vc_component(vc_browser platform/browser vc_com PkgConfig::GUMBO Threads::Threads)
vc_component(vc_storage core/storage vc_platform PkgConfig::SQLITE3 PkgConfig::CRYPTOPP
             PkgConfig::MINIZIP)
vc_component(vc_options core/options vc_storage)
vc_component(vc_tools core/tools vc_options)
vc_component(vc_session core/session vc_tools)
vc_component(vc_records core/records vc_session)
vc_component(vc_webforms core/webforms vc_records vc_browser)

# libVaultCore.so: every core component, exporting by name only what core/VaultCore.map lists.
set(VC_CORE_COMPONENTS vc_storage vc_options vc_tools vc_session vc_records vc_webforms)
add_library(VaultCore SHARED core/library.cpp)
target_link_libraries(VaultCore PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${VC_CORE_COMPONENTS}>"
                                        vc_platform)
# A component also reaches the link through the components above it, without the feature.
list(JOIN VC_CORE_COMPONENTS "," vc_core_list)
set_property(TARGET VaultCore PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${vc_core_list}")
target_link_options(VaultCore PRIVATE
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/core/VaultCore.map -Wl,--no-undefined)
set_target_properties(VaultCore PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/core/VaultCore.map)

# The host program.
file(GLOB host_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
add_executable(VaultCoreHost ${host_srcs})
set_target_properties(VaultCoreHost PROPERTIES OUTPUT_NAME VaultCore)
target_link_libraries(VaultCoreHost PRIVATE ${VC_CORE_COMPONENTS} vc_platform)

# Benchmarks.
file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
foreach(src ${bench_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${VC_CORE_COMPONENTS} vc_platform benchmark::benchmark)
endforeach()
