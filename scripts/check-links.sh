#!/usr/bin/env bash
# Fails when a program needs, directly or through another library, one of the libraries named after it.
#   scripts/check-links.sh PROGRAM LIBRARY...     e.g. check-links.sh vorlix-appserver Qt6Widgets
# The dynamic loader's list (ldd) is the whole closure; a list without Qt Core means it was not read.
set -euo pipefail

program="$1"
shift
needed=$(ldd "$program") || { echo "check-links: no se pudieron leer las dependencias de $program" >&2; exit 2; }
if ! grep -q 'libQt6Core\.so' <<<"$needed"; then
  echo "check-links: $program no depende de Qt6Core; la lista de dependencias no es fiable" >&2
  exit 2
fi
status=0
for library in "$@"; do
  if grep -q "lib${library}\.so" <<<"$needed"; then
    echo "check-links: $program depende de $library" >&2
    status=1
  fi
done
exit "$status"
