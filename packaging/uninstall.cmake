# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# Removes every file listed in an install manifest, below DESTDIR when it is
# set, then the game's own folders (any folder named brivet that held listed
# files) once no file is left in them. Shared folders such as applications,
# icons, man6 or games stay, even when empty: other programs may own them.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
set(own_folders "")
foreach(path IN LISTS installed)
  set(target "$ENV{DESTDIR}${path}")
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    message(STATUS "Removing ${target}")
    file(REMOVE "${target}")
  endif()
  if(path MATCHES "^(.*/brivet)/")
    list(APPEND own_folders "$ENV{DESTDIR}${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES own_folders)
foreach(folder IN LISTS own_folders)
  file(GLOB_RECURSE left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
