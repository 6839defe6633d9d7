#!/usr/bin/env bash
# Reads the model of a column of two steel hexahedra (elements, composite, coordinates, one
# material, one curve) and shows the model echo of the listing. The analysis of the load
# cases is not built yet.
# Usage: run.sh <build folder>; runs in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/column.dts" .
"$1/kesp/kesp" column.dts > /dev/null
echo "column.mec.sal (from the mesh data on):"
sed -n '/MESH DATA/,$p' column.mec.sal
