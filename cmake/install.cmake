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
install(TARGETS vokt_movies LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vokt)
install(FILES data/vokt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/vokt.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/vokt.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${VOKT_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The licence: GPL-3.0-or-later, in Debian's machine-readable form (the full text is COPYING,
# and on Debian systems /usr/share/common-licenses/GPL-3).
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME vokt)
set(CPACK_PACKAGE_VENDOR "vokt")
set(CPACK_PACKAGE_CONTACT "vokt developers <vokt@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu of a games magazine's cover disc")
set(CPACK_PACKAGE_VERSION "0.1.0")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries it links against, found by dpkg-shlibdeps (the window-system and picture
# plugins come with them), and the fonts its panels are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_GENERATOR DEB)
include(CPack)
