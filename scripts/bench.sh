#!/usr/bin/env bash
# Builds the release preset and runs every benchmark; each prints its ratio and fails when the target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
status=0
for bench in build/release/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" || status=1
done
exit $status
