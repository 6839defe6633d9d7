#!/usr/bin/env bash
# Two steel truss bars along x, node 1 held, the free end starting at 1000 mm/s: tarsk
# numbers the equations, lumps the mass, steps in time to ENDTM and writes a restart dump.
# Usage: run.sh BUILD_FOLDER   (runs in the current folder)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/bar.dat" .
"$build/tarsk/tarsk" NEW INP=bar.dat OUT=bar
echo "--- mass of the model (bar.rsn)"
grep "Total Mass" bar.rsn
echo "--- last restart dump (bar.rsf)"
cat bar.rsf
