# Components, from the bottom up. Each names only the components and packages its own files
# use (the layering test, tests/layers/, holds every quoted include to that list).
# Secret texts are wiped with libsodium (platform/secret_string.h).
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
vc_component(vc_platform platform ${wxWidgets_LIBRARIES} Threads::Threads ${CMAKE_DL_LIBS} rt
             nlohmann_json::nlohmann_json PkgConfig::SODIUM)
# Stand-ins with a folder of their own (COM, the page browser) are components of their own too;
# each one's files are listed where it is added below.
vc_component(vc_com platform/com vc_platform)
# The packaged HTTP library is compiled with TLS and compression: its flags must match.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
vc_component(vc_browser platform/browser vc_com vc_platform PkgConfig::GUMBO PkgConfig::HTTPLIB
             Threads::Threads)
# The demo web site of "VaultCore demo" and the tests: an application of ours, not a stand-in.
vc_component(vc_demo demo vc_browser PkgConfig::HTTPLIB Threads::Threads)
# The core library's contract with the programs that load it (a header).
vc_component(vc_exports exports)
# The core library's resources (string table, our own art), used from storage up.
vc_component(vc_res core/res vc_platform ${wxWidgets_LIBRARIES})
vc_component(vc_storage core/storage vc_exports vc_platform vc_res PkgConfig::SQLITE3
             PkgConfig::CRYPTOPP PkgConfig::MINIZIP PkgConfig::SODIUM)
vc_component(vc_options core/options vc_exports vc_storage vc_res vc_platform PkgConfig::GIO)
# The tools send mail through libmapi32.so, which they load at run time: they use its header
# (mapi/mapi.h) and link nothing of it.
vc_component(vc_tools core/tools vc_exports vc_options vc_storage vc_platform)
set_property(TARGET vc_tools PROPERTY VC_HEADER_FOLDERS mapi)
vc_component(vc_session core/session vc_exports vc_tools vc_options vc_storage vc_res vc_platform)
# Attached files are unpacked with zlib as they are deciphered.
find_package(ZLIB REQUIRED)
vc_component(vc_records core/records vc_exports vc_session vc_tools vc_options vc_storage vc_res
             vc_platform ZLIB::ZLIB)
vc_component(vc_webforms core/webforms vc_exports vc_records vc_tools vc_storage vc_res
             vc_platform vc_browser PkgConfig::PSL)
# Moving entries in from other password managers and browsers and out again: KeePass XML is
# read with expat.
find_package(EXPAT REQUIRED)
vc_component(vc_transfer core/transfer vc_webforms vc_records vc_storage vc_platform vc_browser
             PkgConfig::CRYPTOPP nlohmann_json::nlohmann_json EXPAT::EXPAT)

# libVaultCore.so: every core component, exporting by name only what core/VaultCore.map lists.
set(VC_CORE_COMPONENTS vc_storage vc_options vc_tools vc_session vc_records vc_webforms)
add_library(VaultCore SHARED core/library.cpp)
# Each component's archive is taken whole (so every export is kept), once; the ordinary link
# after it brings the components' own dependencies.
# (One option group: CMake drops repeated identical link options.)
set(vc_whole_archives)
foreach(component ${VC_CORE_COMPONENTS})
  get_target_property(kind ${component} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    list(APPEND vc_whole_archives "$<TARGET_FILE:${component}>")
  endif()
endforeach()
target_link_options(VaultCore PRIVATE "LINKER:--whole-archive" ${vc_whole_archives}
                    "LINKER:--no-whole-archive")
# The toolbar loads and unloads the library for every operation, so what loading costs counts:
# Crypto++ and minizip come from their static archives where Debian ships them (position-
# independent), so that their symbols are the library's own and cost no lookup at load; the
# shared ones they stand for are then left out by --as-needed.
set(vc_core_static)
foreach(archive libcrypto++.a libminizip.a)
  string(MAKE_C_IDENTIFIER "VC_STATIC_${archive}" var)
  find_library(${var} NAMES ${archive})
  if(${var})
    list(APPEND vc_core_static ${${var}})
  endif()
endforeach()
# minizip's archive needs zlib, which its shared library brought along.
find_package(ZLIB REQUIRED)
target_link_libraries(VaultCore PRIVATE ${VC_CORE_COMPONENTS} ${vc_core_static} ZLIB::ZLIB
                      vc_platform)
target_link_options(VaultCore PRIVATE
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/core/VaultCore.map -Wl,--no-undefined
                    -Wl,--as-needed -Wl,--gc-sections)
set_target_properties(VaultCore PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/core/VaultCore.map)

# The help book, copied beside the library (bin/help/).
add_custom_target(VaultCoreHelp COMMAND ${CMAKE_COMMAND} -E copy_directory
                  ${CMAKE_SOURCE_DIR}/core/res/help ${VC_BIN_DIR}/help)
add_dependencies(VaultCore VaultCoreHelp)

# The version note each binary's main source embeds once (platform/version_note.h).
function(vc_embed_version target major minor build fourth)
  target_compile_definitions(${target} PRIVATE VC_VERSION_MAJOR=${major} VC_VERSION_MINOR=${minor}
                             VC_VERSION_BUILD=${build} VC_VERSION_FOURTH=${fourth})
endfunction()
vc_embed_version(VaultCore ${VC_VERSION_MAJOR} ${VC_VERSION_MINOR} ${VC_VERSION_BUILD}
                 ${VC_VERSION_FOURTH})

# The host program, in two parts. The program (bin/VaultCore) holds the commands that show no
# window and links no window toolkit and no HTTP library, so that they start fast: it takes from
# the core components only what those commands use (their objects need neither), and its message
# boxes are lines on stderr (host/terminal_message_box.cpp stands in for
# platform/message_box_screen.cpp).
# Every other host file makes its window part (bin/libVaultCoreWindows.so), which the program
# loads when a window command runs or the logon dialog must ask: a new window command's file
# lands there by itself (see host/commands.h).
# (The demo creates its database and user with the commands new and user: both parts have them.)
set(host_program_files main.cpp cmd_info.cpp cmd_forms.cpp cmd_logon.cpp cmd_session.cpp
                       window_part.cpp terminal_message_box.cpp)
set(host_shared_files cmd_new.cpp cmd_user.cpp command_line.cpp logon.cpp messages.cpp
                      terminal_text.cpp)
list(TRANSFORM host_program_files PREPEND ${CMAKE_SOURCE_DIR}/host/)
list(TRANSFORM host_shared_files PREPEND ${CMAKE_SOURCE_DIR}/host/)
# "VaultCore lock" ends the browsers' session too: the program has the toolbar's session block.
add_executable(VaultCoreHost ${host_program_files} ${host_shared_files}
               ${CMAKE_SOURCE_DIR}/toolbar/shared_session.cpp)
set_target_properties(VaultCoreHost PROPERTIES OUTPUT_NAME VaultCore)
target_link_libraries(VaultCoreHost PRIVATE vc_storage vc_session vc_webforms ${CMAKE_DL_LIBS})
target_link_options(VaultCoreHost PRIVATE -Wl,--as-needed)
vc_embed_version(VaultCoreHost ${VC_VERSION_MAJOR} ${VC_VERSION_MINOR} ${VC_VERSION_BUILD}
                 ${VC_VERSION_FOURTH})
file(GLOB host_window_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
list(REMOVE_ITEM host_window_files ${host_program_files})
list(REMOVE_ITEM host_window_files ${CMAKE_SOURCE_DIR}/host/window_commands.cpp)
# The window part's code is a static library first, so that the host tests and the main
# window's benchmark call it in process; the window part takes it whole. Go && Login from the
# main window leaves its log-in in the toolbar's shared session block; the demo command hosts
# the page browser window with the registered toolbar; Auto-Type types into other programs'
# windows through the X server's XTEST extension.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
add_library(vc_host_windows STATIC ${host_window_files}
            ${CMAKE_SOURCE_DIR}/toolbar/shared_session.cpp)
set_target_properties(vc_host_windows PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(vc_host_windows PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vc_host_windows PUBLIC ${VC_CORE_COMPONENTS} vc_transfer vc_platform vc_band_host
                      vc_demo PkgConfig::XTST PkgConfig::GIO)
add_library(VaultCoreWindows SHARED ${CMAKE_SOURCE_DIR}/host/window_commands.cpp)
target_link_options(VaultCoreWindows PRIVATE "LINKER:--whole-archive"
                    "$<TARGET_FILE:vc_host_windows>" "LINKER:--no-whole-archive")
target_link_libraries(VaultCoreWindows PRIVATE vc_host_windows)
target_link_options(VaultCoreWindows PRIVATE
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/host/VaultCoreWindows.map
                    -Wl,--no-undefined)
set_target_properties(VaultCoreWindows PROPERTIES LINK_DEPENDS
                      ${CMAKE_SOURCE_DIR}/host/VaultCoreWindows.map)
add_dependencies(VaultCoreHost VaultCoreWindows)

# Benchmarks.
file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
# The core library's load is timed in a process that has none of its dependencies loaded.
list(REMOVE_ITEM bench_srcs ${CMAKE_SOURCE_DIR}/bench/core_load_bench.cpp)
add_executable(core_load_bench ${CMAKE_SOURCE_DIR}/bench/core_load_bench.cpp)
target_link_libraries(core_load_bench PRIVATE benchmark::benchmark ${CMAKE_DL_LIBS})
add_dependencies(core_load_bench VaultCore)
foreach(src ${bench_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${VC_CORE_COMPONENTS} vc_platform benchmark::benchmark)
endforeach()
# The import's benchmark uses the import and export component.
target_link_libraries(import_bench PRIVATE vc_transfer)
# The engines' benchmark drives the WebKit engine too.
target_link_libraries(browser_engines_bench PRIVATE vc_webkit)
# The main window's benchmark opens the window itself.
target_link_libraries(main_window_bench PRIVATE vc_host_windows)
# The commands' benchmark times the host program next to its floor, a minimal program with the
# same libraries, and loads the core library.
add_executable(command_floor ${CMAKE_SOURCE_DIR}/bench/floors/command_floor.cpp
                             ${CMAKE_SOURCE_DIR}/core/storage/cipher_constants.cpp)
target_include_directories(command_floor PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(command_floor PRIVATE PkgConfig::SQLITE3 PkgConfig::CRYPTOPP)
add_dependencies(commands_bench command_floor VaultCore VaultCoreHost)
# The attachments' floors compress with zlib and store with SQLite directly.
target_link_libraries(attachments_bench PRIVATE ZLIB::ZLIB PkgConfig::SQLITE3 PkgConfig::SODIUM)
# The targets' benchmark: the logon's floor unwraps the key with the core's own derivation.
add_executable(targets_floor ${CMAKE_SOURCE_DIR}/bench/floors/targets_floor.cpp)
target_link_libraries(targets_floor PRIVATE vc_storage PkgConfig::SQLITE3)
target_link_libraries(targets_bench PRIVATE vc_toolbar vc_native_host)
# The web forms' benchmark reaches the core library through the toolbar's binding.
target_link_libraries(webforms_bench PRIVATE vc_toolbar)
add_dependencies(webforms_bench VaultCore)
add_dependencies(targets_bench targets_floor VaultCore VaultCoreHost vaultcore-native-host)

# libFormBand.so: the browser toolbar. It links no core component (it loads libVaultCore.so at
# run time), exports only what toolbar/FormBand.map lists, and carries its registration script
# toolbar/res/FormBand.rgs as an embedded text.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/toolbar/res/FormBand.rgs)
file(READ ${CMAKE_SOURCE_DIR}/toolbar/res/FormBand.rgs VC_FORMBAND_RGS)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/toolbar/FormBand_rgs.inc
     CONTENT "R\"rgs(@VC_FORMBAND_RGS@)rgs\"\n" @ONLY)
# Everything but the four entry points is the component vc_toolbar, which the toolbar tests
# link too. Its windows reach the GTK widgets behind wx's tool bar and menus (toolbar/
# native_widgets.cpp) through GTK's own headers and libraries, the ones wxGTK uses.
file(GLOB toolbar_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/toolbar/*.cpp
     ${CMAKE_SOURCE_DIR}/toolbar/res/*.cpp)
list(REMOVE_ITEM toolbar_srcs ${CMAKE_SOURCE_DIR}/toolbar/server.cpp)
add_library(vc_toolbar STATIC ${toolbar_srcs})
set_target_properties(vc_toolbar PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(vc_toolbar PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(vc_toolbar PUBLIC vc_exports vc_com PkgConfig::GTK3)
# It speaks to the browser that hosts it through the browser's interfaces alone (a header).
set_property(GLOBAL APPEND PROPERTY VC_COMPONENTS vc_toolbar)
set_target_properties(vc_toolbar PROPERTIES VC_FOLDER "toolbar;toolbar/res"
                      VC_USES "vc_exports;vc_com;vc_platform" VC_HEADER_FOLDERS platform/browser)
add_library(FormBand SHARED ${CMAKE_SOURCE_DIR}/toolbar/server.cpp)
target_include_directories(FormBand PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(FormBand PRIVATE vc_toolbar)
target_link_options(FormBand PRIVATE
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/toolbar/FormBand.map -Wl,--no-undefined)
set_target_properties(FormBand PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/toolbar/FormBand.map)

# The page browser as a program of its own (bin/PageBrowser), hosting the registered toolbar
# bands and helper objects; vc_band_host is its window, which the toolbar tests drive.
# The WebKit engine of the browser interfaces, for the browser program users run.
vc_component(vc_webkit platform/browser/webkit vc_browser vc_platform ${VC_WX_WEBVIEW_LIBRARIES}
             PkgConfig::WEBKIT nlohmann_json::nlohmann_json)
vc_component(vc_band_host platform/browser/band_host vc_browser vc_webkit vc_com
             vc_platform)
add_executable(PageBrowser ${CMAKE_SOURCE_DIR}/platform/browser/band_host/program/main.cpp)
target_link_libraries(PageBrowser PRIVATE vc_band_host)

# libmapi32.so: our Simple MAPI library, which hands a prepared mail to xdg-email. The core
# library loads it at run time from its own folder and links nothing of it.
file(GLOB mapi_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/mapi/*.cpp)
add_library(mapi32 SHARED ${mapi_srcs})
target_include_directories(mapi32 PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(mapi32 PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/mapi/mapi32.map
                    -Wl,--no-undefined)
set_target_properties(mapi32 PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/mapi/mapi32.map)
