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
source "$here/scripts/compare_runs_common.sh"

# Each problem file with the files beside it that share its base name (cross-sections, dynamic
# data, arc-length pairs), but not the kept results of the reference runs.
problems=$( (cd "$here" && find kesp/tests/data examples/kesp -name '*.dts' | sort) )
restarted=0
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
    run_in "$d" "$prog" "$file"
  done
  check_run "$name"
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
    run_in "$d" "$prog" "$file"
  done
  grep -q "RESTART   Nro" "$work/new-res/$name/$base.mec.sal" 2>/dev/null && restarted=$((restarted + 1))
  check_second_run "$name" continued
done
files=$(find "$work/new" -type f | wc -l)
echo "runs: $((same + differ)) ($stopped of them stop with an error, alike on both sides), files written: $files, identical runs: $same, different: $differ"
echo "continued from their restart record: $resumed ($res_stopped of them stop, $restarted list the restart), identical: $((resumed - res_differ)), different: $res_differ"
[ "$differ" -eq 0 ] && [ "$res_differ" -eq 0 ] && [ $((same + differ)) -gt 0 ]
