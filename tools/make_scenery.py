#!/usr/bin/env python3
"""Writes the levels' scenery templates: trees, rocks, a lake and distant hills.

    tools/make_scenery.py        rewrites content/templates/World/*.json

Placement is drawn from a fixed seed, so running it again gives the same files. Every
piece stands on the terrain through its TerrainSnap, so only x and z are chosen here.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates", "World")


def shape(name, kind, size, segments, color, position, euler=None):
    transform = {"position": position}
    if euler:
        transform["euler"] = euler
    return {"name": name, "transform": transform,
            "components": [{"type": "MeshFilter", "m_Shape": kind, "m_Size": size, "m_Segments": segments},
                           {"type": "MeshRenderer", "m_Color": color}]}


def snapped(name, children, offset=-0.2):
    return {"name": name, "components": [{"type": "TerrainSnap", "m_Offset": offset}], "children": children}


def trees(snow):
    trunk = [0.36, 0.25, 0.16]
    crown = [0.78, 0.86, 0.88] if snow else [0.16, 0.36, 0.18]
    top = [0.93, 0.96, 0.98] if snow else [0.2, 0.42, 0.2]
    leaf = [0.33, 0.52, 0.22]
    kinds = {
        "Pine": snapped("Pine", [
            shape("Trunk", "Cylinder", [0.5, 3, 0.5], 6, trunk, [0, 1.5, 0]),
            shape("Crown", "Cone", [3.4, 3.8, 3.4], 7, crown, [0, 3.8, 0]),
            shape("Top", "Cone", [2.3, 3, 2.3], 7, top, [0, 5.7, 0])]),
        "Fir": snapped("Fir", [
            shape("Trunk", "Cylinder", [0.4, 2, 0.4], 5, trunk, [0, 1, 0]),
            shape("Crown", "Cone", [2.4, 6.5, 2.4], 6, crown, [0, 4.6, 0])]),
    }
    if not snow:
        kinds["Oak"] = snapped("Oak", [
            shape("Trunk", "Cylinder", [0.6, 3, 0.6], 6, trunk, [0, 1.5, 0]),
            shape("Crown", "Sphere", [3.6, 3, 3.6], 10, leaf, [0, 4.2, 0])])
    return kinds


def rock(snow):
    grey = [0.52, 0.5, 0.47]
    children = [shape("Stone", "Sphere", [1, 1, 1], 6, grey, [0, 0.25, 0])]
    if snow:
        children.append(shape("Snow Cap", "Sphere", [0.9, 0.5, 0.9], 6, [0.93, 0.95, 0.98], [0, 0.62, 0]))
    return snapped("Rock", children, offset=-0.1)


def placement(rng, center, radius, keep_out):
    while True:
        angle = rng.uniform(0, 2 * math.pi)
        distance = math.sqrt(rng.uniform((keep_out / radius) ** 2, 1)) * radius
        x = center[0] + math.cos(angle) * distance
        z = center[1] + math.sin(angle) * distance
        yield round(x, 2), round(z, 2)


def scenery(name, snow, seed, start, lake, tree_count, rock_count, hill_color, lake_mesh=True):
    rng = random.Random(seed)
    tree_kinds = list(trees(snow).keys())
    weights = [5, 3] if snow else [5, 3, 2]
    children = []
    spots = placement(rng, start, 185, 13)
    trees_made = 0
    while trees_made < tree_count:
        x, z = next(spots)
        if math.hypot(x - lake[0], z - lake[1]) < lake[2] + 3:
            continue
        kind = rng.choices(tree_kinds, weights)[0]
        scale = round(rng.uniform(0.75, 1.45), 2)
        children.append({"name": f"{kind} {trees_made}", "template": f"World/{kind}{'Snow' if snow else ''}",
                         "transform": {"position": [x, 0, z], "euler": [0, round(rng.uniform(0, 360), 1), 0],
                                       "scale": [scale, round(scale * rng.uniform(0.9, 1.15), 2), scale]}})
        trees_made += 1
    spots = placement(rng, start, 150, 8)
    for i in range(rock_count):
        x, z = next(spots)
        size = rng.uniform(0.6, 2.6)
        children.append({"name": f"Rock {i}", "template": f"World/Rock{'Snow' if snow else ''}",
                         "transform": {"position": [x, 0, z],
                                       "euler": [round(rng.uniform(-15, 15), 1), round(rng.uniform(0, 360), 1), 0],
                                       "scale": [round(size * rng.uniform(1, 1.6), 2), round(size, 2),
                                                 round(size * rng.uniform(0.8, 1.3), 2)]}})
    water = [0.72, 0.84, 0.9, 1] if snow else [0.18, 0.38, 0.55, 0.82]
    # The snow's frozen lake is a scene object of its own (tools/make_snow_level.py): the trees
    # here only keep off it.
    if lake_mesh:
        children.append({"name": "Lake", "transform": {"position": [lake[0], 0, lake[1]]},
                         "components": [{"type": "TerrainSnap", "m_Offset": 0.35},
                                        {"type": "MeshFilter", "m_Shape": "Cylinder",
                                         "m_Size": [lake[2] * 2, 0.1, lake[2] * 1.4], "m_Segments": 14},
                                        {"type": "MeshRenderer", "m_Color": water, "m_CastShadows": False}]})
    for i in range(14):
        angle = 2 * math.pi * i / 14 + rng.uniform(-0.15, 0.15)
        distance = rng.uniform(150, 180)
        width = rng.uniform(80, 130)
        height = rng.uniform(30, 55)
        children.append({"name": f"Hill {i}",
                         "transform": {"position": [round(start[0] + math.cos(angle) * distance, 1), 0,
                                                    round(start[1] + math.sin(angle) * distance, 1)],
                                       "euler": [0, round(rng.uniform(0, 360), 1), 0]},
                         "components": [{"type": "TerrainSnap", "m_Offset": round(-height * 0.25, 1)},
                                        {"type": "MeshFilter", "m_Shape": "Cone",
                                         "m_Size": [round(width, 1), round(height, 1), round(width * 0.8, 1)],
                                         "m_Segments": 10},
                                        {"type": "MeshRenderer", "m_Color": hill_color}]})
    paint = ({"type": "TerrainPaint", "m_Grass": [0.9, 0.92, 0.96], "m_Rock": [0.5, 0.5, 0.52],
              "m_Snow": [0.95, 0.97, 1.0], "m_RockSlope": 38, "m_SnowLine": 0}
             if snow else {"type": "TerrainPaint", "m_SnowLine": 2})
    return {"name": name, "components": [paint], "children": children}


def write(name, obj):
    with open(os.path.join(ROOT, name + ".json"), "w") as f:
        json.dump(obj, f, separators=(",", ":"))
        f.write("\n")


def main():
    os.makedirs(ROOT, exist_ok=True)
    for kind, obj in trees(False).items():
        write(kind, obj)
    for kind, obj in trees(True).items():
        write(kind + "Snow", obj)
    write("Rock", rock(False))
    write("RockSnow", rock(True))
    write("SceneryForest", scenery("Scenery", False, 2, (0, 0), (38, -30, 16), 520, 70, [0.2, 0.33, 0.2]))
    write("ScenerySnow", scenery("Scenery", True, 3, (12, -8), (-15, -75, 13), 380, 60, [0.86, 0.89, 0.94],
                                 lake_mesh=False))


if __name__ == "__main__":
    main()
