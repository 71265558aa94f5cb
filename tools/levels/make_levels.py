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

import math
import random

# A level is a description: its stages (how many, how long, how wide, how far each is shifted
# sideways from the one before, which bends the track), the food rows, the gates after stages,
# whether rails close the edges, and a look (ground, track and sky colours, props beside it).
# "shift" is the sideways offset of each stage from the first; a slanted link joins two stages
# of different offsets, so the track bends while it still runs forward. A gate closes the track
# after the stage of its index: "guards" are the need levels of its guarded gaps (the first
# stands in the middle, the others left then right of it), "wall" the need level of a brick
# wall in the gap on the far right, if any.
LOOKS = {
    "meadow": {"ground": "#7DBE5A", "track": "#C9B58F", "edge": "#8C7A55", "sky": "#9CD3F5", "sun": "#FFF4E0",
               "ambient": "#708C70", "props": "trees", "prop": "#2F7D32", "trunk": "#6D4C2F"},
    "beach": {"ground": "#F2D99A", "track": "#E8E2D0", "edge": "#3FA7C9", "sky": "#7FD6F0", "sun": "#FFF8E8",
              "ambient": "#8AA4B0", "props": "palms", "prop": "#3C9A3F", "trunk": "#A0764A"},
    "desert": {"ground": "#E0B06A", "track": "#C98E4E", "edge": "#8A5A2B", "sky": "#F5D9A8", "sun": "#FFE6B8",
               "ambient": "#9A7A5A", "props": "cacti", "prop": "#4E8A3A", "trunk": "#4E8A3A"},
    "snow": {"ground": "#EEF4FA", "track": "#B8C8DC", "edge": "#6F86A8", "sky": "#C9DDF0", "sun": "#F0F6FF",
             "ambient": "#8C9CB8", "props": "pines", "prop": "#2E5D4B", "trunk": "#5A4636"},
    "night": {"ground": "#27304F", "track": "#5A6790", "edge": "#F5C542", "sky": "#141A33", "sun": "#B8C4FF",
              "ambient": "#3A4470", "props": "lanterns", "prop": "#FFD86B", "trunk": "#2A2A3A"},
    "candy": {"ground": "#F7B8D6", "track": "#FFF0F6", "edge": "#E0569B", "sky": "#FFDDEE", "sun": "#FFF0F8",
              "ambient": "#B890A8", "props": "lollipops", "prop": "#FF6FA8", "trunk": "#FFFFFF"},
    "lava": {"ground": "#4A1E14", "track": "#6E5A50", "edge": "#FF6A1F", "sky": "#2E1410", "sun": "#FFB080",
             "ambient": "#6A3A2A", "props": "rocks", "prop": "#2B2220", "trunk": "#FF6A1F"},
    "forest": {"ground": "#3F6B35", "track": "#A6957A", "edge": "#5C4B33", "sky": "#A8D0B8", "sun": "#F4F0D8",
               "ambient": "#5A7860", "props": "pines", "prop": "#1F4D2B", "trunk": "#4E3A28"},
    "crystal": {"ground": "#3C3566", "track": "#9FA8E0", "edge": "#7BE0F0", "sky": "#6B5FA8", "sun": "#E8E0FF",
                "ambient": "#5A5090", "props": "crystals", "prop": "#8BF0FF", "trunk": "#C08BFF"},
    "autumn": {"ground": "#C9873E", "track": "#D8C3A0", "edge": "#8A4A22", "sky": "#F2CDA0", "sun": "#FFE8C8",
               "ambient": "#9A7050", "props": "trees", "prop": "#D9582B", "trunk": "#5A3A22"},
    "city": {"ground": "#8E949C", "track": "#4A4F58", "edge": "#F2F2F2", "sky": "#B8C8D8", "sun": "#FFFFFF",
             "ambient": "#7A808A", "props": "towers", "prop": "#6A7A90", "trunk": "#D0D8E0"},
    "sunset": {"ground": "#C96A4A", "track": "#F2C49B", "edge": "#7A2E3A", "sky": "#F59E72", "sun": "#FFD0A0",
               "ambient": "#8A5060", "props": "palms", "prop": "#5A7A3A", "trunk": "#5A3A2A"},
    "jungle": {"ground": "#2F6B3A", "track": "#B8A77A", "edge": "#E0C040", "sky": "#B8E0A0", "sun": "#FFF8D0",
               "ambient": "#507850", "props": "trees", "prop": "#1E7A3A", "trunk": "#5A4020"},
    "mint": {"ground": "#9FE0C8", "track": "#F4FFF8", "edge": "#2FAF8F", "sky": "#D8FFF0", "sun": "#FFFFFF",
             "ambient": "#90B0A8", "props": "lollipops", "prop": "#4FC8A8", "trunk": "#FFFFFF"},
    "dusk": {"ground": "#4A3A6A", "track": "#8A80B0", "edge": "#FF9A5A", "sky": "#6A4A8A", "sun": "#FFC8A0",
             "ambient": "#5A4A7A", "props": "crystals", "prop": "#FF9A5A", "trunk": "#FFD86B"},
}

LEVELS = {
    # A gentle start: two short stages, one low gate, room to grow.
    "Level_01": {"stages": 2, "length": 50.0, "width": 28.0, "rows": 12, "per_row": 8, "shift": [0, 0],
                 "gates": {0: {"guards": [2], "wall": 2}}, "look": "meadow"},
    "Level_02": {"stages": 2, "length": 48.0, "width": 26.0, "rows": 10, "per_row": 6, "shift": [0, 8],
                 "gates": {0: {"guards": [2, 2]}}, "look": "beach"},
    "Level_03": {"stages": 3, "length": 40.0, "width": 26.0, "rows": 9, "per_row": 6, "shift": [0, -8, 0],
                 "gates": {0: {"guards": [2], "wall": 2}, 1: {"guards": [3]}}, "look": "autumn"},
    "Level_04": {"stages": 3, "length": 40.0, "width": 30.0, "rows": 9, "per_row": 7, "shift": [0, 10, 4],
                 "rails": True, "gates": {0: {"guards": [2, 3]}, 1: {"guards": [3], "wall": 3}}, "look": "desert"},
    "Level_05": {"stages": 3, "length": 38.0, "width": 24.0, "rows": 9, "per_row": 7, "shift": [0, 0, 0],
                 "gates": {0: {"guards": [3]}, 1: {"guards": [4, 3], "wall": 3}}, "look": "snow"},
    "Level_06": {"stages": 4, "length": 30.0, "width": 26.0, "rows": 7, "per_row": 6, "shift": [0, -9, -4, 0],
                 "gates": {0: {"guards": [2]}, 1: {"guards": [3], "wall": 3}, 2: {"guards": [4]}}, "look": "night"},
    "Level_07": {"stages": 2, "length": 54.0, "width": 32.0, "rows": 11, "per_row": 8, "shift": [0, 11],
                 "rails": True, "gates": {0: {"guards": [4, 3, 4], "wall": 3}}, "look": "candy"},
    "Level_08": {"stages": 4, "length": 27.0, "width": 28.0, "rows": 7, "per_row": 8, "shift": [0, 8, 8, 0],
                 "gates": {0: {"guards": [2]}, 1: {"guards": [3]}, 2: {"guards": [4], "wall": 3}}, "look": "lava"},
    "Level_09": {"stages": 3, "length": 42.0, "width": 28.0, "rows": 9, "per_row": 7, "shift": [0, -10, -4],
                 "gates": {0: {"guards": [3, 3]}, 1: {"guards": [4], "wall": 5}}, "look": "forest"},
    "Level_10": {"stages": 5, "length": 22.0, "width": 26.0, "rows": 5, "per_row": 7, "shift": [0, 0, 8, 8, 0],
                 "gates": {0: {"guards": [2]}, 1: {"guards": [3]}, 2: {"guards": [4], "wall": 3}, 3: {"guards": [5]}},
                 "look": "crystal"},
    "Level_11": {"stages": 4, "length": 22.0, "width": 30.0, "rows": 6, "per_row": 7, "shift": [0, 8, 0, -4],
                 "rails": True, "gates": {0: {"guards": [3], "wall": 3}, 1: {"guards": [4, 3]}, 2: {"guards": [4]}},
                 "look": "city"},
    "Level_12": {"stages": 3, "length": 42.0, "width": 26.0, "rows": 9, "per_row": 7, "shift": [0, 9, 0],
                 "gates": {0: {"guards": [3]}, 1: {"guards": [4, 5], "wall": 4}}, "look": "sunset"},
    "Level_13": {"stages": 5, "length": 18.0, "width": 28.0, "rows": 6, "per_row": 7, "shift": [0, -8, -10, -4, 0],
                 "gates": {0: {"guards": [2]}, 1: {"guards": [3], "wall": 3}, 2: {"guards": [4, 3]},
                           3: {"guards": [4], "wall": 4}}, "look": "jungle"},
    "Level_14": {"stages": 4, "length": 23.0, "width": 24.0, "rows": 7, "per_row": 6, "shift": [0, 7, 7, 0],
                 "gates": {0: {"guards": [3, 4]}, 1: {"guards": [4]}, 2: {"guards": [4, 5], "wall": 4}},
                 "look": "mint"},
    "Level_15": {"stages": 4, "length": 26.0, "width": 30.0, "rows": 6, "per_row": 8, "shift": [0, 9, 0, -3],
                 "rails": True, "gates": {0: {"guards": [2]}, 1: {"guards": [3], "wall": 3}, 2: {"guards": [4, 4]}},
                 "look": "dusk"},
}
LINK = 12.0  # length along the track of the slanted piece joining two stages
GUARD_RENDER_IDS = [10100, 10101, 10102, 10103, 10104]
GATE_BEFORE_END = 4.0  # the gate stands this far before its stage ends: bodies held there stay in it
GAP = 4.0  # width of a gap in a fence

STAGE_BITS = [1, 2, 4, 8, 16]




def ground(name, center, size, colour, yaw=None):
    return obj(name, position=center, rotation=(0, yaw, 0) if yaw else None, layer="Ground", components=[
        {"type": "BoxCollider", "size": list(size)},
        {"type": "MeshRenderer", "mesh": "cube", "size": list(size), "material": {"shader": "lit", "color": colour}},
    ])


FENCE_SLANT = 1.6  # how far a fence leans back toward the racers between two gaps


def fence(name, cx, z, gaps, width):
    """Fence across the track at z, leaving the gaps (x from the stage's centre) open.

    Between two gaps the fence bends back toward the coming racers, and from an edge it slants
    back to the first gap, so a racer pressing on it slides into a gap (each held by a guard or a
    wall) instead of standing stuck against a flat board. Its boards are navigation obstacles:
    the computer racers' paths lead through the gaps, not into the point between two of them."""
    edges = sorted((x - GAP / 2, x + GAP / 2) for x in gaps)
    lines = []  # (x1, z1, x2, z2) of every board
    left = -width / 2
    for a, b in edges:
        if a - left > 0.05:
            if left <= -width / 2 + 1e-6:
                lines.append((left, z - FENCE_SLANT, a, z))
            else:
                mid = (left + a) / 2
                lines += [(left, z, mid, z - FENCE_SLANT), (mid, z - FENCE_SLANT, a, z)]
        left = b
    if width / 2 - left > 0.05:
        lines.append((left, z, width / 2, z - FENCE_SLANT))
    parts = []
    for i, (x1, z1, x2, z2) in enumerate(lines):
        length = math.hypot(x2 - x1, z2 - z1) + 0.3  # a little longer, so the joints close
        yaw = round(math.degrees(math.atan2(-(z2 - z1), x2 - x1)), 3)
        parts.append(obj(f"{name}Part{i}", position=(cx + (x1 + x2) / 2, 0.75, (z1 + z2) / 2),
                         rotation=(0, yaw, 0) if yaw else None, components=[
            {"type": "BoxCollider", "size": [round(length, 3), 1.5, 0.6]},
            {"type": "NavMeshObstacle"},
            {"type": "MeshRenderer", "mesh": "rounded_box", "size": [round(length, 3), 1.5, 0.6], "cornerRadius": 0.12,
             "material": "Fence"}]))
    return parts


def rail(name, x, z, length, yaw=None):
    """A low rail along an edge: racers are not thrown off where it stands."""
    return obj(name, position=(x, 0.45, z), rotation=(0, yaw, 0) if yaw else None, components=[
        {"type": "BoxCollider", "size": [0.5, 0.9, length]},
        {"type": "NavMeshObstacle"},
        {"type": "MeshRenderer", "mesh": "rounded_box", "size": [0.5, 0.9, length], "cornerRadius": 0.1,
         "material": "Fence"}])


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


def lit(colour, gloss=None):
    m = {"shader": "lit", "color": colour}
    if gloss is not None:
        m["floats"] = {"_Glossiness": gloss}
    return m


def prop(kind, name, x, z, rng, look):
    """One prop standing on the land below the track; it has no collider (a racer thrown off
    falls past it and comes back on its stage)."""
    base = LAND_Y
    main, trunk = lit(look["prop"]), lit(look["trunk"])
    # A prop's parts are made at one size and the prop is scaled as a whole, so that every prop of a
    # kind shares its meshes and is drawn with the others in one batch.
    h = rng.uniform(0.8, 1.3)
    scale = (h, h, h)
    parts = []
    if kind in ("trees", "palms"):
        parts.append(obj("Trunk", position=(0, 3, 0), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.35, "height": 6, "material": trunk}]))
        crown = "sphere" if kind == "trees" else "cone"
        parts.append(obj("Crown", position=(0, 6.5, 0), scale=(1, 0.5, 1) if kind == "palms" else None,
                         components=[{"type": "MeshRenderer", "mesh": crown, "radius": 2.2, "height": 2.0,
                                      "size": [4.4, 4.4, 4.4], "material": main}]))
    elif kind == "pines":
        parts.append(obj("Trunk", position=(0, 1.5, 0), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.3, "height": 3, "material": trunk}]))
        for k in range(3):
            parts.append(obj(f"Cone{k}", position=(0, (3 + 2.0 * k), 0), components=[
                {"type": "MeshRenderer", "mesh": "cone", "radius": (2.4 - 0.6 * k), "height": 3.0,
                 "material": main}]))
    elif kind == "cacti":
        parts.append(obj("Stem", position=(0, 3, 0), components=[
            {"type": "MeshRenderer", "mesh": "capsule", "radius": 0.6, "height": 6, "material": main}]))
        parts.append(obj("Arm", position=(0.9, 3.6, 0), components=[
            {"type": "MeshRenderer", "mesh": "capsule", "radius": 0.4, "height": 2.2, "material": main}]))
    elif kind == "lanterns":
        parts.append(obj("Post", position=(0, 3.5, 0), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.15, "height": 7, "material": trunk}]))
        parts.append(obj("Lamp", position=(0, 7.2, 0), components=[
            {"type": "MeshRenderer", "mesh": "sphere", "radius": 0.6, "size": [1.2, 1.2, 1.2],
             "material": {"shader": "unlit", "color": look["prop"]}}]))
    elif kind == "lollipops":
        parts.append(obj("Stick", position=(0, 3, 0), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.15, "height": 6, "material": trunk}]))
        parts.append(obj("Candy", position=(0, 6.5, 0), components=[
            {"type": "MeshRenderer", "mesh": "sphere", "radius": 1.4, "size": [2.8] * 3,
             "material": lit(rng.choice([look["prop"], "#7FD3FF", "#FFE066", "#9BE37A"]), 0.6)}]))
    elif kind == "rocks":
        s = rng.uniform(2.0, 4.5)
        scale = (s, s, s)
        parts.append(obj("Rock", position=(0, 0.4, 0), rotation=(rng.uniform(-15, 15), rng.uniform(0, 90), 0),
                         components=[{"type": "MeshRenderer", "mesh": "rounded_box", "size": [1, 0.8, 1.1],
                                      "cornerRadius": 0.25, "material": main}]))
        parts.append(obj("Glow", position=(0, 0.1 / s, 0), components=[
            {"type": "MeshRenderer", "mesh": "plane", "size": [1.6, 0, 1.6],
             "material": {"shader": "unlit", "color": look["trunk"]}, "castShadows": False}]))
    elif kind == "crystals":
        for k in range(3):
            parts.append(obj(f"Shard{k}", position=(0.8 * (k - 1), 2.5, 0.3 * k),
                             rotation=(rng.uniform(-20, 20), 0, rng.uniform(-20, 20)), components=[
                {"type": "MeshRenderer", "mesh": "cone", "radius": 0.7, "height": (4 + k),
                 "material": {"shader": "unlit", "color": look["prop"] if k != 1 else look["trunk"]}}]))
    elif kind == "towers":
        w = rng.uniform(3, 6)
        tall = rng.uniform(4, 10)
        parts.append(obj("Block", position=(0, tall / 2, 0), scale=(w, tall, w), components=[
            {"type": "MeshRenderer", "mesh": "cube", "size": [1, 1, 1], "material": main}]))
        parts.append(obj("Roof", position=(0, tall + 0.2, 0), scale=(w + 0.4, 0.4, w + 0.4), components=[
            {"type": "MeshRenderer", "mesh": "cube", "size": [1, 1, 1], "material": trunk}]))
        scale = None
    if scale is not None:
        scale = tuple(round(v, 4) for v in scale)
    return obj(name, position=(x, base, z), rotation=(0, round(rng.uniform(0, 360), 1), 0), scale=scale,
               children=parts)


def gate_gaps(finish_x, width, guards, wall):
    """Gap centres (x from the stage's centre) for a gate's guards, and the wall's gap.

    A racer heading for the finish that meets the fence slides along it until it stands square
    in front of the line, so the first guard holds the gap there; the others keep a fence's
    length away from it and from each other, and the wall takes the free place furthest out."""
    edge = width / 2 - GAP / 2 - 0.5
    if abs(finish_x) > edge:
        raise ValueError(f"the finish line (x {finish_x} from a stage's centre) is beyond its gate")
    taken = [finish_x]
    slots = [x / 2 for x in range(int(-edge * 2), int(edge * 2) + 1)]
    def free(x, apart):
        return all(abs(x - t) >= apart for t in taken)
    for _ in range(guards - 1):
        near = [x for x in slots if free(x, 7.0)]
        if not near:
            raise ValueError("no room for another guard in a gate")
        taken.append(min(near, key=lambda x: (abs(abs(x - finish_x) - 7.0), x)))
    wall_x = None
    if wall:
        # Not hard by the edge: a board wide enough to lead a racer into the wall's gap stays
        # beside it, so no racer is caught in the corner between the gap and the edge.
        far = [x for x in slots if free(x, GAP + 1.0) and abs(x) <= edge - 2.5]
        if not far:
            raise ValueError("no room for a wall in a gate")
        wall_x = max(far, key=lambda x: (abs(x), x))
    return taken, wall_x


LAND_Y = -7.0  # the land below the raised track; it has no collider


def level(name, d):
    stages, length, width = d["stages"], d["length"], d["width"]
    rows, per_row, gates, shift = d["rows"], d["per_row"], d.get("gates", {}), d["shift"]
    look = LOOKS[d["look"]]
    rng = random.Random(name)
    roots = []
    gate_nodes = []
    stage_nodes = []
    track = []
    # The racers are placed around the origin at the start (up to 15 units out), so the start is a
    # plaza wide enough to hold them; the first stage begins behind it.
    z0 = 16.0
    track.append(ground("Start", (0, -0.5, 0), (32, 1, 32), look["track"]))
    starts = [z0 + s * (length + LINK) for s in range(stages)]
    pieces = []  # (centre x, centre z, length, yaw) of every piece of track, for edges and props
    for s in range(stages):
        zs, cx = starts[s], shift[s]
        track.append(ground(f"Stage{s + 1}Ground", (cx, -0.5, zs + length / 2), (width, 1, length), look["track"]))
        pieces.append((cx, zs + length / 2, length, 0.0))
        if s + 1 < stages:
            # The slanted link to the next stage; it overlaps both so no seam opens at its corners.
            dx = shift[s + 1] - cx
            yaw = math.degrees(math.atan2(dx, LINK))
            span = math.hypot(dx, LINK) + 2.0
            mid = (cx + dx / 2, zs + length + LINK / 2)
            track.append(ground(f"Link{s + 1}", (mid[0], -0.501, mid[1]), (width, 1, span), look["track"],
                                round(yaw, 3) if dx else None))
            pieces.append((mid[0], mid[1], span, yaw))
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
        stage_nodes.append(obj(f"Stage{s + 1}", position=(cx, 0, centre), layer="Trigger", components=[
            {"type": "FoodsStageIndex", "StageIndex": STAGE_BITS[s]},
            {"type": "BoxCollider", "isTrigger": True, "size": [width + 4, 4, length], "center": [0, 2, 0]},
        ], children=spots))
        if gate:
            gz = zs + length - GATE_BEFORE_END
            guards = gate.get("guards", [])
            wall = gate.get("wall")
            xs, wall_x = gate_gaps(shift[-1] - cx, width, max(len(guards), 1), wall is not None)
            gaps = xs + ([wall_x] if wall is not None else [])
            gate_nodes.extend(fence(f"Gate{s + 1}Fence", cx, gz, gaps, width))
            for g, need in enumerate(guards):
                gate_nodes.append(checkpoint_row(f"Gate{s + 1}Check{g}", STAGE_BITS[s], cx + xs[g], gz, need,
                                                 GUARD_RENDER_IDS[(s + g) % len(GUARD_RENDER_IDS)]))
            if wall is not None:
                gate_nodes.append(brick_wall(f"Gate{s + 1}Wall", cx + wall_x, gz, wall, GAP))
    end = starts[-1] + length
    fx = shift[-1]
    track.append(ground("FinishArea", (fx, -0.5, end + 6.0), (width, 1, 12.0), look["track"]))
    pieces.append((fx, end + 6.0, 12.0, 0.0))
    edge = {"shader": "lit", "color": look["edge"]}
    for i, (cx, cz, ln, yaw) in enumerate(pieces):
        a = math.radians(yaw)
        # Lane stripes make the strip read as a track; they have no collider.
        for k in range(int(ln / 6)):
            t = -ln / 2 + 3 + k * 6
            track.append(obj(f"Stripe{i}_{k}", position=(cx + t * math.sin(a), 0.01, cz + t * math.cos(a)),
                             rotation=(0, round(yaw, 3), 0) if yaw else None, components=[
                {"type": "MeshRenderer", "mesh": "plane", "size": [0.3, 0, 2.5], "material": edge,
                 "castShadows": False}]))
        for side in (-1, 1):
            off = side * (width / 2 - 0.15)
            ex, ez = cx + off * math.cos(a), cz - off * math.sin(a)
            track.append(obj(f"Edge{i}{'L' if side < 0 else 'R'}", position=(ex, 0.02, ez),
                             rotation=(0, round(yaw, 3), 0) if yaw else None,
                             components=[{"type": "MeshRenderer", "mesh": "plane", "size": [0.3, 0, ln],
                                          "material": edge, "castShadows": False}]))
            if d.get("rails"):
                roff = side * (width / 2 - 0.25)
                track.append(rail(f"Rail{i}{'L' if side < 0 else 'R'}", cx + roff * math.cos(a), cz - roff * math.sin(a),
                                  ln, round(yaw, 3) if yaw else None))
    finish = obj("FinishLine", position=(fx, 0, end + 2.0), components=[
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
    track.append(obj("FinishSign", position=(fx, 5.0, end + 2.0), components=[
        {"type": "TextMesh", "text": "FINISH", "size": 1.4, "color": "#FFFFFF", "alignment": "center",
         "bold": True, "billboard": True}]))
    # Camera zones where fights happen: the camera pulls back while the player is inside.
    for s in range(stages):
        zs = starts[s]
        track.append(obj(f"FightView{s + 1}", position=(shift[s], 0, zs + length * 0.7), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [width, 4, length * 0.3], "center": [0, 2, 0]},
            {"type": "ViewPortComponent", "StartPort": 5, "OverPort": 2},
        ]))

    # The land below: one wide plane of the level's ground colour, and props along both sides.
    lo, hi = min(shift) - width, max(shift) + width
    span_z = end + 40.0
    scenery = [obj("Land", position=((lo + hi) / 2, LAND_Y, span_z / 2 - 20.0), components=[
        {"type": "MeshRenderer", "mesh": "plane", "size": [hi - lo + 160.0, 0, span_z + 120.0],
         "material": lit(look["ground"]), "castShadows": False}])]
    z = -10.0
    n = 0
    while z < end + 20.0:
        for side in (-1, 1):
            # The track's x at this z: the stage or link the prop stands beside.
            cx = 0.0
            for px, pz, ln, yaw in pieces:
                if abs(z - pz) <= ln / 2 * math.cos(math.radians(yaw)) + 0.01:
                    cx = px + (z - pz) * math.tan(math.radians(yaw))
            # Tall props keep further out, so they do not stand between the camera and the track.
            out = 9.0 if look["props"] == "towers" else 4.0
            x = cx + side * (width / 2 + rng.uniform(out, out + 10.0))
            scenery.append(prop(look["props"], f"Prop{n}", round(x, 2), round(z + rng.uniform(-2, 2), 2), rng, look))
            n += 1
        z += rng.uniform(7.0, 11.0)

    roots.append(obj("Track", children=track, active=False))
    roots.append(obj("Scenery", children=scenery, active=False))
    roots.append(obj("RootNode", children=stage_nodes, active=False))
    if gate_nodes:
        roots.append(obj("Gates", children=gate_nodes, active=False))
    roots.append(obj("CameraRoot", tag="CameraRoot", position=(0, 0, 0), active=False, children=[
        obj("Arm", children=[obj("CameraPoint", tag="MainCamera", position=(0, 0, -12), components=[
            {"type": "Camera", "fov": 50, "main": True, "clearColor": look["sky"]}])]),
    ]))
    roots.append(obj("UICamera", tag="UICamera", active=False, components=[{"type": "Camera", "fov": 60}]))
    roots.append(obj("Sun", rotation=(50, -30, 0), active=False, components=[
        {"type": "Light", "color": look["sun"], "intensity": 1.1, "ambient": look["ambient"], "shadows": True},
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
        scene = level(name, dict(desc, per_row=desc["per_row"] * factor))
        path = os.path.join(out, name + ".scene")
        write_json(path, scene)
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
