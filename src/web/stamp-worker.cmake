# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# Writes the service worker into a built folder of the browser edition:
#   cmake -DSITE=FOLDER -DTEMPLATE=page/sw.js -P stamp-worker.cmake
# Its file list is the folder's files, each with its SHA-256, and its cache
# is named after a hash of their names and contents, so any changed file
# makes a new cache. The compressed copies beside the files are the same
# files to the browser: the server sends them in their place.
file(GLOB files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
set(listed "")
set(FILES "")
foreach(name IN LISTS files)
  if(IS_DIRECTORY "${SITE}/${name}")
    continue()
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND listed "${name} ${hash}\n")
  if(FILES)
    string(APPEND FILES ", ")
  endif()
  string(APPEND FILES "'${name}': '${hash}'")
endforeach()
string(SHA256 hash "${listed}")
string(SUBSTRING "${hash}" 0 16 BUILD)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
