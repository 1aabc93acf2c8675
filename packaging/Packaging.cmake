# Installing Vantrel the way a Linux desktop expects (freedesktop conventions), and the
# Debian package made from those rules: `cmake --install build` or `cpack -G DEB`.
# Every install() rule of the project goes into the package, whichever file states it.

include(GNUInstallDirs)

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
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel keeps the inventory of a software collection: every title with its supplier,
category, serial number, version, location, value and dates, with notes, system
requirements and a picture. It browses the collection by category, finds entries,
undoes the last operations and converts collections to and from comma-delimited text.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.brimwell.example/vantrel/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, hicolor-icon-theme, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-image-formats-plugins, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
