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
# A 2D strip (class MEC2D) in plane stress pulled past yield by a prescribed displacement: the
# reaction of the held edge (RCTOT), the pulled end's travel and a pulled node's reaction.
cp "$here/strip.dts" .
"$1/kesp/kesp" strip.dts | tail -n 1
for c in AA AB AC; do echo "strip.$c:"; cat strip.$c; done
# A plane-stress plate with a hole (class MEC2D, a quarter by symmetry) pulled past yield by a
# traction on its far edge and released: the reaction of the ligament and Syy at the point next to
# the hole's edge, elastic, yielded, then the compressive residual stress.
cp "$here/plate.dts" .
"$1/kesp/kesp" plate.dts | tail -n 1
for c in AA AB; do echo "plate.$c:"; cat plate.$c; done
# Three L-shaped frames of beams (VIGAS3D) of one 50 x 100 mm rectangle, pulled out of their
# plane at their tips: the torsion term of a section of one cell, of 5 x 10 cells, and of 5 x 10
# cells whose material's shear moduli are scaled to give Saint-Venant's torsion constant.
cp "$here/lframe.dts" "$here/lframe.sec" .
"$1/kesp/kesp" lframe.dts | tail -n 1
for c in AA AB AC; do echo "lframe.$c:"; cat lframe.$c; done
echo "lframe.mec.sec (the shear factors):"
sed -n '/FACTORES DE/,/^ *3 /p' lframe.mec.sec
# A portal frame of beams (class VIGAS3D) with its cross-section file: the sway of the loaded
# corner and the reactions of the clamped feet.
cp "$here/portal.dts" "$here/portal.sec" .
"$1/kesp/kesp" portal.dts | tail -n 1
echo "portal.AA (the sway of the loaded corner):"
cat portal.AA
echo "portal.mec.sal (the reactions):"
sed -n '/REACTIONS/,/^ *31 /p' portal.mec.sal
