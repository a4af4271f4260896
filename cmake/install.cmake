# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it:
# the program, its desktop entry, its icons (drawn by our own tool at build time), its
# AppStream metadata and its man page.
include(GNUInstallDirs)

add_executable(vokt_make_icon tools/make_icon.cpp src/app/app_icon.cpp)
target_include_directories(vokt_make_icon PRIVATE src)
target_link_libraries(vokt_make_icon PRIVATE Qt6::Gui)

set(VOKT_ICON_SIZES 16 24 32 48 64 128 256)
set(VOKT_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(VOKT_ICON_FILES)
foreach(size ${VOKT_ICON_SIZES})
  list(APPEND VOKT_ICON_FILES ${VOKT_ICON_DIR}/hicolor/${size}x${size}/apps/vokt.png)
endforeach()
add_custom_command(OUTPUT ${VOKT_ICON_FILES}
  COMMAND vokt_make_icon ${VOKT_ICON_DIR} ${VOKT_ICON_SIZES}
  DEPENDS vokt_make_icon
  COMMENT "Drawing the program's icons")
add_custom_target(vokt_icons ALL DEPENDS ${VOKT_ICON_FILES})

install(TARGETS vokt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vokt_movies LIBRARY DESTINATION ${VOKT_MODULE_DIR})
install(FILES data/vokt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/vokt.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/vokt.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${VOKT_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The licence: GPL-3.0-or-later, in Debian's machine-readable form (the full text is COPYING,
# and on Debian systems /usr/share/common-licenses/GPL-3).
install(FILES data/copyright data/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package's maintainer, for the packager to set to a real address.
set(VOKT_PACKAGE_CONTACT "vokt developers <vokt@example.org>" CACHE STRING "The Debian package's maintainer")

set(CPACK_PACKAGE_NAME vokt)
set(CPACK_PACKAGE_VENDOR "vokt")
set(CPACK_PACKAGE_CONTACT "${VOKT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu of a games magazine's cover disc")
set(CPACK_PACKAGE_DESCRIPTION "vokt is the front end of a games magazine's cover disc. Started on the
disc's folder, or on an ISO or CUE image of it, it shows the issue's features
in an animated menu: a row of thumbnails drifting across a stage, a side panel
of categories, a feature window with its picture, banner, text and section
tabs, a launcher for the feature's files, movies, music and adverts. Every
part can be reached by keyboard and screen reader.
.
For the editors who build an issue, --check reads a disc as the menu does and
reports every problem, and --proof writes one page of the whole issue.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A menu that starts a disc's programs, not a game of its own.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries it links against, found by dpkg-shlibdeps (the window-system and picture
# plugins come with them), and the fonts its panels are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
# A Wayland session shows it natively with Qt's Wayland plugin; the disc's DOS and Windows
# programs start through DOSBox and Wine where they are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, wine")
# The movie module is the program's own, loaded by path (VOKT_MODULE_DIR): no public library,
# so no shlibs file and no ldconfig in the maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The package's man page and changelog are compressed, as Debian keeps them.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_docs.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
