# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# Makes the program's script the same wherever it was built:
#   cmake -DSCRIPT=folder/brivet.js -P same-build.cmake
# Emscripten's file packager names the data by the path they were written
# to (folder/brivet.data) and gives the package a random id; the data are
# named by their name beside the script, and the id is their hash.
get_filename_component(folder "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
file(READ "${SCRIPT}" script)
string(REPLACE "${folder}/" "" script "${script}")
file(SHA256 "${folder}/${name}.data" hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" id "${hash}")
string(REGEX REPLACE "(\"?package_uuid\"? *: *\")[0-9a-f-]+\"" "\\1${id}\"" script "${script}")
file(WRITE "${SCRIPT}" "${script}")
