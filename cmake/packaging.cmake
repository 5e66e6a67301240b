# What `cmake --install` puts on a Debian system, and the Debian package CPack
# makes of it (`cpack -G DEB` in a build folder, or scripts/package). Only the
# program, its desktop files, manual page and Debian documents are installed:
# tests and benchmarks never are.
include(GNUInstallDirs)

# Installing needs only the program: a package made from a build that skipped
# the tests does not build them first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TALVENOR_SUPPORT_ADDRESS support@talvenor.com)
set(TALVENOR_PACKAGE_MAINTAINER "Talvenor <${TALVENOR_SUPPORT_ADDRESS}>" CACHE STRING
    "The Debian package's Maintainer, as \"Name <address>\"")
if(NOT TALVENOR_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "TALVENOR_PACKAGE_MAINTAINER must read \"Name <address>\", not \"${TALVENOR_PACKAGE_MAINTAINER}\"")
endif()

# A YYYY-MM-DD day as a Debian changelog trailer writes it
# ("Thu, 17 Dec 2026 00:00:00 +0000"). The weekday is Sakamoto's.
function(talvenor_rfc2822_day DAY OUT)
  if(NOT DAY MATCHES "^([0-9][0-9][0-9][0-9])-([01][0-9])-([0-3][0-9])$")
    message(FATAL_ERROR "A release date reads YYYY-MM-DD, not \"${DAY}\"")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(day_text ${CMAKE_MATCH_3})
  # No leading zero: math() would not take "08" as eight.
  string(REGEX REPLACE "^0" "" month "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^0" "" day "${day_text}")
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  list(GET months ${index} month_name)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  list(GET weekdays ${weekday} weekday_name)
  set(${OUT} "${weekday_name}, ${day_text} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
talvenor_rfc2822_day(${TALVENOR_RELEASE_DATE} TALVENOR_RELEASE_DATE_RFC2822)

# Debian wants manual pages and changelogs compressed, and the same bytes on
# every build: gzip -n leaves out the name and time. Done at configure time,
# so that installing needs no target built.
function(talvenor_gzip INPUT OUTPUT)
  execute_process(COMMAND gzip -9n -c INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(TALVENOR_APP_ID com.talvenor.app)
set(generated ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/data/${TALVENOR_APP_ID}.metainfo.xml.in
               ${generated}/${TALVENOR_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/talvenor.1.in ${generated}/talvenor.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${generated}/changelog @ONLY)
talvenor_gzip(${generated}/talvenor.1 ${generated}/talvenor.1.gz)
talvenor_gzip(${generated}/changelog ${generated}/changelog.gz)

# Debian links what it ships with every relocation resolved at start and then
# read-only (relro is the linker's default; now is not).
target_link_options(talvenor PRIVATE LINKER:-z,now)
install(TARGETS talvenor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${TALVENOR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${TALVENOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/talvenor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A package whose version has no Debian revision is native: its changelog is
# changelog.gz, beside the copyright file.
install(FILES ${generated}/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The product icon in every size drawn (scripts/make-icons), under the
# application's id, where the desktop entry's Icon= finds it, and the drawing
# itself as the scalable icon.
foreach(icon IN ITEMS "16x16.png:16x16" "24x24.png:24x24" "32x32.png:32x32" "48x48.png:48x48"
                      "64x64.png:64x64" "128x128.png:128x128" "128x128@2x.png:256x256" "icon.png:512x512")
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME ${TALVENOR_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/icons/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TALVENOR_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvenor)
set(CPACK_PACKAGE_VENDOR Talvenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian's synopsis may not start with the package's name, so the product's
# own description opens the extended description instead, where apt show and
# software centres print it first. Lines stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production planning and scheduling desktop application")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Talvenor — planification et ordonnancement de production"
  ""
  "Talvenor's desktop application opens the Talvenor production planning"
  "and scheduling web application (manufacturing orders, resources and"
  "schedules) in a window of its own, with a menu bar and the desktop's"
  "keyboard shortcuts. Cookies and page storage are kept from one session to"
  "the next.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TALVENOR_ENTRY_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TALVENOR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links against, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
