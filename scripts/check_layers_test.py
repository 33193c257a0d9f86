#!/usr/bin/env python3
"""The layering check on a copy of the project's sources: it passes as they are, and fails on each
include planted across the rooms."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
CHECK = os.path.join(HERE, "check-layers.py")

sys.path.insert(0, HERE)
check_layers = __import__("check-layers")

# (file, include planted in it, whether the check must refuse it)
CASES = [
    ("platform/rtl/Text.h", "report/DNmReporte.h", True),            # upward, from the lowest room
    ("library/UGnLibre.h", "process/uTzrProceso.h", True),            # upward by one room
    ("catalog/DNmFespo.cpp", "platform/OVGnProceOP/TFrmFormaProcesos.h", True),  # the engine's form
    ("report/DNmReporte.cpp", "module/UNmFespo.h", True),
    ("appserver/AppServer.cpp", "platform/ui/Form.h", True),          # the server and the widgets
    ("report/report_driver_test.cpp", "testing/PdfText.h", False),    # tests use the fixtures
    ("module/UNmFespo.cpp", "report/DNmReporte.h", False),            # downward
]


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as copy:
        for path in check_layers.sources(PROJECT):
            os.makedirs(os.path.join(copy, os.path.dirname(path)), exist_ok=True)
            shutil.copyfile(os.path.join(PROJECT, path), os.path.join(copy, path))
        clean = run(copy)
        if clean.returncode != 0:
            failures.append("the project's own sources are refused:\n" + clean.stderr)
        for path, included, refused in CASES:
            target = os.path.join(copy, path)
            with open(target, encoding="utf-8") as source:
                original = source.read()
            with open(target, "w", encoding="utf-8") as source:
                source.write(f'#include "{included}"\n' + original)
            result = run(copy)
            with open(target, "w", encoding="utf-8") as source:
                source.write(original)
            named = f"{path}: incluye {included}" in result.stderr
            if refused and (result.returncode != 1 or not named):
                failures.append(f"{path} -> {included} was not refused: {result.returncode} {result.stderr}")
            if not refused and result.returncode != 0:
                failures.append(f"{path} -> {included} was refused: {result.stderr}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
