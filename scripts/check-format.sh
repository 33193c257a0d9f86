#!/usr/bin/env bash
# Fails when a tracked .cpp or .h file differs from what clang-format makes of it with the project's
# .clang-format, and names the files. `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} archivos con el formato del proyecto"
  exit 0
fi
echo "check-format: archivos sin el formato del proyecto (clang-format -i ARCHIVO):" >&2
# Each difference is reported as "FILE:LINE:COLUMN: error: ..."; anything else is clang-format's own failure.
grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2 ||
  echo "$report" >&2
exit 1
