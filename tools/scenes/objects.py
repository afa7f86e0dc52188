"""The scene file's building blocks: sprite references, components, objects, the scene
itself, and writing it out."""

import json
import os


def sprite(name, ppu=1, pivot=None):
    if ppu == 1 and pivot is None:
        return f"sprites/{name}.png"
    desc = {"texture": f"sprites/{name}.png", "ppu": ppu}
    if pivot:
        desc["pivot"] = pivot
    return desc


def comp(type_, enabled=True, **fields):
    c = {"type": type_, "fields": fields}
    if not enabled:
        c["enabled"] = False
    return c


def obj(name, *components, parent=None, pos=None, scale=None, rect=None, tag=None, active=True):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if parent:
        o["parent"] = parent
    if rect:
        o["rect"] = {"pos": rect[0], "size": rect[1]}
    elif pos is not None:
        o["pos"] = pos
    if scale is not None:
        o["scale"] = scale
    o["components"] = list(components)
    return o


def scene(name, objects):
    return {"format": 1, "scene": name, "generated": "tools/gen_scenes.py", "objects": objects}


def write(folder, s):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, s["scene"] + ".json"), "w") as f:
        json.dump(s, f, indent=1)
        f.write("\n")
