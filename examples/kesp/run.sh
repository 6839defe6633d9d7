#!/usr/bin/env bash
# A column of two steel hexahedra (elements, composite, coordinates, one material, one curve)
# clamped at its foot and loaded at one top corner: one static increment. Shows the load-case
# echo, the convergence block, the power balance and the results of the listing, the progress
# file, the curve of the top corner and the first blocks of the post-processor results.
# Usage: run.sh <build folder>; runs in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/column.dts" .
"$1/kesp/kesp" column.dts > /dev/null
echo "column.mec.sal (from the load case on):"
sed -n '/ECHO OF THERMAL LOADS/,$p' column.mec.sal
echo "con:"
cat con
echo "column.AA (the vertical displacement of node 9 against time):"
cat column.AA
echo "column.post.res (head and displacements):"
sed -n '1,/End Values/p' column.post.res
# The cantilever: ten columns of four hexahedra clamped at x = 0, 100 N down at the free end;
# its post file holds the stresses at the integration points (post code 3).
cp "$here/cantilever.dts" .
"$1/kesp/kesp" cantilever.dts | tail -n 1
echo "cantilever.AA (the deflection of the tip's middle node against time):"
cat cantilever.AA
echo "cantilever.post.res (the stresses of the first root element):"
sed -n '/Result "STRESSES"/,/^ *2 /p' cantilever.post.res
