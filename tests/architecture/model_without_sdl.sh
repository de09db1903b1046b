#!/bin/sh
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# The model must build on a machine with no SDL at all: compile each of its
# files and fail if any header it reaches, directly or not, belongs to SDL.
set -eu
compiler=$1 src=$2
status=0
for file in "$src"/game/*.cpp; do
  headers=$("$compiler" -std=c++20 -fsyntax-only -H -I "$src" "$file" 2>&1 >/dev/null | grep '^\.' || true)
  if [ -z "$headers" ]; then
    echo "no header list for $file" >&2
    status=1
  elif printf '%s\n' "$headers" | grep -i -m 3 'sdl'; then
    echo "$file reaches SDL headers" >&2
    status=1
  fi
done
exit $status
