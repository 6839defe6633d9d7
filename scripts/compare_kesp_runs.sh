#!/usr/bin/env bash
# Runs every kesp problem file of the tests (kesp/tests/data and its folders) and of the kesp
# examples with two kesp programs and compares all they write, byte for byte: console, listing,
# log, progress file, post-processor files, curve files and restart records; a run that saved a
# restart record is also continued from it ("START2" in its first title) by each program from its
# own files and compared again. For checking that a change of code leaves every output as it was.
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
same=0; differ=0; stopped=0; resumed=0; res_differ=0; res_stopped=0; restarted=0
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
  # A run that saved a restart record is continued from it: the first title (record 3) begins
  # "START2", written over its first six characters so that the file keeps its length.
  [ -f "$work/new/$name/$base.rst" ] || continue
  title=$(sed -n 3p "$dir/$file")
  inner=${title#\'}; inner=${inner%%\'*}
  [ ${#inner} -ge 6 ] || continue
  for side in old new; do
    d=$work/$side-res/$name; mkdir -p "$d"; cp "$work/$side/$name"/* "$d/"; rm -f "$d/stdout.txt" "$d/stderr.txt"
    sed -i "3s/^'....../'START2/" "$d/$file"
    prog=$old; [ $side = new ] && prog=$new
    (cd "$d" && LD_PRELOAD="$work/still.so" timeout 300 "$prog" "$file" < /dev/null > stdout.txt 2> stderr.txt
     echo "exit $?" >> stdout.txt)
  done
  resumed=$((resumed + 1))
  grep -q "RESTART   Nro" "$work/new-res/$name/$base.mec.sal" 2>/dev/null && restarted=$((restarted + 1))
  grep -q "^exit 0$" "$work/new-res/$name/stdout.txt" || { res_stopped=$((res_stopped + 1)); [ -n "${VERBOSE:-}" ] && echo "continued run stops: $name"; }
  if ! diff -r "$work/old-res/$name" "$work/new-res/$name" > /dev/null; then
    res_differ=$((res_differ + 1)); echo "DIFFERS (continued): $name"; diff -rq "$work/old-res/$name" "$work/new-res/$name" | head -5
  fi
done
files=$(find "$work/new" -type f | wc -l)
echo "runs: $((same + differ)) ($stopped of them stop with an error, alike on both sides), files written: $files, identical runs: $same, different: $differ"
echo "continued from their restart record: $resumed ($res_stopped of them stop, $restarted list the restart), identical: $((resumed - res_differ)), different: $res_differ"
[ "$differ" -eq 0 ] && [ "$res_differ" -eq 0 ] && [ $((same + differ)) -gt 0 ]
