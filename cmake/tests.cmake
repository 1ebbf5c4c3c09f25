# Shared test support: a main that points HOME, the XDG folders and the registry at a temporary
# folder, a message-box recorder, and the driver for real modal dialogs.
file(GLOB support_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(vc_test_support STATIC ${support_srcs})
target_include_directories(vc_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vc_test_support PUBLIC vc_platform vc_browser vc_demo PkgConfig::SQLITE3
                                              GTest::gtest GTest::gmock)
# The tests find the source tree through this file (tests/support/build_folders.h), so that no
# path of the checkout is compiled in and the compiler cache serves every checkout.
file(WRITE ${CMAKE_BINARY_DIR}/source_dir "${CMAKE_SOURCE_DIR}\n")

# True in `out` when `file` (or a test header it includes, at any depth) uses the display: the
# helpers that start wx or ask for a display, the WebKit window, or the variable DISPLAY itself.
set(VC_DISPLAY_MARKERS
    "VC_REQUIRE_WX|VC_REQUIRE_DISPLAY|StartWx|tests/support/(dialog_driver|display|webkit_window)\\.h|\"DISPLAY\"")
function(vc_uses_display file out)
  set(${out} FALSE PARENT_SCOPE)
  file(READ ${file} text)
  if(text MATCHES "${VC_DISPLAY_MARKERS}")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "#include \"tests/[^\"]+\"" includes "${text}")
  foreach(include ${includes})
    string(REGEX REPLACE "#include \"(.+)\"" "\\1" header "${include}")
    if(EXISTS ${CMAKE_SOURCE_DIR}/${header} AND NOT header IN_LIST VC_SEEN_HEADERS)
      list(APPEND VC_SEEN_HEADERS ${header})
      vc_uses_display(${CMAKE_SOURCE_DIR}/${header} uses)
      if(uses)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# One test program per top-level folder under tests/, holding every *_test.cpp in it.
# A window test needs a display to itself (its pointer and keyboard focus): the window tests of
# one display take turns through its resource lock, while every other test runs beside them
# (ctest -j). A test counts as a window test when its test suite is named in a file that uses
# the display (vc_uses_display). The others run with VC_TEST_WITHOUT_DISPLAY set, for which the
# shared test main takes the display away: a window test left out of the locks by mistake finds
# no display and fails, rather than racing the window tests for the screen.
# With one display (the default: `xvfb-run ctest`) the lock is "display". scripts/test.sh starts
# VC_TEST_DISPLAYS Xvfb servers, names them in VC_TEST_DISPLAY_0, _1, ... and gives ctest a
# file of resources that lists that many displays: each window test then asks ctest for one display
# (resource group "displays:1") and runs on whichever is free, which ctest names in
# CTEST_RESOURCE_GROUP_0_DISPLAYS; the test main points the test at it.
set(VC_TEST_DISPLAYS 1 CACHE STRING "Number of displays the window tests are spread over")
function(vc_test_suite dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${dir}_tests ${srcs})
  target_link_libraries(${dir}_tests PRIVATE vc_test_support ${ARGN})
  # The test suites defined in files that use the display; their gtest patterns cover typed
  # and parameterised suites (a prefix or suffix after a slash).
  set(patterns)
  foreach(src ${srcs})
    vc_uses_display(${src} uses)
    if(uses)
      file(READ ${src} text)
      string(REGEX MATCHALL "TEST(_F|_P)?\\([ \t\r\n]*[A-Za-z0-9_]+" heads "${text}")
      foreach(head ${heads})
        string(REGEX REPLACE ".*\\([ \t\r\n]*" "" suite "${head}")
        list(APPEND patterns ${suite}.* ${suite}/* */${suite}.* */${suite}/*)
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  set(common DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  set(others)
  if(patterns)
    if(VC_TEST_DISPLAYS EQUAL 1)
      set(display RESOURCE_LOCK display)
    else()
      set(display RESOURCE_GROUPS displays:1 ENVIRONMENT VC_TEST_DISPLAY_FROM_CTEST=1)
    endif()
    string(JOIN ":" filter ${patterns})
    gtest_discover_tests(${dir}_tests ${common} TEST_FILTER "${filter}"
                         PROPERTIES TIMEOUT 300 LABELS window ${display})
    set(others TEST_FILTER "-${filter}")
  endif()
  gtest_discover_tests(${dir}_tests ${common} ${others}
                       PROPERTIES TIMEOUT 300 ENVIRONMENT VC_TEST_WITHOUT_DISPLAY=1)
endfunction()

# The browser extension's native host: its program and its answers over the real core library.
# Its suite comes first: in a build that has not run its tests yet, ctest starts them in this
# order, and the extension's runs in both browsers, the longest window tests, would otherwise
# start last and end the run alone.
vc_test_suite(native_host vc_native_host vc_webforms vc_library vc_transfer)
if(TARGET native_host_tests)
  add_dependencies(native_host_tests VaultCore VaultCoreHost vaultcore-native-host)
endif()
vc_test_suite(platform vc_platform vc_com)
vc_test_suite(storage vc_storage)
vc_test_suite(options vc_settings vc_options_ui)
vc_test_suite(tools vc_tools vc_tools_ui vc_library)
vc_test_suite(session vc_session vc_session_ui)
vc_test_suite(webforms vc_webforms vc_webforms_ui vc_library vc_webkit)
vc_test_suite(browser vc_browser)
# The WebKit engine's suite: real pages under Xvfb (kept apart from the sanitized suites).
vc_test_suite(webkit vc_webkit)
vc_test_suite(host ${VC_CORE_COMPONENTS})
# The host program's own code that its tests call in process (escaping, user add under faults,
# the main window and its dialogs).
if(TARGET host_tests)
  target_link_libraries(host_tests PRIVATE vc_host_windows)
endif()
vc_test_suite(session_client vc_session_client vc_session_dialogs)
vc_test_suite(toolbar vc_toolbar vc_band_host vc_storage vc_transfer)
# Import and export, with the host's folder store, and KeePassXC's command line as the peer.
vc_test_suite(transfer vc_transfer vc_host_windows)
if(TARGET transfer_tests)
  add_dependencies(transfer_tests VaultCoreHost VaultCoreWindows)
endif()

# Suites that run our binaries need them built first.
foreach(suite host session)
  if(TARGET ${suite}_tests)
    add_dependencies(${suite}_tests VaultCore VaultCoreHost)
  endif()
endforeach()
# The host program's demo loads the registered toolbar.
if(TARGET host_tests)
  add_dependencies(host_tests FormBand PageBrowser)
endif()
if(TARGET toolbar_tests)
  add_dependencies(toolbar_tests FormBand PageBrowser)
endif()

# Shared libraries that carry nothing but other version notes, for the version reader's tests:
# bin/fixtures/libversion_<major>_<minor>_<build>_<fourth>.so.
set(vc_version_fixtures)
foreach(version 2.1.345.0 2.1.0.7)
  string(REPLACE "." "_" tag ${version})
  string(REPLACE "." ";" parts ${version})
  add_library(version_fixture_${tag} SHARED
              ${CMAKE_SOURCE_DIR}/tests/platform/fixtures/version_fixture.cpp)
  target_include_directories(version_fixture_${tag} PRIVATE ${CMAKE_SOURCE_DIR})
  vc_embed_version(version_fixture_${tag} ${parts})
  set_target_properties(version_fixture_${tag} PROPERTIES OUTPUT_NAME version_${tag}
                        LIBRARY_OUTPUT_DIRECTORY ${VC_BIN_DIR}/fixtures)
  list(APPEND vc_version_fixtures version_fixture_${tag})
endforeach()
foreach(suite platform session)
  if(TARGET ${suite}_tests)
    add_dependencies(${suite}_tests ${vc_version_fixtures})
  endif()
endforeach()

# libmapi32.so's tests load the built library. The tools' tests load libVaultCore.so and
# libmapi32.so (through the exports) and a recording Simple MAPI library,
# bin/fixtures/libmapi_recorder.so, plus one without MAPISendMail (..._nosend.so).
vc_test_suite(mapi)
if(TARGET mapi_tests)
  add_dependencies(mapi_tests mapi32)
endif()
foreach(variant recorder recorder_nosend)
  add_library(mapi_${variant} SHARED ${CMAKE_SOURCE_DIR}/tests/tools/fixtures/mapi_recorder.cpp)
  target_include_directories(mapi_${variant} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(mapi_${variant} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VC_BIN_DIR}/fixtures)
endforeach()
target_compile_definitions(mapi_recorder_nosend PRIVATE VC_RECORDER_WITHOUT_SEND)
if(TARGET tools_tests)
  add_dependencies(tools_tests VaultCore mapi32 mapi_recorder mapi_recorder_nosend)
endif()

# The session client's tests and the toolbar's session tests: a stand-in core library that
# records the exports called (bin/fixtures/fake_core/libVaultCore.so), and a second browser
# process to share the session with (bin/toolbar_session_tool).
add_library(fake_core SHARED ${CMAKE_SOURCE_DIR}/tests/session_client/fixtures/fake_core.cpp)
target_link_libraries(fake_core PRIVATE vc_exports)
set_target_properties(fake_core PROPERTIES OUTPUT_NAME VaultCore CXX_VISIBILITY_PRESET hidden
                      LIBRARY_OUTPUT_DIRECTORY ${VC_BIN_DIR}/fixtures/fake_core)
add_executable(toolbar_session_tool
               ${CMAKE_SOURCE_DIR}/tests/session_client/helpers/toolbar_session_tool.cpp)
target_link_libraries(toolbar_session_tool PRIVATE vc_session_client)
foreach(suite session_client toolbar)
  if(TARGET ${suite}_tests)
    add_dependencies(${suite}_tests fake_core toolbar_session_tool VaultCoreHost VaultCore)
  endif()
endforeach()

# The record dialog and its pages.
vc_test_suite(records vc_records vc_records_ui)
