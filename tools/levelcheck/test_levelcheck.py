#!/usr/bin/env python3
"""kiv-levelcheck passes the shipped levels and fails, naming the scene and the rule, on broken
copies of them.  Usage: test_levelcheck.py <kiv-levelcheck> <assets folder>"""
import json
import os
import subprocess
import sys
import tempfile


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))


def walk(node):
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def drop_finish(scene):
    for o in walk({"children": scene["roots"]}):
        o["children"] = [c for c in o.get("children", []) if c.get("name") != "FinishLine"]


def first_check_needs(level):
    def change(scene):
        for o in walk({"children": scene["roots"]}):
            if o.get("name") == "Gate1Check0":
                o["children"][0]["components"][0]["CheckNeedLevel"] = level
                return
        raise AssertionError("no first checkpoint")
    return change


def drop_link(scene):
    for o in walk({"children": scene["roots"]}):
        o["children"] = [c for c in o.get("children", []) if c.get("name") != "Link1"]


def swap_stage_bits(scene):
    stages = [o for o in walk({"children": scene["roots"]}) if o.get("name") in ("Stage1", "Stage2")]
    a, b = (s["components"][0] for s in stages)
    a["StageIndex"], b["StageIndex"] = b["StageIndex"], a["StageIndex"]


# (scene, change, the rule and detail the message must carry)
CASES = [
    ("Level_01", drop_finish, "finish line: 0 finish lines"),
    ("Level_01", first_check_needs(40), "need levels: checkpoint 'Gate1Check0' of stage 1 needs level 40"),
    ("Level_02", drop_link, "navigation path: no way from stage 1 to stage 2"),
    ("Level_03", swap_stage_bits, "stage markers: marker 1 has StageIndex 2"),
]


def main():
    tool, assets = sys.argv[1], sys.argv[2]
    failures = 0
    shipped = subprocess.run([tool, "--assets", assets], capture_output=True, text=True)
    if shipped.returncode != 0:
        print("shipped levels fail:\n" + shipped.stderr)
        failures += 1
    with tempfile.TemporaryDirectory() as tmp:
        for name, change, expected in CASES:
            scene = load(os.path.join(assets, "Scenes", name + ".scene"))
            change(scene)
            path = os.path.join(tmp, name + ".scene")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(scene, f)
            run = subprocess.run([tool, "--assets", assets, path], capture_output=True, text=True)
            if run.returncode != 1 or f"{name}: {expected}" not in run.stderr:
                print(f"{name} with {change.__name__}: exit {run.returncode}, expected 1 and '{name}: {expected}'"
                      f" in:\n{run.stderr}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
