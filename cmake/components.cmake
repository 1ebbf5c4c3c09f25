# Components, from the bottom up. Each names only the components and packages its own files
# use (the layering test, tests/layers/, holds every quoted include to that list).
# The platform: plain operating-system services, the stand-ins for the original platform's
# interfaces (COM has a folder of its own), and our helpers on the window toolkit.
# Secret texts are wiped with libsodium (platform/os/secret_string.h).
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
vc_component(vc_platform_os platform/os Threads::Threads ${CMAKE_DL_LIBS} rt
             nlohmann_json::nlohmann_json PkgConfig::SODIUM)
vc_component(vc_platform_win platform/win vc_platform_os)
vc_component(vc_com platform/win/com vc_platform_win vc_platform_os)
vc_component(vc_platform_ui platform/ui vc_platform_os vc_platform_win ${wxWidgets_LIBRARIES})
# Every platform layer at once, for tests and benchmarks.
add_library(vc_platform INTERFACE)
target_link_libraries(vc_platform INTERFACE vc_platform_os vc_platform_win vc_platform_ui)
# The packaged HTTP library is compiled with TLS and compression: its flags must match.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The browser's interfaces and the headless page engine behind them (the page browser's
# programs and its WebKit engine are components of their own, added below).
vc_component(vc_browser page_browser vc_com vc_platform_os PkgConfig::GUMBO PkgConfig::HTTPLIB
             Threads::Threads)
# The demo web site of "VaultCore demo" and the tests: an application of ours, not a stand-in.
vc_component(vc_demo demo vc_browser PkgConfig::HTTPLIB Threads::Threads)
# The core library's contract with the programs that load it (a header).
vc_component(vc_exports exports)
# The client side of the session, shared by the toolbar, the host program's two parts and the
# extension's native host: the session block the browser processes share, the host program's
# published session and its start, loading and calling the core library, the database files,
# the form lists and the settings they read. No window toolkit.
vc_component(vc_session_client session_client vc_exports vc_platform_os vc_platform_win)
# The file dialogs that choose a passwords file for it, in the programs that show windows.
vc_component(vc_session_dialogs session_client/dialogs vc_session_client vc_platform_ui
             ${wxWidgets_LIBRARIES})

# The core's domain: no window toolkit (the layering test holds it to that). Its functions give
# their errors back as values (core/storage/storage_error.h); storage's helpers that report a
# database error and go on with a fallback value still show its box (core/storage/
# database_error.h, through the message box stand-in, platform/win/message_box.h, which shows
# it the way the program set: on the screen or as a line on stderr).
# The string table, used from storage up.
vc_component(vc_res core/res)
vc_component(vc_storage core/storage vc_exports vc_platform_os vc_platform_win vc_res
             PkgConfig::SQLITE3 PkgConfig::CRYPTOPP PkgConfig::MINIZIP PkgConfig::SODIUM)
vc_component(vc_settings core/settings vc_exports vc_platform_os vc_platform_win)
# The tools send mail through libmapi32.so, which they load at run time: they use its header
# (mapi/mapi.h) and link nothing of it.
vc_component(vc_tools core/tools vc_exports vc_platform_os vc_platform_win)
set_property(TARGET vc_tools PROPERTY VC_HEADER_FOLDERS mapi)
vc_component(vc_session core/session vc_storage vc_platform_win)
# Attached files are unpacked with zlib as they are deciphered.
find_package(ZLIB REQUIRED)
vc_component(vc_records core/records vc_storage vc_tools vc_res ZLIB::ZLIB)
vc_component(vc_webforms core/webforms vc_storage vc_platform_win vc_browser PkgConfig::PSL)
# Moving entries in from other password managers and browsers and out again: KeePass XML is
# read with expat.
find_package(EXPAT REQUIRED)
# Backups of a database file, and their restoring.
vc_component(vc_backup core/backup vc_storage vc_settings vc_tools vc_exports vc_platform_os
             PkgConfig::SQLITE3)
vc_component(vc_transfer core/transfer vc_webforms vc_records vc_storage vc_browser
             PkgConfig::CRYPTOPP nlohmann_json::nlohmann_json EXPAT::EXPAT)

# The core's dialogs and pages, on the domain below them.
# Our own art (banner, logon art, icon strips).
vc_component(vc_art core/dialogs/art vc_platform_ui ${wxWidgets_LIBRARIES})
vc_component(vc_options_ui core/dialogs/options vc_art vc_res vc_settings vc_storage vc_exports
             vc_platform_os vc_platform_win vc_platform_ui PkgConfig::GIO)
vc_component(vc_tools_ui core/dialogs/tools vc_options_ui vc_settings vc_storage vc_tools
             vc_exports vc_platform_os vc_platform_win vc_platform_ui)
vc_component(vc_session_ui core/dialogs/session vc_art vc_options_ui vc_tools_ui vc_res
             vc_session vc_settings vc_storage vc_tools vc_exports vc_platform_os vc_platform_win
             vc_platform_ui)
vc_component(vc_records_ui core/dialogs/records vc_art vc_session_ui vc_tools_ui vc_records vc_res
             vc_settings vc_storage vc_tools vc_exports vc_platform_win vc_platform_ui)
vc_component(vc_webforms_ui core/dialogs/webforms vc_art vc_records_ui vc_tools_ui vc_res
             vc_storage vc_webforms vc_exports vc_browser vc_platform_win vc_platform_ui)
# The core library's exports that run a dialog.
vc_component(vc_library core/library vc_session_ui vc_tools_ui vc_webforms_ui vc_storage vc_tools
             vc_webforms vc_exports vc_browser vc_platform_os vc_platform_win vc_platform_ui)

# libVaultCore.so: every core component, exporting by name only what core/VaultCore.map lists.
set(VC_CORE_COMPONENTS vc_res vc_storage vc_settings vc_tools vc_session vc_records vc_webforms
    vc_art vc_options_ui vc_tools_ui vc_session_ui vc_records_ui vc_webforms_ui vc_library)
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

# The version note each binary's main source embeds once (platform/os/version_note.h).
function(vc_embed_version target major minor build fourth)
  target_compile_definitions(${target} PRIVATE VC_VERSION_MAJOR=${major} VC_VERSION_MINOR=${minor}
                             VC_VERSION_BUILD=${build} VC_VERSION_FOURTH=${fourth})
endfunction()
vc_embed_version(VaultCore ${VC_VERSION_MAJOR} ${VC_VERSION_MINOR} ${VC_VERSION_BUILD}
                 ${VC_VERSION_FOURTH})

# The host program, in two parts, each a folder of host/. The program (bin/VaultCore, host/cli)
# holds the commands that show no window and links no window toolkit and no HTTP library, so
# that they start fast: it takes from the core components only what those commands use (their
# objects need neither), and its message boxes are lines on stderr (host/cli/
# terminal_message_box.h).
# The window part (bin/libVaultCoreWindows.so, host/main_window) holds the main window, its
# dialogs and the window commands; the program loads it when a window command runs or the logon
# dialog must ask: a new window command's file lands there by itself (see
# host/commands/commands.h). Both link host/commands, the command code they share (the demo
# creates its database and user with the commands new and user).
vc_component(vc_host_commands host/commands vc_session vc_storage vc_exports vc_platform_win)
file(GLOB host_program_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/cli/*.cpp)
# "VaultCore lock" ends the browsers' session too: the program has the session client.
add_executable(VaultCoreHost ${host_program_files})
set_target_properties(VaultCoreHost PROPERTIES OUTPUT_NAME VaultCore)
target_include_directories(VaultCoreHost PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(VaultCoreHost PRIVATE vc_host_commands vc_storage vc_session vc_webforms
                      vc_session_client ${CMAKE_DL_LIBS})
target_link_options(VaultCoreHost PRIVATE -Wl,--as-needed)
vc_embed_version(VaultCoreHost ${VC_VERSION_MAJOR} ${VC_VERSION_MINOR} ${VC_VERSION_BUILD}
                 ${VC_VERSION_FOURTH})
set_property(GLOBAL APPEND PROPERTY VC_COMPONENTS VaultCoreHost)
set_target_properties(VaultCoreHost PROPERTIES VC_FOLDER host/cli
                      VC_USES "vc_host_commands;vc_storage;vc_session;vc_webforms;vc_session_client;vc_exports;vc_platform_os;vc_platform_win;vc_platform_ui")
# The desktop services of the X server: typing into other programs' windows through the XTEST
# extension, the global hot key, the desktop's lock and the tray icon.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
vc_component(vc_desktop host/desktop vc_storage vc_tools vc_platform_os vc_platform_ui
             ${wxWidgets_LIBRARIES} PkgConfig::XTST PkgConfig::GIO)
# The demo command: it hosts the page browser window with the registered toolbar.
vc_component(vc_host_demo host/demo vc_session_ui vc_storage vc_webforms vc_demo vc_host_commands
             vc_band_host vc_session_client vc_platform_os vc_platform_win vc_platform_ui)
# The window part's code is a static library first, so that the host tests and the main
# window's benchmark call it in process; the window part takes it whole, with the desktop
# services and the demo command. Go && Login from the main window leaves its log-in in the
# browsers' shared session block (the session client).
file(GLOB host_window_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/main_window/*.cpp)
list(REMOVE_ITEM host_window_files ${CMAKE_SOURCE_DIR}/host/main_window/window_commands.cpp)
add_library(vc_host_windows STATIC ${host_window_files})
set_target_properties(vc_host_windows PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(vc_host_windows PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
set(vc_host_window_uses ${VC_CORE_COMPONENTS} vc_backup vc_transfer vc_host_commands vc_desktop
    vc_host_demo vc_native_host vc_session_client vc_exports vc_com vc_platform_os vc_platform_win
    vc_platform_ui)
target_link_libraries(vc_host_windows PUBLIC ${vc_host_window_uses} PkgConfig::GIO)
set_property(GLOBAL APPEND PROPERTY VC_COMPONENTS vc_host_windows)
set_target_properties(vc_host_windows PROPERTIES VC_FOLDER host/main_window
                      VC_USES "${vc_host_window_uses}")
add_library(VaultCoreWindows SHARED ${CMAKE_SOURCE_DIR}/host/main_window/window_commands.cpp)
target_link_options(VaultCoreWindows PRIVATE "LINKER:--whole-archive"
                    "$<TARGET_FILE:vc_host_windows>" "$<TARGET_FILE:vc_desktop>"
                    "$<TARGET_FILE:vc_host_demo>" "LINKER:--no-whole-archive")
target_link_libraries(VaultCoreWindows PRIVATE vc_host_windows)
target_link_options(VaultCoreWindows PRIVATE
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/host/main_window/VaultCoreWindows.map
                    -Wl,--no-undefined)
set_target_properties(VaultCoreWindows PROPERTIES LINK_DEPENDS
                      ${CMAKE_SOURCE_DIR}/host/main_window/VaultCoreWindows.map)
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
target_link_libraries(targets_bench PRIVATE vc_session_client vc_native_host)
# The web forms' benchmark reaches the core library through the session client's binding.
target_link_libraries(webforms_bench PRIVATE vc_session_client)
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
target_link_libraries(vc_toolbar PUBLIC vc_exports vc_session_client vc_session_dialogs vc_com
                      vc_platform_os vc_platform_win vc_platform_ui PkgConfig::GTK3)
# It speaks to the browser that hosts it through the browser's interfaces alone (a header).
set_property(GLOBAL APPEND PROPERTY VC_COMPONENTS vc_toolbar)
set_target_properties(vc_toolbar PROPERTIES VC_FOLDER "toolbar;toolbar/res"
                      VC_USES "vc_exports;vc_session_client;vc_session_dialogs;vc_com;vc_platform_os;vc_platform_win;vc_platform_ui"
                      VC_HEADER_FOLDERS page_browser)
add_library(FormBand SHARED ${CMAKE_SOURCE_DIR}/toolbar/server.cpp)
target_include_directories(FormBand PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(FormBand PRIVATE vc_toolbar)
target_link_options(FormBand PRIVATE
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/toolbar/FormBand.map -Wl,--no-undefined)
set_target_properties(FormBand PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/toolbar/FormBand.map)

# The page browser as a program of its own (bin/PageBrowser), hosting the registered toolbar
# bands and helper objects; vc_band_host is its window, which the toolbar tests drive.
# The WebKit engine of the browser interfaces, for the browser program users run.
vc_component(vc_webkit page_browser/webkit vc_browser vc_platform_ui ${VC_WX_WEBVIEW_LIBRARIES}
             PkgConfig::WEBKIT nlohmann_json::nlohmann_json)
vc_component(vc_band_host page_browser/band_host vc_browser vc_webkit vc_com
             vc_platform_os vc_platform_win vc_platform_ui)
add_executable(PageBrowser ${CMAKE_SOURCE_DIR}/page_browser/band_host/program/main.cpp)
target_link_libraries(PageBrowser PRIVATE vc_band_host)

# libmapi32.so: our Simple MAPI library, which hands a prepared mail to xdg-email. The core
# library loads it at run time from its own folder and links nothing of it.
file(GLOB mapi_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/mapi/*.cpp)
add_library(mapi32 SHARED ${mapi_srcs})
target_include_directories(mapi32 PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(mapi32 PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/mapi/mapi32.map
                    -Wl,--no-undefined)
set_target_properties(mapi32 PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/mapi/mapi32.map)
