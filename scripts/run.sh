#!/usr/bin/env bash
# The main job. Until the host application exists it builds everything and runs the tests of what exists.
set -euo pipefail
cd "$(dirname "$0")/.."

exec ./scripts/test.sh release
