#!/usr/bin/env bash
# Two steel strips lap-joined by two spot welds and pulled apart: tarsk runs it, morvtojux
# converts the weld forces and the strips' membrane forces (tool A), history writes the
# reaction of a held node.
# Usage: run.sh BUILD_FOLDER   (runs in the current folder)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/welds.dat" "$here/mrv.cfg" .
"$build/tarsk/tarsk" NEW INP=welds.dat OUT=welds > welds.log
"$build/morvtojux/morvtojux" welds 1 | grep "Written:"
for node in 1 8 15; do
  "$build/history/history" welds_s1 1 1 L $node 1 reaction_$node.hsy | grep "Written:"
done
echo "--- weld shear forces at the end (N)"
awk '/Result "Spot_Shear"/ { n = 0 } /Result "Spot_Shear"/, /End Values/ { line[++n] = $0 } END { for (i = 1; i <= n; ++i) print line[i] }' welds_s1.post.res
