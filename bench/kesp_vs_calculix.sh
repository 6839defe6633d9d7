#!/usr/bin/env bash
# Whole runs of kesp (ISOLVER 5, banded LDLt) and, when `ccx` is installed, CalculiX on the same
# hexahedron cantilever (100 x 10 x 10, clamped, tip load 1000, E 210000, nu 0.3, 2 x 2 x 2
# points), taking turns, each pinned to one core under /usr/bin/time -v: wall time, peak
# resident memory and the tip deflection of each run, then best and median per program.
#
# Usage: bench/kesp_vs_calculix.sh small|large RUNS CORE KESP_EXE [KESP_EXE...]
#   small: 10 x 10 x 100 elements (36,300 equations); large: 20 x 20 x 200 (264,600 equations)
#   RUNS: runs of each program; CORE: the core to pin to; several kesp builds (before and after
#   a change) take their turns with CalculiX as kesp1, kesp2, ...
# Needs python3 and the deck generators of the shared perf folder: KESP_DECKS, else the first
# shared/perf found beside the repository or one folder further up. The run folder is a fresh temporary one, removed at the end.
set -euo pipefail
[ $# -ge 4 ] || { sed -n '2,12p' "$0" >&2; exit 1; }
mesh=$1
runs=$2
core=$3
shift 3
kesps=()
for exe in "$@"; do kesps+=("$(readlink -f "$exe")"); done
here=$(cd "$(dirname "$0")" && pwd)
decks=${KESP_DECKS:-}
for d in "$here/../../shared/perf" "$here/../../../shared/perf"; do
  [ -z "$decks" ] && [ -d "$d" ] && decks=$(cd "$d" && pwd)
done
[ -n "$decks" ] || { echo "no deck generators: set KESP_DECKS" >&2; exit 1; }
case $mesh in
  small) ny=10 nz=10 nx=100 ;;
  large) ny=20 nz=20 nx=200 ;;
  *) echo "mesh: small or large" >&2; exit 1 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$decks/kesp_cantilever_deck.py" $ny $nz $nx cant 1000 5 > kesp_deck.txt
tip=$(sed -n 's/.*tip_midline_node \([0-9]*\).*/\1/p' kesp_deck.txt)
have_ccx=0
if command -v ccx > /dev/null; then
  have_ccx=1
  python3 "$decks/calculix_cantilever_deck.py" $ny $nz $nx ccant 1000 > /dev/null
fi

# One run under /usr/bin/time -v; prints "wall_seconds peak_MB".
timed() {
  local log=$1
  shift
  /usr/bin/time -v -o "$log" taskset -c "$core" "$@" > /dev/null 2>&1 || true
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log" |
         awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  echo "$wall $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')"
}

# The z displacement of the tip node: kesp's post file, CalculiX's .dat.
kesp_tip() {
  awk -v n="$tip" '/^ *Values/ { on = 1; next } on && $1 == n { print $4; exit }' cant.post.res
}
ccx_tip() { awk 'NF == 4 && $1 ~ /^[0-9]+$/ { v = $4 } END { print v }' ccant.dat; }

: > results.txt
for r in $(seq 1 "$runs"); do
  if [ $have_ccx = 1 ]; then
    rm -f ccant.dat ccant.frd ccant.sta ccant.cvg ccant.12d spooles.out
    echo "calculix $r $(OMP_NUM_THREADS=1 CCX_NPROC_EQUATION_SOLVER=1 timed ccx.log ccx -i ccant) $(ccx_tip)" >> results.txt
  fi
  for i in "${!kesps[@]}"; do
    rm -f cant.mec.sal cant.mec.log cant.post.msh cant.post.res cant.arc con
    echo "kesp$((i + 1)) $r $(timed kesp.log "${kesps[$i]}" cant.dts) $(kesp_tip)" >> results.txt
  done
done

echo "mesh $mesh ($nx x $ny x $nz elements), $runs runs each, pinned to core $core"
for i in "${!kesps[@]}"; do echo "kesp$((i + 1)): ${kesps[$i]}"; done
printf '%-9s %-6s %10s %12s %16s\n' program run wall_s peak_MB tip_uz
awk '{ printf "%-9s %-6s %10.2f %12.1f %16s\n", $1, $2, $3, $4, $5 }' results.txt
# Best and median of column c of program p's runs.
stat() {
  grep "^$1 " results.txt | awk -v c="$2" '{ print $c }' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) printf "best %.2f median %.2f", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for p in calculix $(for i in "${!kesps[@]}"; do echo kesp$((i + 1)); done); do
  grep -q "^$p " results.txt || continue
  echo "$p: wall (s) $(stat $p 3); peak memory (MB) $(stat $p 4)"
done
