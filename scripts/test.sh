#!/usr/bin/env bash
# Checks the format of the sources, builds everything with one CMake preset (release by default;
# "sanitize" for the AddressSanitizer + UndefinedBehaviorSanitizer build) and runs all tests, the
# layering check among them.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-release}"
./scripts/install-deps.sh
./scripts/check-format.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
# The parameter form as a user sees it, drawn on a real X server (Xvfb): the test writes it beside its
# program, in module/test_output/FrmNmFespo.png. Only in the plain build: the X client libraries keep
# allocations to the end of the process, which the leak checker of the sanitizer build would report.
if [ "$preset" = release ]; then
  xvfb-run -a env QT_QPA_PLATFORM=xcb "build/$preset/module/module_tests" --gtest_filter=ParameterFormTest.Screenshot
fi
