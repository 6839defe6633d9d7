#!/usr/bin/env bash
# Converts the results of the bundled tarsk bar run: tarsk writes bar_s1.f17/.f16, and
# morvtojux, told by mrv.cfg to use tool F, reads the stage and its steps and writes the
# one-line model header bar_s1.fvi with the model name typed at its prompt.
# Usage: run.sh BUILD_FOLDER   (runs in a new folder under the current one)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p morvtojux_example && cd morvtojux_example
cp "$here/../tarsk/bar.dat" "$here/mrv.cfg" .
"$build/tarsk/tarsk" NEW INP=bar.dat OUT=bar > tarsk.log
echo BAR | "$build/morvtojux/morvtojux" bar 1 | grep -E "opened|results for|End of"
echo "--- model header (bar_s1.fvi)"
cat bar_s1.fvi
