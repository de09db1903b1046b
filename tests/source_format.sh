#!/bin/sh
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# Fails on any C++ file that clang-format, with the committed .clang-format,
# would write otherwise. clang-format 14 (Debian 12) and 19 (Debian 13) agree
# on this tree; run `clang-format -i` on the files it names.
#   source_format.sh SOURCE_DIR
set -eu
cd "$1"
files=$(find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
[ -n "$files" ] || { echo "no C++ files found under $1" >&2; exit 1; }
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "$(echo "$files" | wc -l) files formatted as .clang-format says"
