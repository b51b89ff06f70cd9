# The Debian package (cpack -G DEB; scripts/package drives it). The libraries the programs link
# come from dpkg-shlibdeps; what they load at run time without linking is listed here: libmpv
# (opened when the first player starts), the QML modules the screens import, and Roboto.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumora developers")
set(CPACK_PACKAGE_CONTACT "${LUMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IPTV player for Xtream Codes accounts and M3U playlists")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumora turns an Xtream Codes account or an M3U playlist into a television-style\n\
application: live channels by category with a programme guide and a preview,\n\
catch-up from the server's archive, and movie and series libraries.\n\
Favourites, history, resume positions, search, a parental PIN and hidden\n\
categories are kept per playlist on the computer. It answers the desktop's\n\
media keys (MPRIS) and keeps the screen awake while a video plays.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMORA_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libmpv2, fonts-roboto, qml6-module-qtqml, qml6-module-qtqml-models, \
qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qt5compat-graphicaleffects")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
