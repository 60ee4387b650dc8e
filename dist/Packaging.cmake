# Debian packages made by CPack (scripts/package): "emberkeep", the game with
# its launcher entry, icons, description and manual page, and
# "emberkeep-records", the records server with its service unit, the options
# file the unit reads, its maintainer scripts and its manual page. Both are
# built from the one source "emberkeep" (dist/changelog). Their library
# dependencies come from dpkg-shlibdeps' scan of the executables.
#
# With the browser build (EMBERKEEP_WEB_SITE, dist/CMakeLists.txt), also
# "emberkeep-web": the page and its game for a browser, in
# /usr/share/emberkeep-web, which the server's --web-root example in
# dist/emberkeep-records.default serves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME emberkeep)
set(CPACK_PACKAGE_VENDOR Emberforge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Emberforge <hello@emberforge.games>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Emberforge <hello@emberforge.games>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.emberforge.games)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so that what belongs under / (the unit, /etc) lands there.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE emberkeep)
# Maintainer scripts 0755, the other control files 0644, whatever the checkout's modes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Every file of both packages is dated from the changelog's release (unless
# SOURCE_DATE_EPOCH says otherwise), so that packaging the same source twice
# gives the same bytes; cpack reads this file when it runs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake.in ${CMAKE_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game records)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME emberkeep)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The desktop back end draws its texts with DejaVu Sans. SDL opens OpenGL
# (libGL, or libEGL) at run time rather than linking it, so no library scan
# finds them, and they need a driver: Mesa's, which also draws in software
# where there is no graphics card.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_COMPONENT_GAME_DESCRIPTION "dragon arcade game: burn the villages against the clock
Fly a dragon over an endless countryside of fields, woods and villages and
burn houses, villagers and bats against a countdown clock while archers
shoot back. Burning down whole villages unlocks new dragon skins, and the
best score goes to an online records table (or the game's own).

Plays with the keyboard, the mouse, a touch screen or a gamepad; the same
game also runs headless for scripted runs.")

set(CPACK_DEBIAN_RECORDS_PACKAGE_NAME emberkeep-records)
set(CPACK_DEBIAN_RECORDS_PACKAGE_SECTION net)
set(CPACK_COMPONENT_RECORDS_DESCRIPTION "records table server for the Emberkeep game
Keeps the best score of each player's name and answers the ten best to
every finished game, over HTTP or HTTPS, in a SQLite file or in PostgreSQL
for several servers sharing one table.

Comes with a systemd service that runs it as a user of its own, with its
options in /etc/default/emberkeep-records.")
# The service's maintainer scripts call deb-systemd-helper; its HTTPS example
# reads a key as the group ssl-cert, which that package makes.
set(CPACK_DEBIAN_RECORDS_PACKAGE_DEPENDS "init-system-helpers (>= 1.65), ssl-cert")
set(ek_control ${CMAKE_CURRENT_LIST_DIR}/emberkeep-records.control)
set(CPACK_DEBIAN_RECORDS_PACKAGE_CONTROL_EXTRA
    ${ek_control}/conffiles ${ek_control}/postinst ${ek_control}/prerm ${ek_control}/postrm)

if(EMBERKEEP_WEB_SITE)
  list(APPEND CPACK_COMPONENTS_ALL web)
  set(CPACK_DEBIAN_WEB_PACKAGE_NAME emberkeep-web)
  set(CPACK_DEBIAN_WEB_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_WEB_PACKAGE_ARCHITECTURE all)
  # The page is served by the records server (--web-root), whose table the
  # game in it plays against; any web server serves it as well.
  set(CPACK_DEBIAN_WEB_PACKAGE_RECOMMENDS emberkeep-records)
  set(CPACK_COMPONENT_WEB_DESCRIPTION "dragon arcade game Emberkeep for web browsers
The Emberkeep game built for web browsers (WebAssembly and WebGL 2): a page,
the game and its data, each also compressed with gzip and brotli for the
servers that send them as they are.

The records server of emberkeep-records serves it with its --web-root
option (see /etc/default/emberkeep-records); any web server can serve the
folder /usr/share/emberkeep-web as well.")
endif()

include(CPack)
