#!/bin/sh
# The committed pictures, sounds and music are exactly what tools/make-data
# makes: run it into a fresh folder and compare every file byte for byte.
set -eu
root=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/tools/make-data" --out "$out"
status=0
for made in $(cd "$out" && find data docs -type f | sort); do
  if ! cmp -s "$out/$made" "$root/$made"; then
    echo "differs from what tools/make-data makes: $made"
    status=1
  fi
done
for kept in $(cd "$root" && find data/img data/icons data/wav data/mp3 -type f | sort); do
  [ -e "$out/$kept" ] || { echo "not made by tools/make-data: $kept"; status=1; }
done
exit $status
