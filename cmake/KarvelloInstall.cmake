# What "cmake --install" puts in place, and the Debian package "cpack -G DEB"
# makes of it: the programs, and on Linux with the windows a desktop entry,
# the icon in the sizes a desktop asks for and the MIME types of the files
# Karvello reads, so that a file manager offers to open them in the window.
include(GNUInstallDirs)

install(TARGETS karvello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(KARVELLO_WITH_QT AND TARGET karvello-qt)
  # karvello hands the windows, PDF and PNG to karvello-qt beside it.
  install(TARGETS karvello-qt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(KARVELLO_DESKTOP_FILES ${PROJECT_SOURCE_DIR}/packaging/linux)
if(KARVELLO_WITH_QT AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(FILES ${KARVELLO_DESKTOP_FILES}/karvello.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${KARVELLO_DESKTOP_FILES}/karvello.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 128 256)
    install(FILES ${KARVELLO_DESKTOP_FILES}/karvello-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME karvello.png)
  endforeach()
  install(FILES ${KARVELLO_DESKTOP_FILES}/karvello-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME karvello.xml)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/karvello)

set(CPACK_PACKAGE_NAME karvello)
set(CPACK_PACKAGE_VENDOR "Karvello")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws genetic linkage maps as figures")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY karvello)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Karvello developers <karvello@invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The package's long description; the summary above is its first line.
set(CPACK_PACKAGE_DESCRIPTION
    "Karvello reads the maps of Mapmaker (its input and output files), R/qtl,
OneMap, JoinMap, MapChart, PLINK, QTL Cartographer and ALLMAPS and draws
them as EMF, SVG, PDF or PNG figures, from a window or a command line.")
# The libraries the programs link come from dpkg-shlibdeps; what they load
# at run time is named here: Qt's display plugins and the faces text is
# painted in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KARVELLO_WITH_QT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
endif()
include(CPack)
