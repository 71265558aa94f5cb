#!/usr/bin/env python3
"""Writes the level scenes (assets/Scenes/Level_0N.scene) from the track descriptions below.

A level is a straight track of stages along +Z. Each stage is a ground slab with a stage marker
(FoodsStageIndex) whose children are the food spots, laid out in rows across the track. The
track is as wide as the door spawner's reach around a stage's marker, so the doors that come
during play stand on it.

Between two stages a gate may close the track: a fence with gaps, each gap held by a checkpoint
guard (a checkpoint row of its own, registered with the stage before the gate) or by a brick
wall. The middle gap always holds a guard, so a racer that slides along the fence toward the
finish ends at a checkpoint it can fight. Need levels rise along the track and from level to
level. The files are plain JSON scene files; run this script again after changing a description.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assetlib import obj, write_json  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Scenes"))

TRACK_WIDTH = 26.0  # the door spawner places doors up to 12 to 13 units either side of a marker

# name: (stage count, stage length, food rows per stage, foods per row, gates)
# A gate closes the track after the stage of its index: "guards" are the need levels of its
# guarded gaps (the first stands in the middle, the others left then right of it), "wall" the
# need level of a brick wall in the gap on the far right, if any.
LEVELS = {
    "Level_01": (2, 52.0, 10, 6, {0: {"guards": [2], "wall": 2}}),
    "Level_02": (3, 46.0, 10, 6, {0: {"guards": [2, 3]}, 1: {"guards": [3]}}),
    "Level_03": (3, 50.0, 11, 7, {0: {"guards": [3, 3], "wall": 2}, 1: {"guards": [4], "wall": 3}}),
    "Level_04": (4, 36.0, 9, 7, {0: {"guards": [3]}, 1: {"guards": [4, 4]}, 2: {"guards": [5]}}),
    "Level_05": (5, 34.0, 9, 8, {0: {"guards": [3]}, 1: {"guards": [4], "wall": 3}, 2: {"guards": [4, 5]},
                                 3: {"guards": [6], "wall": 4}}),
}
GUARD_RENDER_IDS = [10100, 10101, 10102, 10103, 10104]
GATE_BEFORE_END = 4.0  # the gate stands this far before its stage ends: bodies held there stay in it
GAP = 4.0  # width of a gap in a fence
# Gap centres across the track: the middle, then left, then right; the wall takes the far right.
GAP_XS = [0.0, -7.0, 7.0]
WALL_X = 10.5

STAGE_BITS = [1, 2, 4, 8, 16]




def ground(name, center, size):
    return obj(name, position=center, layer="Ground", components=[
        {"type": "BoxCollider", "size": list(size)},
        {"type": "MeshRenderer", "mesh": "cube", "size": list(size), "material": "Track"},
    ])


def fence(name, z, gaps, width):
    """Fence segments across the track at z, leaving the gaps (centre x) open."""
    edges = sorted((x - GAP / 2, x + GAP / 2) for x in gaps)
    parts = []
    left = -width / 2
    for i, (a, b) in enumerate(edges + [(width / 2, width / 2)]):
        if a - left > 0.05:
            parts.append(obj(f"{name}Part{i}", position=((left + a) / 2, 0.75, z), components=[
                {"type": "BoxCollider", "size": [a - left, 1.5, 0.6]},
                {"type": "MeshRenderer", "mesh": "rounded_box", "size": [a - left, 1.5, 0.6], "cornerRadius": 0.12,
                 "material": "Fence"}]))
        left = b
    return parts


def checkpoint_row(name, stage_bit, x, z, need, render_id):
    """A checkpoint row of one guarded checkpoint; its pad takes the owner's colour."""
    return obj(name, position=(x, 0, z), components=[{"type": "CheckRowComponent", "StageIndex": stage_bit}], children=[
        obj("Check", components=[{"type": "CheckComponent", "RenderID": render_id, "CheckNeedLevel": need}], children=[
            obj("Pad", position=(0, 0.03, 0), components=[
                {"type": "MeshRenderer", "mesh": "rounded_box", "size": [GAP - 0.4, 0.06, 2.4], "cornerRadius": 0.1,
                 "material": "CheckPad", "castShadows": False}]),
            obj("Flag", position=(GAP / 2 - 0.3, 1.6, 0), components=[
                {"type": "MeshRenderer", "mesh": "rounded_box", "size": [0.08, 0.9, 0.7], "cornerRadius": 0.03,
                 "material": "CheckPad"}]),
        ]),
    ])


def brick_wall(name, x, z, need, width):
    """A wall of bricks filling a gap; the strongest push goes to the bricks nearest the racer."""
    bricks = []
    cols, layers = 4, 4
    bw, bh, bd = width / cols, 0.5, 0.7
    for j in range(layers):
        for i in range(cols):
            bx = -width / 2 + bw / 2 + i * bw
            bricks.append(obj(f"Brick{j}_{i}", position=(bx, bh / 2 + j * bh, 0), components=[
                {"type": "BoxCollider", "size": [bw - 0.04, bh - 0.03, bd]},
                {"type": "RigidBody", "mass": 1.0, "isKinematic": True, "enabled": False},
                {"type": "MeshRenderer", "mesh": "rounded_box", "size": [bw - 0.04, bh - 0.03, bd], "cornerRadius": 0.05,
                 "material": "Brick"}]))
    bricks.append(obj("UINumber", position=(0, layers * bh + 0.9, 0), components=[
        {"type": "TextMesh", "text": str(need), "size": 1.1, "color": "#FFFFFF", "alignment": "center",
         "bold": True, "billboard": True}]))
    return obj(name, position=(x, 0, z), components=[
        {"type": "BrickComponent", "CheckNeedLevel": need, "curve": [0, 1.0, 0.5, 0.8, 1.0, 0.6]},
        {"type": "BoxCollider", "isTrigger": True, "size": [width, layers * bh, 2.6], "center": [0, layers * bh / 2, 0]},
    ], children=bricks)


def level(name, stages, length, rows, per_row, gates):
    width = TRACK_WIDTH
    roots = []
    gate_nodes = []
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
        gate = gates.get(s)
        # Foods stop short of a gate, so none lies in a fence or behind it.
        last = length - (GATE_BEFORE_END + 3.0 if gate else 3.0)
        for r in range(rows):
            z = zs + 3.0 + r * (last - 3.0) / max(rows - 1, 1)
            for c in range(per_row):
                x = -width / 2 + 1.5 + c * (width - 3.0) / max(per_row - 1, 1)
                spots.append(obj(f"Spot{r}_{c}", position=(x, 0.4, z - centre)))
        # The marker stands in the middle of its stage (racers thrown off come back above it) and
        # its trigger covers the stage, so a racer's body entering it moves the racer there.
        stage_nodes.append(obj(f"Stage{s + 1}", position=(0, 0, centre), layer="Trigger", components=[
            {"type": "FoodsStageIndex", "StageIndex": STAGE_BITS[s]},
            {"type": "BoxCollider", "isTrigger": True, "size": [width + 4, 4, length], "center": [0, 2, 0]},
        ], children=spots))
        if gate:
            gz = zs + length - GATE_BEFORE_END
            guards = gate.get("guards", [])
            gaps = GAP_XS[:max(len(guards), 1)]
            wall = gate.get("wall")
            if wall is not None:
                gaps = gaps + [WALL_X]
            gate_nodes.extend(fence(f"Gate{s + 1}Fence", gz, gaps, width))
            for g, need in enumerate(guards):
                gate_nodes.append(checkpoint_row(f"Gate{s + 1}Check{g}", STAGE_BITS[s], GAP_XS[g], gz, need,
                                                 GUARD_RENDER_IDS[(s + g) % len(GUARD_RENDER_IDS)]))
            if wall is not None:
                gate_nodes.append(brick_wall(f"Gate{s + 1}Wall", WALL_X, gz, wall, GAP))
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
    if gate_nodes:
        roots.append(obj("Gates", children=gate_nodes, active=False))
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
        stages, length, rows, per_row, gates = desc
        scene = level(name, stages, length, rows, per_row * factor, gates)
        path = os.path.join(out, name + ".scene")
        write_json(path, scene)
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
