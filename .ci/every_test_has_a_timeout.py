# SPDX-License-Identifier: MIT
"""Reads ctest's list of a preset's tests (ctest --show-only=json-v1) on standard input and
fails, naming them, when a test has no time limit of its own."""

import json
import sys

tests = json.load(sys.stdin)["tests"]
unlimited = [t["name"] for t in tests
             if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                        for p in t.get("properties", []))]
for name in unlimited:
    print("no time limit:", name)
print("%d tests, each with a time limit" % len(tests) if not unlimited else
      "%d of %d tests have no time limit" % (len(unlimited), len(tests)))
sys.exit(1 if unlimited else 0)
