#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz") and runs each for a bounded time on its corpus
# in build/fuzz/corpus; a crash leaves its input in build/fuzz and fails the script.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
./scripts/install-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz
status=0
for target in wire_decoder_fuzz condition_parsers_fuzz; do
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target (${seconds} s)"
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/$target-" "$corpus" || status=1
done
exit $status
