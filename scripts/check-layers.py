#!/usr/bin/env python3
"""Checks that every source file includes only from its own room and the rooms its room may use.

    scripts/check-layers.py [ROOT]

Reads the quoted includes of every .cpp and .h file under ROOT (the project by default, without build/
and hidden folders) and fails, naming each file and include, when one crosses to a room that the table
below does not allow. Rooms depend downwards only; the Widgets-free parts of split folders (library's,
reporting's, OVorlixOPR's) are kept apart by their CMake targets, whose include paths hold no widgets.
"""

import os
import re
import sys

PLATFORM = ["platform/rtl", "platform/data", "platform/remote", "platform/ui", "platform/reporting",
            "platform/OVorlixOPR", "platform/OVGnProceOP"]

# room: the other rooms its code may include. The settlement engine and the catalogue talk to a
# connection, a run context and a progress interface, never to the process form (OVGnProceOP).
ALLOWED = {
    "platform/rtl": [],
    "platform/data": ["platform/rtl"],
    "platform/remote": ["platform/rtl", "platform/data"],
    "platform/ui": ["platform/rtl"],
    "platform/reporting": ["platform/rtl", "platform/data", "platform/ui"],
    "platform/OVorlixOPR": ["platform/rtl", "platform/data", "platform/remote", "platform/ui"],
    "platform/OVGnProceOP": ["platform/rtl", "platform/data", "platform/remote", "platform/ui",
                             "platform/OVorlixOPR"],
    "library": ["platform/rtl", "platform/data", "platform/remote", "platform/ui", "platform/reporting",
                "platform/OVorlixOPR"],
    "process": PLATFORM + ["library"],
    "catalog": ["platform/rtl", "platform/data", "platform/remote", "platform/ui", "platform/OVorlixOPR",
                "library", "process"],
    "report": ["platform/rtl", "platform/data", "platform/remote", "platform/ui", "platform/reporting",
               "platform/OVorlixOPR", "library", "process", "catalog"],
    "module": PLATFORM + ["library", "process", "catalog", "report"],
    # The two rooms meet in two small targets, without a cycle between targets: the server checks a file
    # against the payroll schema (vorlix_db), the generator hashes the demo users' passwords as the
    # server does (vorlix_passwords).
    # Its worker processes run the settlement engine over the catalogue, headless: the widgets' room is
    # not among its rooms.
    "appserver": ["platform/rtl", "platform/data", "platform/remote", "platform/reporting",
                  "platform/OVorlixOPR", "library", "process", "catalog", "report", "db"],
    "db": ["platform/rtl", "platform/data", "appserver"],
    "host": PLATFORM + ["appserver", "db", "module"],
    "testing": PLATFORM + ["library", "process", "appserver", "db"],
    "bench": PLATFORM + ["library", "process", "catalog", "report", "module", "appserver", "db", "testing"],
}

# Tests and their fixtures also start servers on demo databases and drive the platform directly.
TEST_EXTRA = PLATFORM + ["testing", "appserver", "db"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def room_of(path):
    for room in sorted(ALLOWED, key=len, reverse=True):
        if path == room or path.startswith(room + "/"):
            return room
    return None


def is_test(path):
    name = os.path.basename(path)
    return name.endswith("_test.cpp") or name.endswith("fixture.h")


def sources(root):
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [s for s in subfolders
                         if not s.startswith(".") and not (folder == root and s == "build")]
        for name in names:
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def violations(root):
    for path in sorted(sources(root)):
        room = room_of(path)
        if room is None:
            continue
        allowed = set(ALLOWED[room]) | {room}
        if is_test(path):
            allowed |= set(TEST_EXTRA)
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            target = room_of(included)
            if target is not None and target not in allowed:
                yield f"{path}: incluye {included} ({room} -> {target} no está permitido)"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = list(violations(os.path.abspath(root)))
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
