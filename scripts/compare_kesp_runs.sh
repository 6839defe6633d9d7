#!/usr/bin/env bash
# Runs every kesp problem file of the tests (kesp/tests/data and its folders) and of the kesp
# examples with two kesp programs and compares all they write, byte for byte: console, listing,
# log, progress file, post-processor files, curve files and restart records. For checking that a
# change of code leaves every output as it was.
# Usage: compare_kesp_runs.sh OLD_KESP NEW_KESP   (exit 0 when all outputs are the same)
set -uo pipefail
old=$(readlink -f "$1"); new=$(readlink -f "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The CPU clock and the date stand still in both runs, so timing lines and dates are the same
# whenever the computations are.
cc -shared -fPIC -O2 -o "$work/still.so" "$here/scripts/frozen_clock.c" || exit 2

# Each problem file with the files beside it that share its base name (cross-sections, dynamic
# data, arc-length pairs), but not the kept results of the reference runs.
problems=$( (cd "$here" && find kesp/tests/data examples/kesp -name '*.dts' | sort) )
same=0; differ=0; stopped=0
for rel in $problems; do
  dir=$(dirname "$here/$rel"); file=$(basename "$rel"); base=${file%.dts}
  name=$(echo "${rel%.dts}" | tr / -)
  for side in old new; do
    d=$work/$side/$name; mkdir -p "$d"
    cp "$dir/$file" "$d/"
    for side_file in "$dir/$base".sec "$dir/$base".din "$dir/$base".arc; do
      [ -f "$side_file" ] && cp "$side_file" "$d/"
    done
    prog=$old; [ $side = new ] && prog=$new
    (cd "$d" && LD_PRELOAD="$work/still.so" timeout 300 "$prog" "$file" < /dev/null > stdout.txt 2> stderr.txt
     echo "exit $?" >> stdout.txt)
  done
  grep -q "^exit 0$" "$work/new/$name/stdout.txt" || { stopped=$((stopped + 1)); [ -n "${VERBOSE:-}" ] && echo "stops: $name"; }
  if diff -r "$work/old/$name" "$work/new/$name" > /dev/null; then
    same=$((same + 1))
  else
    differ=$((differ + 1)); echo "DIFFERS: $name"; diff -rq "$work/old/$name" "$work/new/$name" | head -5
  fi
done
files=$(find "$work/new" -type f | wc -l)
echo "runs: $((same + differ)) ($stopped of them stop with an error, alike on both sides), files written: $files, identical runs: $same, different: $differ"
[ "$differ" -eq 0 ] && [ $((same + differ)) -gt 0 ]
