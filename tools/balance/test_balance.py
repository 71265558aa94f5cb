#!/usr/bin/env python3
"""scripts/balance on a few seeds: its table covers the levels asked for with plays that ended,
the idle player wins nothing, and the plots are well-formed SVG.
Usage: test_balance.py <scripts/balance> <kivrace> <out folder>"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def run(balance, game, out, *extra):
    r = subprocess.run([sys.executable, balance, "3", "2", "--game", game, "--out", out, "--jobs", "4",
                        "--climb", "2", *extra], capture_output=True, text=True)
    if r.returncode != 0:
        raise AssertionError(f"balance {' '.join(extra)} ended with {r.returncode}:\n{r.stderr}")
    with open(os.path.join(out, "balance.json"), encoding="utf-8") as f:
        return json.load(f)


def main():
    balance, game, out = sys.argv[1:4]
    errors = []
    steered = run(balance, game, os.path.join(out, "steered"))
    levels = steered["levels"]
    if [e["level"] for e in levels] != [1, 2]:
        errors.append(f"levels {[e['level'] for e in levels]}, expected [1, 2]")
    for e in levels:
        if e["plays"] != 3:
            errors.append(f"level {e['level']}: {e['plays']} plays, expected 3")
        wins = e["playerWin"] + e["computerWin"] + e["noWinner"]
        if abs(wins - 1.0) > 0.01:
            errors.append(f"level {e['level']}: wins add up to {wins}")
        if not 0 < e["seconds"]["min"] <= e["seconds"]["mean"] <= e["seconds"]["max"]:
            errors.append(f"level {e['level']}: seconds {e['seconds']}")
    if len(steered["climbs"]) != 3 or any(len(c) != 2 for c in steered["climbs"]):
        errors.append(f"climbs {steered['climbs']}, expected three of two levels")
    for name in ("wins.svg", "seconds.svg", "climb.svg"):
        try:
            ET.parse(os.path.join(out, "steered", name))
        except (ET.ParseError, OSError) as e:
            errors.append(f"{name}: {e}")
    with open(os.path.join(out, "steered", "balance.md"), encoding="utf-8") as f:
        if "| 2 | Level_02 |" not in f.read():
            errors.append("balance.md has no row for the second level")
    idle = run(balance, game, os.path.join(out, "idle"), "--idle")
    for e in idle["levels"]:
        if e["playerWin"] != 0:
            errors.append(f"idle player won level {e['level']} in {e['playerWin'] * 100:.0f} % of plays")
    for line in errors:
        print(line)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
