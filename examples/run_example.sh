#!/usr/bin/env bash
# The forming example end to end: runs the stretch-forming model with the programs of a build
# folder in a results folder that is kept, converts its results for the post-processor and
# writes the history tables of the punch; the last line says where the results are.
# Usage: run_example.sh [BUILD_FOLDER [RESULTS_FOLDER]]   (defaults: build/release, example-results)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/release}" && pwd)
mkdir -p "${2:-example-results}"
out=$(cd "${2:-example-results}" && pwd)
cd "$out"
cp "$here/forming/dome.dat" "$here/forming/mrv.cfg" .
echo "== tarsk: a clamped sheet stretched 12 mm by a rigid hemispherical punch (tarsk.log)"
"$build/tarsk/tarsk" NEW INP=dome.dat OUT=dome > tarsk.log
echo "== morvtojux: the post-processor's files (morvtojux.log)"
"$build/morvtojux/morvtojux" dome 1 > morvtojux.log
grep "Written:" morvtojux.log
echo "== history and braidle: the pole's rise, the punch's travel and force"
"$build/history/history" dome_s1 1 1 D 61 3 pole_rise.hsy | grep "Written:"
"$build/history/history" dome_s1 1 1 D 2001 3 punch_travel.hsy | grep "Written:"
"$build/history/history" dome_s1 1 1 F 1 3 punch_force.hsy | grep "Written:"
"$build/braidle/braidle" IFX=punch_travel.hsy IFY=punch_force.hsy OUT=force_travel.mix
echo "   pole rise at the end (mm):  $(tail -n 1 pole_rise.hsy | awk '{print $2}')"
echo "   punch force at the end (N): $(tail -n 1 force_travel.mix | awk '{print $2}')"
echo "Results are in $out: open dome_s1.post.msh with dome_s1.post.res in the post-processor," \
     "and plot the punch force against its travel with" \
     "gnuplot -p -e \"plot '$out/force_travel.mix' with lines\"."
