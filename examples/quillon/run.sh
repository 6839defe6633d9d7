#!/usr/bin/env bash
# Fibre directions on an angle bracket of 24 triangles folded by 90 degrees: one seed at 45
# degrees to the bend is carried over both flanges.
# Usage: run.sh <build folder>; runs in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/bracket.tms" "$here/bracket.mdf" .
"$1/quillon/quillon" bracket > quillon.log
tail -n 1 quillon.log
echo "bracket.edr:"
cat bracket.edr
