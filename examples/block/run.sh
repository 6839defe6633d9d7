#!/usr/bin/env bash
# A steel block of hexahedra pulled 0.1 mm along its axis: tarsk runs it, morvtojux converts
# the stresses at the integration points (tool A) and history writes the axial stress of
# element 4 against time.
# Usage: run.sh BUILD_FOLDER   (runs in the current folder)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/block.dat" "$here/mrv.cfg" .
"$build/tarsk/tarsk" NEW INP=block.dat OUT=block > block.log
"$build/morvtojux/morvtojux" block 1 | grep "Written:"
"$build/history/history" block_s1 1 1 S 4 1 block_sxx.hsy | grep "Written:"
echo "--- axial stress of element 4 at the end (time, MPa)"
tail -n 1 block_sxx.hsy
