# What cmake --install puts where (GNUInstallDirs: the prefix and DESTDIR are
# honoured), and the Debian package that cpack -G DEB makes of it.
set(KORVALE_RELEASE_DATE 2026-12-20)
set(SHARE ${CMAKE_BINARY_DIR}/share)
configure_file(host/desktop/${APP_ID}.metainfo.xml.in ${SHARE}/${APP_ID}.metainfo.xml @ONLY)
configure_file(host/desktop/korvale.6.in ${SHARE}/korvale.6 @ONLY)
configure_file(host/replay/korvale-replay.6.in ${SHARE}/korvale-replay.6 @ONLY)

install(TARGETS korvale korvale-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${HELP_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/korvale)
install(FILES host/desktop/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SHARE}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The recordings' MIME type, which the desktop file opens.
install(FILES host/desktop/${APP_ID}.mime.xml RENAME ${APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}.png RENAME ${APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${SHARE}/korvale.6 ${SHARE}/korvale-replay.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md NOTICE LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvale)
set(CPACK_PACKAGE_VENDOR "The KORVALE developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of square tiles with coloured triangles")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Square tiles, each split by its diagonals into four coloured triangles, are\n"
  "dealt one at a time; lay each one so that every side that touches a\n"
  "neighbour shows the neighbour's colour. A faithful port of a 1990s DOS\n"
  "game, in Portuguese and English.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The KORVALE developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies of the shared libraries actually linked, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
