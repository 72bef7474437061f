# SPDX-License-Identifier: MIT
# The install-time steps of install.cmake, run inside cmake_install.cmake with
# ORVANE_INSTALL_STEP set to one of:
#   check    the prefix and the places outside it: refused with a message before any file is
#            written when they cannot be written or hold a file that is not ours
#   desktop  the desktop entry, its Exec line naming the installed program
#   links    the symbolic links from the desktop's and the shell's places into the prefix
#   record   share/orvane/installed-files.txt and created-folders.txt, read by uninstall.sh
# All steps run in the scope of cmake_install.cmake, so what check computes the later steps see.
# Paths are kept without DESTDIR; every write goes below $ENV{DESTDIR}. Nothing is written into
# the build folder, which the installing user may not own.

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

  # Where the desktop and the shell look: the user's own folders for a prefix in the home
  # folder, the system's otherwise. A prefix that is one of those places needs no links.
  set(home "$ENV{HOME}")
  set(user_prefix FALSE)
  if(IS_ABSOLUTE "${home}" AND NOT home STREQUAL "/")
    string(REGEX REPLACE "/+$" "" home "${home}")
    orvane_is_within("${_orvane_prefix}" "${home}" user_prefix)
  endif()
  if(user_prefix)
    set(data_root "$ENV{XDG_DATA_HOME}")
    if(NOT IS_ABSOLUTE "${data_root}")
      set(data_root "${home}/.local/share")
    endif()
    set(command_root "${home}/.local")
  elseif(_orvane_prefix STREQUAL "/usr" OR _orvane_prefix STREQUAL "/usr/local")
    set(data_root "${_orvane_prefix}/share")
    set(command_root "${_orvane_prefix}")
  else()
    set(data_root "/usr/share")
    set(command_root "/usr/local")
  endif()

  # The links, as pairs "link|target".
  set(_orvane_links "")
  set(share "${_orvane_prefix}/share")
  if(ORVANE_DESKTOP_LINKS AND NOT data_root STREQUAL share)
    list(APPEND _orvane_links
      "${data_root}/applications/orvane.desktop|${share}/applications/orvane.desktop"
      "${data_root}/icons/hicolor/scalable/apps/orvane.svg|${share}/icons/hicolor/scalable/apps/orvane.svg")
    foreach(size ${ORVANE_ICON_SIZES})
      set(icon "icons/hicolor/${size}x${size}/apps/orvane.png")
      list(APPEND _orvane_links "${data_root}/${icon}|${share}/${icon}")
    endforeach()
  endif()
  if(ORVANE_DESKTOP_LINKS AND NOT command_root STREQUAL _orvane_prefix)
    foreach(program orvane orvane-cli)
      list(APPEND _orvane_links
        "${command_root}/bin/${program}|${_orvane_prefix}/bin/${program}"
        "${command_root}/share/man/man1/${program}.1|${share}/man/man1/${program}.1")
    endforeach()
  endif()

  # Every folder the install writes into.
  set(folders "${_orvane_prefix}/bin" "${_orvane_prefix}/Doc" "${share}/applications"
    "${share}/icons/hicolor/scalable/apps" "${share}/man/man1" "${share}/orvane")
  foreach(size ${ORVANE_ICON_SIZES})
    list(APPEND folders "${share}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  foreach(pair ${_orvane_links})
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 link)
    list(GET pair 1 target)
    cmake_path(GET link PARENT_PATH folder)
    list(APPEND folders "${folder}")
    if(IS_SYMLINK "${_orvane_destdir}${link}")
      file(READ_SYMLINK "${_orvane_destdir}${link}" old)
      if(NOT old STREQUAL target)
        message(STATUS "Orvane: ${link} pointed to ${old}; it will point to ${target}")
      endif()
    elseif(EXISTS "${_orvane_destdir}${link}")
      orvane_refuse("${link} exists and is not a link into an Orvane prefix: move it away first")
    endif()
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

elseif(ORVANE_INSTALL_STEP STREQUAL "links")
  foreach(pair ${_orvane_links})
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 link)
    list(GET pair 1 target)
    cmake_path(GET link PARENT_PATH folder)
    file(MAKE_DIRECTORY "${_orvane_destdir}${folder}")
    file(REMOVE "${_orvane_destdir}${link}")
    file(CREATE_LINK "${target}" "${_orvane_destdir}${link}" RESULT failed SYMBOLIC)
    if(failed)
      orvane_refuse("cannot link ${link} to ${target}: ${failed}")
    endif()
    message(STATUS "Linking: ${_orvane_destdir}${link} -> ${target}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
  endforeach()

elseif(ORVANE_INSTALL_STEP STREQUAL "record")
  # An install over an earlier one keeps the earlier lists' entries: uninstall.sh removes a
  # link only while it points into the prefix and a folder only when it is empty.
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
