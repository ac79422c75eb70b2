# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of it:
#   bin/vela, bin/vela-cli, bin/vela-uci
#   share/vela/gfx/ (piece images and fonts), share/vela/bigbook.bin (the opening book, when the build machine
#   has Debian's gnuchess-book)
#   share/applications/org.vela.vela.desktop, share/metainfo/org.vela.vela.metainfo.xml, share/icons/hicolor/128x128/apps/vela.png
#   share/man/man6/vela.6, vela-cli.6, vela-uci.6
# The programs find their data beside themselves or in ../share/vela (core/data_files.h).
include(GNUInstallDirs)

install(TARGETS vela-cli vela-uci RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/app/data/vela-cli.6 ${CMAKE_SOURCE_DIR}/app/data/vela-uci.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(VELA_BOOK_SOURCE /usr/share/games/gnuchess/book.bin CACHE FILEPATH "The opening book installed as bigbook.bin")
if(EXISTS ${VELA_BOOK_SOURCE})
  install(FILES ${VELA_BOOK_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/vela RENAME bigbook.bin)
endif()

if(TARGET vela)
  install(TARGETS vela RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/app/gfx DESTINATION ${CMAKE_INSTALL_DATADIR}/vela)
  install(FILES ${CMAKE_SOURCE_DIR}/app/data/org.vela.vela.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/app/data/org.vela.vela.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_BINARY_DIR}/app/gfx/vela.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/app/data/vela.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# cpack -G DEB: the package's library dependencies come from dpkg-shlibdeps (Debian's dpkg-dev).
set(CPACK_PACKAGE_NAME vela)
set(CPACK_PACKAGE_VENDOR "Vela")
set(CPACK_PACKAGE_CONTACT "Vela developers <vela@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chess program with an engine of its own")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
