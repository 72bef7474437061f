# SPDX-License-Identifier: MIT
# The Debian package, built by CPack from the same install rules as the prefix install
# (install.cmake): "cpack -G DEB" in the build folder, or scripts/package.sh, writes
# orvane_<version>_<arch>.deb. The package installs below /usr:
#   /usr/bin/orvane, /usr/bin/orvane-cli                  (component Programs)
#   /usr/libexec/orvane/orvane-cli-plot.so                orvane-cli's plot command
#   /usr/share/icons/hicolor/*/apps/orvane.*              (component Icons)
#   /usr/share/applications/orvane.desktop                (component Debian, from here on)
#   /usr/share/man/man1/orvane.1.gz, orvane-cli.1.gz
#   /usr/share/orvane/Orvane2.0.chm                       start-up looks in ../share/orvane/
#   /usr/share/doc/orvane/copyright, changelog.gz
# Its dependencies are computed from the programs by dpkg-shlibdeps; it has no maintainer
# scripts, so it installs and is removed without a question.

set(ORVANE_PACKAGE_MAINTAINER "Orvane developers <orvane@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")

set(orvane_deb_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set(orvane_deb_stage ${PROJECT_BINARY_DIR}/packaging)

# The manual pages and the changelog compressed as Debian wants them: gzip -9 without a name or
# a time stamp, so that the same text gives the same bytes.
find_program(ORVANE_GZIP gzip REQUIRED)
set(orvane_deb_gzipped "")
foreach(source ${PROJECT_SOURCE_DIR}/docs/man/orvane.1 ${PROJECT_SOURCE_DIR}/docs/man/orvane-cli.1
    ${orvane_deb_dir}/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${orvane_deb_stage}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${orvane_deb_stage}
    COMMAND ${ORVANE_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND orvane_deb_gzipped ${output})
endforeach()
add_custom_target(orvane_package_files ALL DEPENDS ${orvane_deb_gzipped})

install(FILES ${orvane_deb_stage}/orvane.1.gz ${orvane_deb_stage}/orvane-cli.1.gz
  DESTINATION share/man/man1 COMPONENT Debian EXCLUDE_FROM_ALL)
# The desktop entry as written: Exec and TryExec name the program, which is on the PATH.
install(FILES ${PROJECT_SOURCE_DIR}/resources/orvane.desktop
  DESTINATION share/applications COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${ORVANE_HELP_FILE} DESTINATION share/orvane COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${orvane_deb_dir}/copyright ${orvane_deb_stage}/changelog.gz
  DESTINATION share/doc/orvane COMPONENT Debian EXCLUDE_FROM_ALL)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE orvane_deb_arch
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT orvane_deb_arch)
  set(orvane_deb_arch amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer and analyser of digital IIR filters")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${orvane_deb_dir}/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "")

# One package from the components of the Debian layout; the Prefix component (help file in
# Doc/, plain manual pages, uninstall script) is not part of it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Programs Icons Debian)

set(CPACK_DEBIAN_PACKAGE_NAME orvane)
set(CPACK_DEBIAN_FILE_NAME orvane_${PROJECT_VERSION}_${orvane_deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${orvane_deb_arch})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
