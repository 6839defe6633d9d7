#!/usr/bin/env bash
# Runs every tarsk data file of the tests (and the solid cube in each solid family) with two
# tarsk programs and compares all they write, byte for byte: listings, results, history files
# and restart dumps; a run that leaves a dump is also resumed from it ("RES") by each program
# and compared again. For checking that a change of code leaves every output as it was.
# Usage: compare_tarsk_runs.sh OLD_TARSK NEW_TARSK   (exit 0 when all outputs are the same)
set -uo pipefail
old=$(readlink -f "$1"); new=$(readlink -f "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/tarsk/tests/data
source "$here/scripts/compare_runs_common.sh"
mkdir -p "$work/in"

# The oscillating cube of the solid tests, as hexahedra with 8 and 4 points, wedges and tetrahedra.
set_line='  ELM_TYPE: SOLAG, ELSNAM = CUBE'
cube=$data/solag/oscillator.dat
for ng in 8 4; do sed "s/@NGAUS@/$ng/" "$cube" > "$work/in/cube_solag$ng.dat"; done
awk -v repl='  ELM_TYPE: PRISM, ELSNAM = CUBE\n  NGAUS = 2\n    1 1 1 2 3 5 6 7\n    2 1 1 3 4 5 7 8' \
  -v set="$set_line" 'skip>0{skip--;next} $0==set{print repl; skip=2; next} {print}' "$cube" > "$work/in/cube_prism.dat"
for kind in "STABIL = 0.25" STANDA; do
  name=cube_tetra_$( [ "$kind" = STANDA ] && echo standa || echo stabil )
  awk -v repl="  ELM_TYPE: TETRA, ELSNAM = CUBE\n  $kind\n    1 1 1 2 3 7\n    2 1 1 3 4 7\n    3 1 1 4 8 7\n    4 1 1 8 5 7\n    5 1 1 5 6 7\n    6 1 1 6 2 7" \
    -v set="$set_line" 'skip>0{skip--;next} $0==set{print repl; skip=2; next} {print}' "$cube" > "$work/in/$name.dat"
done
# Two LBST triangles given with six nodes (the neighbours' opposite nodes on the cards).
sed 's/  NNODE 3/  NNODE 6/; s/^    1 1 1 2 3$/    1 1 1 2 3 4 0 0 15.0/; s/^    2 1 2 3 4$/    2 1 2 3 4 0 1 0/' \
  "$data/lbst/two_triangles.dat" > "$work/in/lbst_six_nodes.dat"
for f in $(cd "$data" && find . -name '*.dat' | sort); do
  grep -q '@' "$data/$f" && continue
  cp "$data/$f" "$work/in/$(echo "${f#./}" | tr / _)"
done
cp "$here/examples/tarsk/bar.dat" "$work/in/example_bar.dat"

for f in "$work"/in/*.dat; do
  # An output base name must not hold "_s": the runs are named with "-".
  name=$(basename "$f" .dat | tr _ -)
  for side in old new; do
    d=$work/$side/$name; mkdir -p "$d"; cp "$f" "$d/$name.dat"
    prog=$old; [ $side = new ] && prog=$new
    run_in "$d" "$prog" NEW INP="$name.dat" OUT="$name"
  done
  check_run "$name"
  # A run that left a restart dump is resumed from it by each program from its own files: the
  # restart readers of every family read back what their writers wrote.
  dump=$(head -n 1 "$work/new/$name/$name.rsf" 2>/dev/null | tr -d ' \r')
  [ -n "$dump" ] && [ -f "$work/new/$name/$dump" ] || continue
  for side in old new; do
    d=$work/$side-res/$name; mkdir -p "$d"; cp "$work/$side/$name"/* "$d/"; rm -f "$d/stdout.txt" "$d/stderr.txt"
    prog=$old; [ $side = new ] && prog=$new
    run_in "$d" "$prog" RES INP="$name.dat" OUT="$name" RSF="$dump"
  done
  check_second_run "$name" resumed
done
echo "runs: $((same + differ)) ($stopped of them stop with an error, alike on both sides), identical: $same, different: $differ"
echo "resumed from their last dump: $resumed ($res_stopped of them stop), identical: $((resumed - res_differ)), different: $res_differ"
[ "$differ" -eq 0 ] && [ "$res_differ" -eq 0 ]
