#!/usr/bin/env python3
"""Prints one line per failed test of a ctest run: the test's name and its reason.

The reason is the last line a failed GoogleTest case printed before its "[  FAILED  ]" line (the
message of the failed expectation, which our tests write to say what went wrong and what to do),
or, for a test that is not a GoogleTest case, the last line it printed.
    failure_lines.py BUILD_DIR      (the folder ctest ran in)
Exit status 0; prints nothing when no test failed.
"""
import os
import re
import sys

FAILED_CASE = re.compile(r"^\[  FAILED  \] ")
# ctest's LastTest.log: each test's output sits between these two lines.
BEGIN = re.compile(r'^\d+/\d+ Test: (.+)$')
END = re.compile(r'^"(.+)" end time: ')


def outputs(log_path):
    """Maps each test name of the log to the lines of its output."""
    result = {}
    name = None
    lines = []
    with open(log_path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            line = raw.rstrip("\n")
            m = BEGIN.match(line)
            if m:
                name, lines = m.group(1), []
                continue
            if name is not None and END.match(line):
                result[name] = lines
                name = None
                continue
            if name is not None:
                lines.append(line)
    return result


def reason(lines):
    text = [l for l in lines if l.strip() and not l.startswith("----------")]
    for i, line in enumerate(text):
        if FAILED_CASE.match(line) and i > 0:
            return text[i - 1].strip()
    for line in reversed(text):
        if not line.startswith(("Test time", "Test Failed", "Test Passed", "<end of output>")):
            return line.strip()
    return "no output"


def main():
    temporary = os.path.join(sys.argv[1], "Testing", "Temporary")
    failed_path = os.path.join(temporary, "LastTestsFailed.log")
    if not os.path.exists(failed_path):
        return 0
    with open(failed_path, encoding="utf-8") as f:
        failed = [l.strip().split(":", 1)[1] for l in f if ":" in l]
    log_path = os.path.join(temporary, "LastTest.log")
    logged = outputs(log_path) if os.path.exists(log_path) else {}
    for name in failed:
        print(f"test: FAILED {name}: {reason(logged.get(name, []))[:300]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
