#!/usr/bin/env bash
# Runs the bundled example with the programs built in the given build folder.
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ran=0
for ex in "$here"/*/run.sh; do
  [ -f "$ex" ] || continue
  echo "== example: $(basename "$(dirname "$ex")")"
  (cd "$work" && bash "$ex" "$build")
  ran=1
done
if [ "$ran" -eq 0 ]; then
  echo "No program runs end to end yet: the build succeeded and there is no example to run."
fi
