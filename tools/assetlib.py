"""Shared pieces of the asset generators: the object form of scene and prefab files."""


def obj(name, *, position=None, rotation=None, scale=None, components=None, children=None, tag=None,
        layer=None, active=None):
    """One object of a scene or prefab file; fields left out keep the engine's defaults."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = list(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o
