# Installing Vantrel the way a Linux desktop expects (freedesktop conventions), and the
# Debian package made from those rules: `cmake --install build` or `cpack -G DEB`.
# Every install() rule of the project goes into the package, whichever file states it.

include(GNUInstallDirs)

# The hardening flags of Debian's own builds (dpkg-buildflags with every hardening feature),
# for the program and everything built beside it. Not with the sanitizers, which bring
# checks of their own, nor without optimisation, which _FORTIFY_SOURCE needs.
option(VANTREL_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(VANTREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(VANTREL_HARDENING AND VANTREL_DPKG_BUILDFLAGS AND NOT VANTREL_SANITIZE
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${VANTREL_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The optimisation and debug information are the build type's; the prefix map would
    # change the file names that tests find their data by.
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]|-ffile-prefix-map=.*)$")
    list(JOIN flags " " VANTREL_DPKG_${kind})
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${VANTREL_DPKG_CPPFLAGS} ${VANTREL_DPKG_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${VANTREL_DPKG_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${VANTREL_DPKG_LDFLAGS}")
endif()

set(VANTREL_APP_ID example.brimwell.Vantrel)
set(VANTREL_MIME_ICON application-x-vantrel-collection)
set(VANTREL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${VANTREL_PACKAGING_DIR}/${VANTREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${VANTREL_PACKAGING_DIR}/${VANTREL_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${VANTREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VANTREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VANTREL_PACKAGING_DIR}/${VANTREL_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${VANTREL_APP_ID}.xml)

# Icons in the hicolor theme: the SVG for every size, PNGs drawn from it at the build for
# desktops that only look up bitmaps. The program's icon is the one its windows show.
set(VANTREL_ICON_SOURCES
    "apps|${VANTREL_APP_ID}|${CMAKE_SOURCE_DIR}/resources/pictures/dareveda.svg"
    "mimetypes|${VANTREL_MIME_ICON}|${VANTREL_PACKAGING_DIR}/icons/${VANTREL_MIME_ICON}.svg")
set(VANTREL_ICON_SIZES 16 22 24 32 48 64 128 256)

add_executable(vantrel_render_icon ${VANTREL_PACKAGING_DIR}/RenderIcon.cpp)
target_link_libraries(vantrel_render_icon PRIVATE Qt6::Gui Qt6::Svg)

set(VANTREL_ICON_FILES)
foreach(entry ${VANTREL_ICON_SOURCES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 context)
  list(GET parts 1 name)
  list(GET parts 2 svg)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context}
          RENAME ${name}.svg)
  foreach(size ${VANTREL_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/${context}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/${context}
      COMMAND vantrel_render_icon ${svg} ${png} ${size}
      DEPENDS vantrel_render_icon ${svg}
      COMMENT "Drawing ${name}.png at ${size} pixels" VERBATIM)
    list(APPEND VANTREL_ICON_FILES ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/${context})
  endforeach()
endforeach()
add_custom_target(vantrel_icons ALL DEPENDS ${VANTREL_ICON_FILES})

# The Debian package. Libraries are found by dpkg-shlibdeps (Qt's SVG icon engine comes with
# the SVG library); what the desktop needs to show the type and icons, the plugins the program
# cannot do without, and what it only uses when present (image plugins, the fonts its layouts
# ask for), is named here. The help window reads its guide through Qt's SQLite driver, a
# plugin that the SQL library only recommends (any other driver satisfies that).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Brimwell Software")
set(CPACK_PACKAGE_CONTACT "Brimwell Software <vantrel@brimwell.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inventory of a software collection")
# Lines of the description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel keeps the inventory of a software collection: every title with its
supplier, category, serial number, version, location, value and dates, with
notes, system requirements and a picture. It browses the collection by
category, finds entries, undoes the last operations, prints reports and
labels, and exchanges collections with spreadsheets.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.brimwell.example/vantrel/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, hicolor-icon-theme, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-image-formats-plugins, desktop-file-utils")
set(CPACK_STRIP_FILES ON)

# What Debian asks of every package: the copyright and the changelog, compressed as its
# tools write them (-n: no time stamp, so the same sources give the same package).
install(FILES ${VANTREL_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
set(VANTREL_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${VANTREL_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${VANTREL_PACKAGING_DIR}/changelog > ${VANTREL_CHANGELOG}
  DEPENDS ${VANTREL_PACKAGING_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(vantrel_changelog ALL DEPENDS ${VANTREL_CHANGELOG})
install(FILES ${VANTREL_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
include(CPack)
