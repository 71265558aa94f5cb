#!/usr/bin/env python3
"""kiv-assetcheck passes the shipped assets and fails, naming the file and the place in it, on a
copy with one misspelled key.  Usage: test_assetcheck.py <kiv-assetcheck> <assets folder>"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

# What the checker reads; the sounds are left out of the copies.
FOLDERS = ["Configs", "DataTables", "Entities", "Fonts", "Localization", "Materials", "Scenes", "Settings", "UI"]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))


def find_key(node, key, path=""):
    """The JSON path of the first object key `key` under `node`, depth first in file order."""
    if isinstance(node, dict):
        for k, v in node.items():
            if k == key:
                return path + "/" + k
            found = find_key(v, key, path + "/" + k)
            if found:
                return found
    elif isinstance(node, list):
        for i, v in enumerate(node):
            found = find_key(v, key, f"{path}/{i}")
            if found:
                return found
    return None


def node_at(tree, at):
    for part in at.split("/")[1:]:
        tree = tree[int(part)] if isinstance(tree, list) else tree[part]
    return tree


def rename_key(path, old, new, under=None):
    """Renames the first key `old` of a JSON asset (inside the first `under`, when given); gives
    the place the checker must name."""
    tree = load(path)
    top = find_key(tree, under) if under else ""
    at = find_key(node_at(tree, top), old)
    assert at, f"no '{old}' in {path}"
    at = top + at
    parent = node_at(tree, at.rsplit("/", 1)[0])
    parent[new] = parent.pop(old)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f)
    return at[: -len(old)] + new + ": unknown key"


def json_case(file, old, new, under=None):
    def change(root):
        return f"{file}: " + rename_key(os.path.join(root, file), old, new, under)
    change.__name__ = f"{file} {old}->{new}"
    return change


def config_case(file, old, new):
    def change(root):
        path = os.path.join(root, file)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        assert "\n" + old + "\t" in text, f"no '{old}' in {file}"
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace("\n" + old + "\t", "\n" + new + "\t"))
        return f"{file}: {new}: unknown key"
    change.__name__ = f"{file} {old}->{new}"
    return change


def heading_case(file, old, new):
    def change(root):
        path = os.path.join(root, file)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            cells = line.split("\t")
            if cells[:2] == ["#", "Id"]:
                column = cells.index(old)
                cells[column] = new
                lines[number - 1] = "\t".join(cells)
                break
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        return f"{file}:{number}: column {column} is headed '{new}', but the row reads it as '{old}'"
    change.__name__ = f"{file} heading {old}->{new}"
    return change


CASES = [
    json_case("Scenes/Level_03.scene", "isTrigger", "isTriger"),
    json_case("UI/UIForms/HomeForm.prefab", "sizeDelta", "sizeDelt"),
    # A tree kept whole in a scene and built only in play (the HUD's item template).
    json_case("Scenes/Launch.scene", "anchor", "anchr", under="template"),
    json_case("Entities/Food.prefab", "radius", "raduis"),
    json_case("Materials/Materials.json", "shader", "shadr"),
    json_case("Settings/GameSetting.json", "frameWidth", "framewidth"),
    json_case("Fonts/LiberationSans SDF.asset", "sdfPixelSize", "sdfPixelSise"),
    config_case("Configs/DefaultConfig.txt", "Door.DoorKeepInterval", "Door.DoorKeepIntervall"),
    heading_case("DataTables/Level.txt", "AssetName", "AssetNme"),
    heading_case("DataTables/UIForm.txt", "PauseCoveredUIForm", "PauseCoverUIForm"),
]


def main():
    tool, assets = sys.argv[1], sys.argv[2]
    failures = 0
    shipped = subprocess.run([tool, "--assets", assets], capture_output=True, text=True)
    if shipped.returncode != 0:
        print("the shipped assets fail:\n" + shipped.stdout + shipped.stderr)
        failures += 1
    for change in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            for folder in FOLDERS:
                shutil.copytree(os.path.join(assets, folder), os.path.join(tmp, folder))
            expected = change(tmp)
            run = subprocess.run([tool, "--assets", tmp], capture_output=True, text=True)
            problems = run.stdout.splitlines()[:-1]  # the last line counts them
            file = expected.split(":")[0]
            if (run.returncode != 1 or not any(line.startswith("warning: " + expected) for line in problems)
                    or not all(file in line for line in problems)):
                print(f"{change.__name__}: exit {run.returncode}, expected 1 with 'warning: {expected}...'"
                      f" and only lines naming {file} in:\n{run.stdout}{run.stderr}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
