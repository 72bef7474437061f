# SPDX-License-Identifier: MIT
# The install-time steps of install.cmake, run inside cmake_install.cmake with
# ORVANE_INSTALL_STEP set to one of:
#   check    the prefix: refused with a message before any file is written when it cannot be
#            written or its path cannot be carried by the desktop entry and the lists
#   desktop  the desktop entry, its Exec line naming the installed program
#   record   share/orvane/installed-files.txt and created-folders.txt, read by uninstall.sh
# All steps run in the scope of cmake_install.cmake, so what check computes the later steps see.
# Paths are kept without DESTDIR; every write goes below $ENV{DESTDIR}. Nothing is written into
# the build folder, which the installing user may not own, and nothing outside the prefix: the
# links from the desktop's and the shell's places are made by scripts/install.sh.

# "Orvane: <text>" (the arguments joined) and the end of the install. The lines are indented
# so that CMake prints them as they are instead of refilling them.
function(orvane_refuse)
  string(JOIN "" text ${ARGV})
  string(REPLACE "\n" "\n " text "${text}")
  message(FATAL_ERROR " Orvane: ${text}")
endfunction()

# Refuses a folder that cannot be created or written: the nearest existing folder at or above
# it (below DESTDIR, or above DESTDIR itself while that does not exist yet) must be writable.
function(orvane_require_writable dir what)
  set(real "${_orvane_destdir}${dir}")
  while(NOT EXISTS "${real}")
    cmake_path(GET real PARENT_PATH real)
  endwhile()
  if(NOT IS_DIRECTORY "${real}")
    orvane_refuse("${real} is not a folder, so ${what} cannot go to ${dir}")
  endif()
  execute_process(COMMAND test -w "${real}" RESULT_VARIABLE not_writable)
  if(not_writable)
    orvane_refuse("cannot write to ${real} (for ${what} in ${dir}).\n"
      "Install as root (sudo cmake --install BUILD_DIR), or into a folder of your own:\n"
      "  cmake --install BUILD_DIR --prefix \"$HOME/.local/opt/orvane\"")
  endif()
endfunction()

# True when path is folder or inside it.
function(orvane_is_within path folder result)
  set(inside FALSE)
  if(path STREQUAL folder)
    set(inside TRUE)
  else()
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(inside TRUE)
    endif()
  endif()
  set(${result} ${inside} PARENT_SCOPE)
endfunction()

# Reads one of the lists of share/orvane (one path a line) into result.
function(orvane_read_list file result)
  set(lines "")
  if(EXISTS "${file}")
    file(STRINGS "${file}" lines)
  endif()
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# Writes a list, one path a line, sorted and without repeats.
function(orvane_write_list file)
  set(paths ${ARGN})
  list(REMOVE_DUPLICATES paths)
  list(SORT paths)
  list(JOIN paths "\n" text)
  file(WRITE "${file}" "${text}\n")
endfunction()

if(ORVANE_INSTALL_STEP STREQUAL "check")
  set(_orvane_prefix "${CMAKE_INSTALL_PREFIX}")
  set(_orvane_destdir "$ENV{DESTDIR}")
  if(NOT IS_ABSOLUTE "${_orvane_prefix}")
    orvane_refuse("the prefix '${_orvane_prefix}' is not an absolute path")
  endif()
  if(_orvane_destdir AND NOT IS_ABSOLUTE "${_orvane_destdir}")
    orvane_refuse("DESTDIR '${_orvane_destdir}' is not an absolute path")
  endif()
  if(_orvane_prefix MATCHES "[;\n\"\\\\$`%]" OR _orvane_destdir MATCHES "[;\n]")
    orvane_refuse("the prefix '${_orvane_prefix}' holds a character that the desktop entry or "
      "the install lists cannot carry (one of ; \" \\ $ ` % or a line break)")
  endif()
  cmake_path(NORMAL_PATH _orvane_prefix)
  string(REGEX REPLACE "(.)/+$" "\\1" _orvane_prefix "${_orvane_prefix}")
  if(_orvane_destdir)
    string(REGEX REPLACE "/+$" "" _orvane_destdir "${_orvane_destdir}")
  endif()

  # Every folder the install writes into.
  set(share "${_orvane_prefix}/share")
  set(folders "${_orvane_prefix}/bin" "${_orvane_prefix}/libexec/orvane" "${_orvane_prefix}/Doc"
    "${share}/applications"
    "${share}/icons/hicolor/scalable/apps" "${share}/man/man1" "${share}/orvane")
  foreach(size ${ORVANE_ICON_SIZES})
    list(APPEND folders "${share}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    orvane_require_writable("${folder}" "Orvane's files")
  endforeach()

  # The folders this install creates, for the uninstall. Below DESTDIR (a staging tree) only
  # those of the prefix count: the folders around it belong to whoever unpacks the tree.
  set(_orvane_new_folders "")
  foreach(folder ${folders})
    set(dir "${folder}")
    while(NOT EXISTS "${_orvane_destdir}${dir}" AND NOT dir STREQUAL "/")
      orvane_is_within("${dir}" "${_orvane_prefix}" in_prefix)
      if(NOT _orvane_destdir OR in_prefix)
        list(APPEND _orvane_new_folders "${dir}")
      endif()
      cmake_path(GET dir PARENT_PATH dir)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _orvane_new_folders)
  message(STATUS "Orvane: installing into ${_orvane_prefix}")

elseif(ORVANE_INSTALL_STEP STREQUAL "desktop")
  # Exec and TryExec name the installed program; a path with blanks is quoted.
  file(READ "${ORVANE_SOURCE_DIR}/resources/orvane.desktop" entry)
  set(program "${_orvane_prefix}/bin/orvane")
  set(exec "${program}")
  if(program MATCHES "[ \t]")
    set(exec "\"${program}\"")
  endif()
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec}" entry "${entry}")
  string(REGEX REPLACE "\nTryExec=[^\n]*" "\nTryExec=${program}" entry "${entry}")
  set(installed "${_orvane_prefix}/share/applications/orvane.desktop")
  message(STATUS "Installing: ${_orvane_destdir}${installed}")
  file(WRITE "${_orvane_destdir}${installed}" "${entry}")
  file(CHMOD "${_orvane_destdir}${installed}"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")

elseif(ORVANE_INSTALL_STEP STREQUAL "record")
  # An install over an earlier one keeps the earlier lists' entries (also the links that
  # scripts/install.sh added): uninstall.sh removes a link only while it points into the prefix
  # and a folder only when it is empty.
  set(lists "${_orvane_destdir}${_orvane_prefix}/share/orvane")
  set(files_list "${_orvane_prefix}/share/orvane/installed-files.txt")
  set(folders_list "${_orvane_prefix}/share/orvane/created-folders.txt")
  orvane_read_list("${lists}/installed-files.txt" files)
  orvane_read_list("${lists}/created-folders.txt" folders)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${files_list}" "${folders_list}")
  orvane_write_list("${lists}/installed-files.txt" ${files} ${CMAKE_INSTALL_MANIFEST_FILES})
  orvane_write_list("${lists}/created-folders.txt" ${folders} ${_orvane_new_folders})
  message(STATUS "Orvane: installed; to remove it: \"${_orvane_prefix}/share/orvane/uninstall.sh\"")

else()
  message(FATAL_ERROR "install_steps.cmake: unknown step '${ORVANE_INSTALL_STEP}'")
endif()
