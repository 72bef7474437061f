# SPDX-License-Identifier: MIT
# Installation of Orvane into one self-contained prefix (default /opt/orvane):
#   bin/orvane, bin/orvane-cli           the programs
#   libexec/orvane/orvane-cli-plot.so    the plot command of orvane-cli (the only part of it
#                                        with QtGui), loaded from ../libexec/orvane/ from bin/
#   Doc/Orvane2.0.chm                    the help file, where start-up finds it ("../Doc/")
#   share/applications/orvane.desktop    the desktop entry (Exec names the installed program)
#   share/icons/hicolor/*/apps/orvane.*  the application icon, scalable and in pixel sizes
#   share/man/man1/orvane.1, orvane-cli.1
#   share/orvane/                        the uninstall script and the lists it reads
# cmake --install writes inside the prefix only. The symbolic links that make the desktop, the
# shell and man find a prefix elsewhere are made by scripts/install.sh; scripts/uninstall.sh
# removes both again. The steps that depend on the final prefix run at install time from
# install_steps.cmake.
#
# Components: Programs and Icons belong to every installation; Prefix holds the rest of the
# prefix layout above and is installed by default; Debian (not installed by default) holds what
# the Debian package adds in the Debian places instead (package.cmake).

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/orvane CACHE PATH "Installation prefix" FORCE)
endif()

set(orvane_icons_dir ${PROJECT_SOURCE_DIR}/resources/icons)
set(orvane_icon_sizes 16 24 32 48 64 128 256)

set(orvane_steps ${CMAKE_CURRENT_LIST_DIR}/install_steps.cmake)
macro(orvane_install_step step)
  install(CODE "
    set(ORVANE_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(ORVANE_ICON_SIZES \"${orvane_icon_sizes}\")
    set(ORVANE_INSTALL_STEP ${step})
    include(\"${orvane_steps}\")"
    COMPONENT Prefix)
endmacro()

# Before any file: the prefix and whether it can be written.
orvane_install_step(check)

install(TARGETS orvane orvane-cli RUNTIME DESTINATION ${ORVANE_BIN_DESTINATION} COMPONENT Programs)
# A module is loaded, not run: installed without the executable bits, as shared objects are.
install(TARGETS orvane-cli-plot LIBRARY DESTINATION ${ORVANE_MODULE_DESTINATION} COMPONENT Programs
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES ${ORVANE_HELP_FILE} DESTINATION Doc COMPONENT Prefix)

install(FILES ${PROJECT_SOURCE_DIR}/docs/man/orvane.1 ${PROJECT_SOURCE_DIR}/docs/man/orvane-cli.1
  DESTINATION share/man/man1 COMPONENT Prefix)

install(FILES ${orvane_icons_dir}/orvane.svg DESTINATION share/icons/hicolor/scalable/apps
  COMPONENT Icons)
foreach(size ${orvane_icon_sizes})
  install(FILES ${orvane_icons_dir}/hicolor/orvane-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME orvane.png COMPONENT Icons)
endforeach()

install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/uninstall.sh DESTINATION share/orvane
  COMPONENT Prefix)

# The desktop entry names the installed program; then the lists of what was installed, for the
# uninstall.
orvane_install_step(desktop)
orvane_install_step(record)
