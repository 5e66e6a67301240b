# What `cmake --install` puts on a Debian system, and the Debian package CPack
# makes of it (`cpack -G DEB` in a build folder, or scripts/package). Only the
# program and its desktop files are installed: tests and benchmarks never are.
include(GNUInstallDirs)

# Installing needs only the program: a package made from a build that skipped
# the tests does not build them first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TALVENOR_APP_ID com.talvenor.app)
install(TARGETS talvenor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${TALVENOR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${TALVENOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The product icon in every size drawn (scripts/make-icons), under the
# application's id, where the desktop entry's Icon= finds it.
foreach(icon IN ITEMS "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256" "icon.png:512x512")
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME ${TALVENOR_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvenor)
set(CPACK_PACKAGE_VENDOR Talvenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Talvenor — planification et ordonnancement de production")
set(CPACK_PACKAGE_DESCRIPTION
    "Talvenor's desktop application: a window that shows the Talvenor production planning and scheduling web application, with its menu bar and desktop behaviours.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER Talvenor)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links against, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
