#!/usr/bin/env bash
# Extracts the displacement and the contact force of node 15 of a small made-up run with
# history, then combines them with braidle into a force-displacement table.
# Usage: run.sh BUILD_FOLDER   (runs in the current folder)
set -euo pipefail
build=$1
"$build/history/history_fixture" demo
"$build/history/history" demo 1 1 D 15 3
"$build/history/history" demo 1 1 C 15 3
"$build/braidle/braidle" IFX=demo_D_15_3.hsy IFY=demo_C_15_3.hsy
echo "--- demo_D_15_3.hsy (displacement of node 15 along Z)"
cat demo_D_15_3.hsy
echo "--- demo_D_15_3_C_15_3.mix (contact force against displacement)"
cat demo_D_15_3_C_15_3.mix
