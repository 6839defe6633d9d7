#!/usr/bin/env bash
# Converts the results of the bundled tarsk bar run: tarsk writes bar_s1.f17/.f16, and
# morvtojux, told by mrv.cfg to use tool A, writes the post-processor's text files
# bar_s1.post.msh (the mesh) and bar_s1.post.res (displacements and truss forces per step).
# Usage: run.sh BUILD_FOLDER   (runs in a new folder under the current one)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p morvtojux_example && cd morvtojux_example
cp "$here/../tarsk/bar.dat" "$here/mrv.cfg" .
"$build/tarsk/tarsk" NEW INP=bar.dat OUT=bar > tarsk.log
"$build/morvtojux/morvtojux" bar 1 | grep -E "opened|results for|End of"
echo "--- mesh (bar_s1.post.msh)"
cat bar_s1.post.msh
echo "--- nodal truss forces of the last step (bar_s1.post.res)"
awk '/Result " N_Tr_Force"/ { n = 0 } /Result " N_Tr_Force"/, /End Values/ { line[++n] = $0 } END { for (i = 1; i <= n; ++i) print line[i] }' bar_s1.post.res
