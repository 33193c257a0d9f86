#!/usr/bin/env bash
# Builds everything with one CMake preset (release by default; "sanitize" for the
# AddressSanitizer + UndefinedBehaviorSanitizer build) and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-release}"
./scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
