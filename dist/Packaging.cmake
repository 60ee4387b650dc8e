# Debian packages made by CPack (scripts/package): "emberkeep", the game with
# its launcher entry, icons, description and manual page, and
# "emberkeep-records", the records server with its service unit, the options
# file the unit reads and its manual page. Their dependencies come from
# dpkg-shlibdeps' scan of the executables.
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

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game records)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME emberkeep)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The desktop back end draws its texts with DejaVu Sans.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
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
set(CPACK_DEBIAN_RECORDS_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)

include(CPack)
