#!/usr/bin/env bash
# Local axes on a short pipe of 16 hexahedra: a cylinder about the z axis.
# Usage: run.sh <build folder>; runs in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/pipe.tms" "$here/pipe.mdf" .
"$1/locaxes/locaxes" pipe
echo "pipe.edr:"
cat pipe.edr
