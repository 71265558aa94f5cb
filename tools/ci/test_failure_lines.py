#!/usr/bin/env python3
"""failure_lines.py names each failed test of a ctest log with its reason, and nothing else."""
import os
import subprocess
import sys
import tempfile

LOG = """Start testing: Dec 24 17:42 UTC
----------------------------------------------------------
7/9 Testing: Golden.Digest
7/9 Test: Golden.Digest
Command: "/b/tests/kiv_game_tests" "--gtest_filter=Golden.Digest"
Output:
----------------------------------------------------------
[ RUN      ] Golden.Digest
/src/GoldenTest.cpp:86: Failure
Expected equality of these values:
  digest.Hex()
    Which is: "00ff"
the seeded race changed; put 00ff in kGolden
[  FAILED  ] Golden.Digest (80 ms)
<end of output>
Test time =   0.09 sec
----------------------------------------------------------
Test Failed.
"Golden.Digest" end time: Dec 24 17:42 UTC
"Golden.Digest" time elapsed: 00:00:00
----------------------------------------------------------

8/9 Testing: Passing.One
8/9 Test: Passing.One
Output:
----------------------------------------------------------
[  PASSED  ] 1 test.
<end of output>
Test Passed.
"Passing.One" end time: Dec 24 17:42 UTC
----------------------------------------------------------

9/9 Testing: asset_check
9/9 Test: asset_check
Output:
----------------------------------------------------------
reading assets
Level_01.scene: /roots/0/isTriger: unknown key
<end of output>
Test time =   0.50 sec
----------------------------------------------------------
Test Failed.
"asset_check" end time: Dec 24 17:42 UTC
----------------------------------------------------------
"""

EXPECTED = [
    "test: FAILED Golden.Digest: the seeded race changed; put 00ff in kGolden",
    "test: FAILED asset_check: Level_01.scene: /roots/0/isTriger: unknown key",
]


def main():
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "failure_lines.py")
    with tempfile.TemporaryDirectory() as build:
        temporary = os.path.join(build, "Testing", "Temporary")
        os.makedirs(temporary)
        with open(os.path.join(temporary, "LastTest.log"), "w") as f:
            f.write(LOG)
        with open(os.path.join(temporary, "LastTestsFailed.log"), "w") as f:
            f.write("7:Golden.Digest\n9:asset_check\n")
        out = subprocess.run([sys.executable, tool, build], capture_output=True, text=True, check=True)
    lines = out.stdout.splitlines()
    if lines != EXPECTED:
        print("expected:\n  " + "\n  ".join(EXPECTED) + "\ngot:\n  " + "\n  ".join(lines))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
