#!/usr/bin/env bash
# Stretch forming of a clamped sheet by a rigid hemispherical punch, with rotation-free
# triangles (dome.dat) and with four-node shells (shelq_dome.dat): tarsk runs both, morvtojux
# converts them (tool A, see mrv.cfg) and history writes the pole's rise.
# Usage: run.sh BUILD_FOLDER   (runs in the current folder)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/dome.dat" "$here/shelq_dome.dat" "$here/mrv.cfg" .
for model in dome shelq_dome; do
  "$build/tarsk/tarsk" NEW INP=$model.dat OUT=$model > $model.log
  "$build/morvtojux/morvtojux" $model 1 | grep "Written:"
  "$build/history/history" ${model}_s1 1 1 D 61 3 ${model}_pole.hsy | grep "Written:"
  echo "--- $model: rise of the pole at the end (time, mm)"
  tail -n 1 ${model}_pole.hsy
done
