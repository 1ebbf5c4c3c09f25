# Installing and packaging. Everything of ours that runs lives in one private folder,
# <libdir>/vaultcore, as it does in build/bin: the programs and libraries find each other, the
# template and the help book next to themselves. The programs users start are linked into
# <bindir>; the desktop entries, icons and the manual page go where the desktop looks for them.
# Test programs, fixtures, benchmarks and generators are never installed.
include(GNUInstallDirs)
# Installing (and cpack, which installs first) takes what is built and builds nothing itself: the
# package test runs beside other tests after the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(VC_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vaultcore)

install(TARGETS VaultCoreHost PageBrowser vaultcore-native-host
        RUNTIME DESTINATION ${VC_INSTALL_DIR})
install(TARGETS VaultCore VaultCoreWindows FormBand mapi32
        LIBRARY DESTINATION ${VC_INSTALL_DIR})
install(FILES ${VC_TEMPLATE_DB} DESTINATION ${VC_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/core/res/help/ DESTINATION ${VC_INSTALL_DIR}/help)

# <bindir>/VaultCore and <bindir>/PageBrowser: relative links into the private folder (the
# programs find their folder through /proc/self/exe, which names the link's target).
file(RELATIVE_PATH vc_bin_to_private /${CMAKE_INSTALL_BINDIR} /${VC_INSTALL_DIR})
set(vc_links_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${vc_links_dir})
foreach(program VaultCore PageBrowser)
  file(CREATE_LINK ${vc_bin_to_private}/${program} ${vc_links_dir}/${program} SYMBOLIC)
  install(FILES ${vc_links_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/vaultcore.desktop
              ${CMAKE_SOURCE_DIR}/packaging/vaultcore-pagebrowser.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vaultcore.svg
              ${CMAKE_SOURCE_DIR}/packaging/icons/vaultcore-pagebrowser.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/VaultCore.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package (cpack -G DEB in the build folder). Its dependencies on shared libraries
# come from dpkg-shlibdeps; what is started rather than linked is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vaultcore)
set(CPACK_PACKAGE_VENDOR "VaultCore")
set(CPACK_PACKAGE_CONTACT "VaultCore developers <vaultcore@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "password manager for logins, web-form logins and contacts")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps logins, web-form logins and contacts in one SQLite file with every visible value\
 enciphered, for several users. Comes with PageBrowser, a WebKitGTK browser whose toolbar\
 lists, fills and captures the web forms stored for the page shown.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries in the private folder satisfy each other.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Mail goes out through xdg-email; the help book opens in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
include(CPack)

# The package installs and runs (tests/package/install_test.sh).
add_test(NAME PackageInstall.DebInstallsAndRuns
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/install_test.sh ${CMAKE_BINARY_DIR}
                 ${PROJECT_VERSION})
set_tests_properties(PackageInstall.DebInstallsAndRuns PROPERTIES TIMEOUT 900)
