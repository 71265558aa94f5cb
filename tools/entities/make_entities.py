#!/usr/bin/env python3
"""Writes the entity assets (assets/Entities/*.prefab) named by the Entity table, and the shared
materials (assets/Materials/Materials.json).

Racers are invisible logic objects (a trigger and the movement controller); their bodies are
separate models built from procedural meshes, each level's body bigger and more elaborate than
the one before. Colours come from the colour slot at run time (the material manager swaps them).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assetlib import obj, write_json  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
OUT = os.path.join(ASSETS, "Entities")

SLOT_COLOURS = {1: "#3A8DFF", 2: "#FF4D4D", 3: "#3DDC84", 4: "#FFC93A", 5: "#C77DFF"}




def mesh(kind, material, **params):
    c = {"type": "MeshRenderer", "mesh": kind, "material": material}
    c.update(params)
    return c


def racer(name):
    # No walk speed here: a racer's speed comes from the speed table of its level.
    return obj(name, layer="Player", components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.75, "center": [0, 0.9, 0]},
        {"type": "CharacterMovement", "radius": 0.45, "height": 1.8, "rotationRate": 10000},
    ])


def keys(times_values):
    return [[t, list(v)] for t, v in times_values]


ANIMATOR_STATES = {
    "Ani_Stop": {"loop": True, "length": 1.2, "tracks": [
        {"path": "Model/Body", "position": keys([(0, (0, 0.9, 0)), (0.6, (0, 0.95, 0)), (1.2, (0, 0.9, 0))])},
        {"path": "Model/ArmL", "rotation": keys([(0, (0, 0, 10)), (0.6, (0, 0, 16)), (1.2, (0, 0, 10))])},
        {"path": "Model/ArmR", "rotation": keys([(0, (0, 0, -10)), (0.6, (0, 0, -16)), (1.2, (0, 0, -10))])}]},
    "Ani_Stop2": {"length": 1.0, "tracks": [
        {"path": "Model/Body", "position": keys([(0, (0, 0.9, 0)), (0.3, (0, 1.5, 0)), (0.6, (0, 0.9, 0))])},
        {"path": "Model/ArmL", "rotation": keys([(0, (0, 0, 10)), (0.3, (0, 0, 150)), (0.8, (0, 0, 10))])},
        {"path": "Model/ArmR", "rotation": keys([(0, (0, 0, -10)), (0.3, (0, 0, -150)), (0.8, (0, 0, -10))])}]},
    "Ani_Run": {"loop": True, "length": 0.5, "tracks": [
        {"path": "Model/LegL", "rotation": keys([(0, (35, 0, 0)), (0.25, (-35, 0, 0)), (0.5, (35, 0, 0))])},
        {"path": "Model/LegR", "rotation": keys([(0, (-35, 0, 0)), (0.25, (35, 0, 0)), (0.5, (-35, 0, 0))])},
        {"path": "Model/ArmL", "rotation": keys([(0, (-40, 0, 10)), (0.25, (40, 0, 10)), (0.5, (-40, 0, 10))])},
        {"path": "Model/ArmR", "rotation": keys([(0, (40, 0, -10)), (0.25, (-40, 0, -10)), (0.5, (40, 0, -10))])},
        {"path": "Model/Body", "position": keys([(0, (0, 0.9, 0)), (0.125, (0, 1.0, 0)), (0.25, (0, 0.9, 0)),
                                                 (0.375, (0, 1.0, 0)), (0.5, (0, 0.9, 0))])}]},
    "Ani_Fly": {"loop": True, "length": 0.6, "tracks": [
        {"path": "Model", "rotation": keys([(0, (0, 0, 0)), (0.3, (180, 0, 0)), (0.6, (360, 0, 0))])},
        {"path": "Model/ArmL", "rotation": keys([(0, (0, 0, 120))])},
        {"path": "Model/ArmR", "rotation": keys([(0, (0, 0, -120))])}]},
    "Ani_Attack": {"length": 0.5, "tracks": [
        {"path": "Model/ArmR", "rotation": keys([(0, (0, 0, -10)), (0.15, (-120, 0, -10)), (0.3, (60, 0, -10)),
                                                 (0.5, (0, 0, -10))])},
        {"path": "Model", "rotation": keys([(0, (0, 0, 0)), (0.15, (0, -25, 0)), (0.3, (0, 25, 0)), (0.5, (0, 0, 0))])}]},
    "Ani_Die": {"length": 0.6, "tracks": [
        {"path": "Model", "rotation": keys([(0, (0, 0, 0)), (0.6, (-90, 0, 0))])}]},
}


def body(index):
    """Body n: a capsule body, a head, arms and legs; higher bodies get more (a belt, spikes,
    a crest, shoulder pads, a cape, a crown)."""
    size = 1.0 + 0.08 * (index - 1)
    parts = [
        obj("Body", position=(0, 0.9, 0), components=[mesh("capsule", "RacerBody", radius=0.42 * size, height=1.1 * size)]),
        obj("Head", layer="Debris", position=(0, 1.75 * size, 0), components=[mesh("sphere", "RacerBody", radius=0.34 * size)],
            children=[obj("EyeL", position=(-0.12, 0.05, 0.28), components=[mesh("sphere", "Eye", radius=0.07)]),
                      obj("EyeR", position=(0.12, 0.05, 0.28), components=[mesh("sphere", "Eye", radius=0.07)])]),
        obj("ArmL", layer="Debris", position=(-0.5 * size, 1.25 * size, 0), components=[mesh("capsule", "RacerBody", radius=0.12, height=0.7 * size)]),
        obj("ArmR", layer="Debris", position=(0.5 * size, 1.25 * size, 0), components=[mesh("capsule", "RacerBody", radius=0.12, height=0.7 * size)]),
        obj("LegL", position=(-0.2 * size, 0.45, 0), components=[mesh("capsule", "RacerBody", radius=0.14, height=0.8)]),
        obj("LegR", position=(0.2 * size, 0.45, 0), components=[mesh("capsule", "RacerBody", radius=0.14, height=0.8)]),
    ]
    extras = []
    if index >= 2:
        extras.append(obj("Belt", position=(0, 0.75, 0), components=[mesh("cylinder", "Trim", radius=0.45 * size, height=0.12)]))
    if index >= 3:
        for i, x in enumerate((-0.2, 0.0, 0.2)):
            extras.append(obj(f"Spike{i}", position=(x, 2.1 * size, -0.05), components=[mesh("cone", "Trim", radius=0.09, height=0.3)]))
    if index >= 4:
        extras.append(obj("PadL", position=(-0.5 * size, 1.5 * size, 0), components=[mesh("sphere", "Trim", radius=0.2)]))
        extras.append(obj("PadR", position=(0.5 * size, 1.5 * size, 0), components=[mesh("sphere", "Trim", radius=0.2)]))
    if index >= 5:
        extras.append(obj("Cape", position=(0, 1.1 * size, -0.45), rotation=(10, 0, 0),
                          components=[mesh("rounded_box", "RacerBody", size=[0.8 * size, 1.1 * size, 0.06], cornerRadius=0.03)]))
    if index >= 6:
        extras.append(obj("Crown", position=(0, 2.15 * size, 0), components=[mesh("cylinder", "Gold", radius=0.22, height=0.2)]))
    return obj(f"Body_{index:02d}", layer="PlayerBody", components=[
        {"type": "Animator", "defaultState": "Ani_Stop", "states": ANIMATOR_STATES},
        {"type": "Ragdoll", "pinWeight": 0.5, "parts": ["Model/Head", "Model/ArmL", "Model/ArmR"]},
    ], children=[
        obj("Model", children=parts + extras),
        obj("UINode", position=(0, 2.6 * size, 0)),
        # The body's contacts with racers, checkpoints and stage markers come through this trigger.
        obj("HitBox", layer="PlayerBody", components=[
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.7 * size, "center": [0, 0.9 * size, 0]},
            {"type": "RenderCollider"}]),
        obj("Shadow", position=(0, 0.02, 0), components=[mesh("ring", "Shadow", radius=0.55 * size, innerRadius=0.0)]),
        # Where the egg-shell pieces burst from when this body replaces the last one.
        obj("Shells", children=[
            obj(f"Shell{i}", position=(0.45 * size * x, 0.6 if i % 2 else 1.0, 0.45 * size * z), rotation=(0, 90 * i, 20),
                components=[{"type": "EggShellComponent", "ShellEntityID": 40001}])
            for i, (x, z) in enumerate(((1, 0.3), (-1, -0.3)))]),
    ])


def door(name, helping):
    """A gate the racers run through. Helping doors (+, x) are green rounded arches with arrows
    pointing up; harming doors (-, /) are red square frames with spikes pointing down."""
    frame = "DoorHelpFrame" if helping else "DoorHarmFrame"
    panel = "DoorHelp" if helping else "DoorHarm"
    parts = [
        obj("Panel", position=(0, 1.5, 0), components=[mesh("rounded_box" if helping else "cube", panel,
                                                             size=[2.6, 2.6, 0.12], cornerRadius=0.5 if helping else 0.0,
                                                             castShadows=False)]),
        obj("PostL", position=(-1.5, 1.5, 0), components=[mesh("cylinder" if helping else "cube", frame,
                                                               radius=0.18, height=3.0, size=[0.35, 3.0, 0.35])]),
        obj("PostR", position=(1.5, 1.5, 0), components=[mesh("cylinder" if helping else "cube", frame,
                                                              radius=0.18, height=3.0, size=[0.35, 3.0, 0.35])]),
        obj("Top", position=(0, 3.1, 0), components=[mesh("rounded_box" if helping else "cube", frame,
                                                          size=[3.4, 0.35, 0.4], cornerRadius=0.15)]),
    ]
    if helping:
        parts += [obj(f"Arrow{i}", position=(x, 3.55, 0), components=[mesh("cone", frame, radius=0.28, height=0.6)])
                  for i, x in enumerate((-1.5, 0.0, 1.5))]
    else:
        parts += [obj(f"Spike{i}", position=(x, 2.7, 0), rotation=(180, 0, 0),
                      components=[mesh("cone", frame, radius=0.16, height=0.45)])
                  for i, x in enumerate((-0.9, -0.3, 0.3, 0.9))]
    return obj(name, layer="Food", components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [3.0, 3.0, 0.8], "center": [0, 1.5, 0]},
    ], children=[
        obj("Model", children=parts),
        obj("TextLable", position=(0, 1.6, -0.2), components=[
            {"type": "TextMesh", "text": "", "size": 1.5, "color": "#FFFFFF", "alignment": "center",
             "bold": True, "billboard": True}]),
    ])


GUARD_STATES = {
    "Ani_Stop": {"loop": True, "length": 1.6, "tracks": [
        {"path": "Model/Body", "position": keys([(0, (0, 1.2, 0)), (0.8, (0, 1.26, 0)), (1.6, (0, 1.2, 0))])},
        {"path": "Model/ArmL", "rotation": keys([(0, (0, 0, 20)), (0.8, (0, 0, 26)), (1.6, (0, 0, 20))])},
        {"path": "Model/ArmR", "rotation": keys([(0, (0, 0, -20)), (0.8, (0, 0, -26)), (1.6, (0, 0, -20))])}]},
    "Ani_Stop2": {"loop": True, "length": 0.6, "tracks": [
        {"path": "Model/ArmL", "rotation": keys([(0, (-60, 0, 20)), (0.3, (-80, 0, 20)), (0.6, (-60, 0, 20))])},
        {"path": "Model/ArmR", "rotation": keys([(0, (-60, 0, -20)), (0.3, (-80, 0, -20)), (0.6, (-60, 0, -20))])}]},
    "Ani_Attack": {"length": 0.5, "tracks": [
        {"path": "Model/ArmR", "rotation": keys([(0, (0, 0, -20)), (0.2, (-150, 0, -20)), (0.35, (40, 0, -20)),
                                                 (0.5, (0, 0, -20))])},
        {"path": "Model", "rotation": keys([(0, (0, 0, 0)), (0.2, (-10, 0, 0)), (0.35, (15, 0, 0)), (0.5, (0, 0, 0))])}]},
    "Ani_Fly": {"loop": True, "length": 0.5, "tracks": [
        {"path": "Model", "rotation": keys([(0, (0, 0, 0)), (0.25, (0, 0, 180)), (0.5, (0, 0, 360))])}]},
    "Ani_Die": {"length": 0.6, "tracks": [
        {"path": "Model", "rotation": keys([(0, (0, 0, 0)), (0.6, (90, 0, 0))])}]},
}


def guard(name, armour):
    """A checkpoint guard: a racer-like giant in armour with a horned helmet and a shield, its
    need level over its head. The solid box blocks the gap it stands in; the wider trigger tells
    it who comes near."""
    parts = [
        obj("Body", position=(0, 1.2, 0), components=[mesh("capsule", armour, radius=0.62, height=1.5)]),
        obj("Belly", position=(0, 1.05, 0.3), components=[mesh("sphere", "Trim", radius=0.38)]),
        obj("Head", position=(0, 2.3, 0), components=[mesh("sphere", armour, radius=0.45)], children=[
            obj("Visor", position=(0, 0.02, 0.36), components=[mesh("rounded_box", "Eye", size=[0.55, 0.14, 0.12], cornerRadius=0.05)]),
            obj("HornL", position=(-0.4, 0.32, 0), rotation=(0, 0, 35), components=[mesh("cone", "Gold", radius=0.11, height=0.45)]),
            obj("HornR", position=(0.4, 0.32, 0), rotation=(0, 0, -35), components=[mesh("cone", "Gold", radius=0.11, height=0.45)])]),
        obj("ArmL", position=(-0.8, 1.6, 0), components=[mesh("capsule", armour, radius=0.2, height=1.0)], children=[
            obj("Shield", position=(-0.1, -0.3, 0.3), components=[mesh("cylinder", "Gold", radius=0.45, height=0.12)],
                rotation=(90, 0, 0))]),
        obj("ArmR", position=(0.8, 1.6, 0), components=[mesh("capsule", armour, radius=0.2, height=1.0)], children=[
            obj("Club", position=(0, -0.6, 0.15), components=[mesh("cylinder", "Trim", radius=0.12, height=0.9)])]),
        obj("LegL", position=(-0.3, 0.5, 0), components=[mesh("capsule", armour, radius=0.2, height=1.0)]),
        obj("LegR", position=(0.3, 0.5, 0), components=[mesh("capsule", armour, radius=0.2, height=1.0)]),
    ]
    return obj(name, components=[
        {"type": "BoxCollider", "size": [3.0, 3.0, 1.0], "center": [0, 1.5, 0]},
        {"type": "BoxCollider", "isTrigger": True, "size": [3.6, 3.0, 3.4], "center": [0, 1.5, 0]},
        {"type": "CheckPlayerTuning", "fightOnceInterval": 0.6},
        {"type": "Animator", "defaultState": "Ani_Stop", "states": GUARD_STATES},
    ], children=[
        obj("Model", children=parts),
        obj("LevelLabel", position=(0, 3.4, 0), components=[
            {"type": "TextMesh", "text": "", "size": 1.1, "color": "#FFE14D", "alignment": "center",
             "bold": True, "billboard": True}]),
        obj("Shadow", position=(0, 0.02, 0), components=[mesh("ring", "Shadow", radius=0.9, innerRadius=0.0)]),
    ])


def egg_shell():
    return obj("EggShell", layer="Debris", children=[
        obj("Piece", layer="Debris", components=[
            mesh("rounded_box", "Shell", size=[0.32, 0.08, 0.26], cornerRadius=0.04),
            {"type": "MeshCollider", "convex": True, "shape": "cube", "size": [0.32, 0.08, 0.26]},
            {"type": "RigidBody", "mass": 0.2, "drag": 0.2}])])


def particle(name, colour, **params):
    c = {"type": "ParticleEffect", "startColor": colour, "endColor": colour[:7] + "00"}
    c.update(params)
    return obj(name, components=[c])


def effects():
    out = {}
    for slot, colour in SLOT_COLOURS.items():
        out[f"FoodBurst_{slot:02d}"] = particle(f"FoodBurst_{slot:02d}", colour, burstCount=14, lifetime=0.5,
                                                speed=3, startSize=0.25, endSize=0.05, gravity=-4, duration=0.6)
        out[f"FlyTrail_{slot:02d}"] = obj(f"FlyTrail_{slot:02d}", components=[
            {"type": "TrailRenderer", "time": 0.4, "startWidth": 0.25, "endWidth": 0, "startColor": colour, "additive": True},
            mesh("sphere", "Glow", radius=0.12)])
    out["LevelUp"] = particle("LevelUp", "#FFF2A8", burstCount=40, lifetime=0.9, speed=4, startSize=0.3, endSize=0.05,
                              gravity=2, shape="cone", coneAngle=25, duration=1.0)
    out["RacerHit"] = particle("RacerHit", "#FFFFFF", burstCount=24, lifetime=0.4, speed=6, startSize=0.35, endSize=0.0,
                               duration=0.5, startColor2="#FFB347")
    out["GuardHit"] = particle("GuardHit", "#FF7043", burstCount=20, lifetime=0.4, speed=5, startSize=0.3, endSize=0.0, duration=0.5)
    out["GuardSpawn"] = particle("GuardSpawn", "#B3E5FC", burstCount=30, lifetime=0.7, speed=3, startSize=0.4, endSize=0.0,
                                 gravity=1, duration=0.8)
    for i, slot in enumerate((1, 2, 3, 4, 5)):
        colour = SLOT_COLOURS[slot] if slot < 5 else "#DDDDDD"
        out[f"GuardAura_{i + 1:02d}"] = particle(f"GuardAura_{i + 1:02d}", colour, looping=True, rate=20, burstCount=0,
                                                 lifetime=1.0, speed=0.8, startSize=0.3, endSize=0.0, gravity=1.0,
                                                 shape="cone", coneAngle=10, radius=0.8)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    assets = {}
    for name in ("MyPlayer", "AIPlayer1", "AIPlayer2", "AIPlayer3", "AIPlayer4"):
        assets[name] = racer(name)
    for i in range(1, 7):
        assets[f"Body_{i:02d}"] = body(i)
    assets["Food"] = obj("Food", layer="Food", components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.55},
    ], children=[obj("Mesh", position=(0, 0.1, 0), components=[mesh("rounded_box", "Food", size=[0.55, 0.55, 0.55], cornerRadius=0.12)])])
    assets["LevelRing"] = obj("LevelRing", children=[
        obj("Ring", position=(0, 0.04, 0), components=[mesh("ring", "LevelRing", radius=1.0, innerRadius=0.84, castShadows=False)])])
    # A screen-space follower: a canvas over the whole screen whose first child is hung over the
    # followed entity.
    assets["PlayerLabel"] = obj("PlayerLabel", layer="UI", components=[
        {"type": "Canvas", "sortingOrder": -90},
        {"type": "KivCanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]},
        {"type": "RectTransform", "stretch": True},
    ], children=[obj("Label", components=[
        {"type": "RectTransform", "stretch": False, "anchor": [0.5, 0.5], "pivot": [0.5, 0.0], "sizeDelta": [240, 80]},
        {"type": "Label", "text": "", "fontSize": 48, "bold": True, "hAlign": "Center", "vAlign": "Middle"}])])
    assets.update(effects())
    assets["Door_Add"] = door("Door_Add", True)
    assets["Door_Reduce"] = door("Door_Reduce", False)
    for i, armour in enumerate(("GuardArmor1", "GuardArmor2", "GuardArmor3", "GuardArmor4", "GuardArmor5")):
        assets[f"Guard_{i + 1:02d}"] = guard(f"Guard_{i + 1:02d}", armour)
    assets["EggShell"] = egg_shell()
    for name, tree in assets.items():
        write_json(os.path.join(OUT, name + ".prefab"), tree)

    materials = {"materials": [
        {"name": "Track", "shader": "lit", "color": "#8FA3C7"},
        {"name": "TrackEdge", "shader": "lit", "color": "#5D6F96"},
        {"name": "Finish", "shader": "lit", "color": "#F5F5F5"},
        {"name": "RacerBody", "shader": "lit", "color": "#FFFFFF"},
        {"name": "Trim", "shader": "lit", "color": "#3A3F58"},
        {"name": "Gold", "shader": "lit", "color": "#FFC83A", "floats": {"_Glossiness": 0.7}},
        {"name": "Eye", "shader": "unlit", "color": "#1B1B1B"},
        {"name": "Food", "shader": "lit", "color": "#FFFFFF", "floats": {"_Glossiness": 0.5}},
        {"name": "Glow", "shader": "unlit", "color": "#FFFFFF"},
        {"name": "Shadow", "shader": "unlit", "color": "#00000055", "transparent": True},
        {"name": "DoorHelp", "shader": "unlit", "color": "#2ECC71A0", "transparent": True},
        {"name": "DoorHelpFrame", "shader": "lit", "color": "#12A150", "floats": {"_Glossiness": 0.6}},
        {"name": "DoorHarm", "shader": "unlit", "color": "#E8413AA0", "transparent": True},
        {"name": "DoorHarmFrame", "shader": "lit", "color": "#8E1B10"},
        {"name": "GuardArmor1", "shader": "lit", "color": "#5B4A8A", "floats": {"_Glossiness": 0.5}},
        {"name": "GuardArmor2", "shader": "lit", "color": "#4A5A7A", "floats": {"_Glossiness": 0.5}},
        {"name": "GuardArmor3", "shader": "lit", "color": "#6A4A4A", "floats": {"_Glossiness": 0.5}},
        {"name": "GuardArmor4", "shader": "lit", "color": "#3F5F4F", "floats": {"_Glossiness": 0.5}},
        {"name": "GuardArmor5", "shader": "lit", "color": "#5A5A5A", "floats": {"_Glossiness": 0.5}},
        {"name": "Shell", "shader": "lit", "color": "#FFF6E0"},
        {"name": "Brick", "shader": "lit", "color": "#C8643C"},
        {"name": "Fence", "shader": "lit", "color": "#5D6F96"},
        {"name": "CheckPad", "shader": "lit", "color": "#E0E0E0"},
        {"name": "LevelRing", "shader": "ring", "color": "#FFFFFF", "transparent": True,
         "colors": {"_BackColor": "#FFFFFF30"}},
    ]}
    write_json(os.path.join(ASSETS, "Materials", "Materials.json"), materials)
    print("wrote", len(assets), "entity assets and the materials")


if __name__ == "__main__":
    main()
