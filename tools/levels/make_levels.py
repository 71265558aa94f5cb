#!/usr/bin/env python3
"""Writes the level scenes (assets/Scenes/Level_0N.scene) from the track descriptions below.

A level is a straight track of stages along +Z. Each stage is a ground slab with a stage marker
(FoodsStageIndex) whose children are the food spots, laid out in rows across the track. The
files are plain JSON scene files; run this script again after changing a description.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assetlib import obj  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Scenes"))

# name: (stage count, stage length, track width, food rows per stage, foods per row)
LEVELS = {
    "Level_01": (2, 52.0, 14.0, 10, 6),
    "Level_02": (3, 46.0, 14.0, 10, 6),
    "Level_03": (3, 50.0, 16.0, 11, 7),
    "Level_04": (4, 40.0, 14.0, 9, 6),
    "Level_05": (5, 38.0, 16.0, 9, 7),
}

STAGE_BITS = [1, 2, 4, 8, 16]




def ground(name, center, size):
    return obj(name, position=center, layer="Ground", components=[
        {"type": "BoxCollider", "size": list(size)},
        {"type": "MeshRenderer", "mesh": "cube", "size": list(size), "material": "Track"},
    ])


def level(name, stages, length, width, rows, per_row):
    roots = []
    stage_nodes = []
    track = []
    # The racers are placed around the origin at the start (up to 15 units out), so the start is a
    # plaza wide enough to hold them; the first stage begins behind it.
    z0 = 16.0
    track.append(ground("Start", (0, -0.5, 0), (32, 1, 32)))
    for s in range(stages):
        zs = z0 + s * length
        track.append(ground(f"Stage{s + 1}Ground", (0, -0.5, zs + length / 2), (width, 1, length)))
        centre = zs + length / 2
        spots = []
        for r in range(rows):
            z = zs + 3.0 + r * (length - 6.0) / max(rows - 1, 1)
            for c in range(per_row):
                x = -width / 2 + 1.5 + c * (width - 3.0) / max(per_row - 1, 1)
                spots.append(obj(f"Spot{r}_{c}", position=(x, 0.4, z - centre)))
        # The marker stands in the middle of its stage (racers thrown off come back above it) and
        # its trigger covers the stage, so a racer's body entering it moves the racer there.
        stage_nodes.append(obj(f"Stage{s + 1}", position=(0, 0, centre), layer="Trigger", components=[
            {"type": "FoodsStageIndex", "StageIndex": STAGE_BITS[s]},
            {"type": "BoxCollider", "isTrigger": True, "size": [width + 4, 4, length], "center": [0, 2, 0]},
        ], children=spots))
    end = z0 + stages * length
    track.append(ground("FinishArea", (0, -0.5, end + 6.0), (width, 1, 12.0)))
    # Lane stripes make the strip read as a track; they have no collider.
    for i in range(int((end - z0 + 10) / 6)):
        track.append(obj(f"Stripe{i}", position=(0, 0.01, z0 + 3 + i * 6), components=[
            {"type": "MeshRenderer", "mesh": "plane", "size": [0.3, 0, 2.5], "material": "TrackEdge", "castShadows": False}]))
    for side in (-1, 1):
        track.append(obj(f"Edge{'L' if side < 0 else 'R'}", position=(side * (width / 2 - 0.15), 0.02, (z0 + end + 12) / 2),
                         components=[{"type": "MeshRenderer", "mesh": "plane", "size": [0.3, 0, end + 12 - z0],
                                      "material": "Finish", "castShadows": False}]))
    finish = obj("FinishLine", position=(0, 0, end + 2.0), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [width, 3, 1], "center": [0, 1.5, 0]},
        {"type": "FinshlineComponent"},
    ], children=[
        obj("Fireworks", active=False, position=(0, 4, 0), components=[
            {"type": "ParticleEffect", "burstCount": 80, "lifetime": 1.4, "speed": 9, "startSize": 0.35, "endSize": 0.05,
             "startColor": "#FFD34D", "startColor2": "#FF4D9A", "endColor": "#FFFFFF00", "gravity": -6, "duration": 2,
             "shape": "cone", "coneAngle": 35}]),
        obj("Checker", position=(0, 0.02, 0), components=[
            {"type": "MeshRenderer", "mesh": "plane", "size": [width, 0, 1.2], "material": "Finish", "castShadows": False}]),
        obj("ArchL", position=(-width / 2, 2, 0), components=[{"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.25,
                                                              "height": 4, "material": "Trim"}]),
        obj("ArchR", position=(width / 2, 2, 0), components=[{"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.25,
                                                             "height": 4, "material": "Trim"}]),
        obj("ArchTop", position=(0, 4, 0), components=[{"type": "MeshRenderer", "mesh": "cube", "size": [width + 0.5, 0.4, 0.4],
                                                       "material": "Gold"}]),
    ])
    track.append(finish)
    # World labels: the name of the level over the start, and the line's over the finish.
    track.append(obj("StartSign", position=(0, 3.0, -14.0), components=[
        {"type": "TextMesh", "text": name.replace("_", " ").upper(), "size": 1.6, "color": "#2E4A7D",
         "alignment": "center", "bold": True, "billboard": True}]))
    track.append(obj("FinishSign", position=(0, 5.0, end + 2.0), components=[
        {"type": "TextMesh", "text": "FINISH", "size": 1.4, "color": "#FFFFFF", "alignment": "center",
         "bold": True, "billboard": True}]))
    # Camera zones where fights happen: the camera pulls back while the player is inside.
    for s in range(stages):
        zs = z0 + s * length
        track.append(obj(f"FightView{s + 1}", position=(0, 0, zs + length * 0.7), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [width, 4, length * 0.3], "center": [0, 2, 0]},
            {"type": "ViewPortComponent", "StartPort": 5, "OverPort": 2},
        ]))

    roots.append(obj("Track", children=track, active=False))
    roots.append(obj("RootNode", children=stage_nodes, active=False))
    roots.append(obj("CameraRoot", tag="CameraRoot", position=(0, 0, 0), active=False, children=[
        obj("Arm", children=[obj("CameraPoint", tag="MainCamera", position=(0, 0, -12), components=[
            {"type": "Camera", "fov": 50, "main": True, "clearColor": "#9CC9F5"}])]),
    ]))
    roots.append(obj("UICamera", tag="UICamera", active=False, components=[{"type": "Camera", "fov": 60}]))
    roots.append(obj("Sun", rotation=(50, -30, 0), active=False, components=[
        {"type": "Light", "color": "#FFF4E0", "intensity": 1.1, "ambient": "#7080A0", "shadows": True},
    ]))
    return {"roots": roots}


def main():
    # --out DIR --foods-factor N: the same levels with N times the foods in every row, into
    # another asset folder (a stress copy for measuring frames against many foods).
    args = sys.argv[1:]
    out = OUT
    factor = 1
    if "--out" in args:
        out = args[args.index("--out") + 1]
    if "--foods-factor" in args:
        factor = int(args[args.index("--foods-factor") + 1])
    os.makedirs(out, exist_ok=True)
    for name, desc in LEVELS.items():
        stages, length, width, rows, per_row = desc
        scene = level(name, stages, length, width, rows, per_row * factor)
        path = os.path.join(out, name + ".scene")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
