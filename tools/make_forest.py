#!/usr/bin/env python3
"""Lays out the forest level: its water, gene boxes, groves, rocks, bushes, chests and
creature groups, and the templates of the water, bushes and chests.

    tools/make_forest.py        rewrites the laid-out objects of content/scenes/forest2.json

Only the objects this tool lays out are replaced (by name: see OWNED); everything else in the
scene (the player, the screens, the stations, fog, ...) stays as it is, in its place. The start
clearing is written by hand below, so that what a new player meets first is chosen, not drawn;
the rest is drawn from a fixed seed, so running it again gives the same files.

The map is 400 by 400 units around (0, 0), the start clearing, x to the east and z to the north.
A river comes down from the northern hills east of the clearing into the lake south-east of it;
both give water bottles without end. Gene boxes lie in every quarter, most of them watched by a
creature group.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
SCENE = os.path.join(CONTENT, "scenes", "forest2.json")
WORLD = os.path.join(CONTENT, "templates", "World")

# Objects named so (or beginning so) belong to this tool.
OWNED_PREFIXES = ("Spawn Point ", "Mineable Rock ", "Gene Box ", "Water Bottle ", "Creature Group ",
                  "River ", "Lake Water", "Fibre Bush ", "Berry Bush ", "Herb Bush ", "Chest ")

LAKE = (38, -30, 16)  # the scenery's lake: centre x, z and radius (its mesh is 2r by 1.4r)
RIVER = [(58, 150), (60, 122), (52, 96), (57, 70), (50, 44), (45, 18), (41, -4), (39, -17)]
RIVER_WIDTH = 4.5
# Water is looked at and used, never stood on: the player's body and the creatures' paths leave
# this layer out, the view ray meets it.
WATER_LAYER = 4
NOT_WATER = ~(1 << WATER_LAYER)

# The start clearing, as every earlier visit knew it: three trees of each kind close by, five
# rocks, two gene boxes within sight and two just beyond it, a bottle of water by the stations.
START_TREES = [(14, 6, 0, 1.0, 20), (18, -5, 1, 1.1, 75), (22, 12, 2, 0.9, 140), (26, -14, 0, 1.2, 200),
               (30, 3, 1, 1.0, 260), (-12, 18, 2, 1.05, 310), (-18, -10, 0, 0.95, 35), (8, -22, 1, 1.15, 95),
               (-6, -28, 2, 1.0, 170), (34, 20, 0, 0.9, 230), (-24, 24, 1, 1.1, 285), (10, 30, 2, 1.0, 15)]
START_ROCKS = [(6, 3), (9, -4), (-8, 6), (12, 9), (-5, -9)]
SPAWN_POINTS = [(0, -6), (-8, 0), (6, -8)]

# Gene boxes: the first four near the start, then one or two in every quarter of the map.
GENE_BOXES = [(5, -2), (-10, 12), (20, -18), (-22, -6),
              (57, -44),    # the lake's far shore, near the eastern night group
              (14, 78),     # the northern woods, where the night group sleeps by day
              (-42, 108),   # the north-west, past the northern woods
              (-96, 22),    # the western hollow, watched all day
              (-75, -66),   # the south-western ridge, watched by day
              (12, -96),    # the old camp south of the start, watched at night
              (96, 104),    # across the river in the north-east, watched by day
              (122, -58),   # the far east, watched by day
              (80, -122),   # the far south-east
              (-118, -104)]  # the far south-west

# A first visit starts in the morning: at 6 the clock still counts as night, and the night
# groups, filled at their start, would roam the whole first day.
START_HOUR = 8

# name, x, z, most members, mode, seconds between top-ups, radius
GROUPS = [("North", 10, 70, 3, "AtNight", 45, 10),
          ("East", 75, -20, 2, "AtNight", 60, 8),
          ("Ridge", -70, -60, 1, "AtDaytime", 120, 6),
          ("Far East", 118, -66, 2, "AtDaytime", 90, 7),
          ("West Hollow", -100, 26, 2, "AllDay", 120, 8),
          ("Old Camp", 18, -100, 2, "AtNight", 60, 8),
          ("North East", 100, 100, 2, "AtDaytime", 90, 8),
          ("South West", -112, -98, 2, "AtNight", 90, 8)]

# Chests: a supply chest at the start (the night's bed and a shirt's worth of cloth), and what
# earlier travellers left behind along the way.
CHESTS = [("Chest Start", -2, -4, 200, [("Sleeping Bag", 1), ("Cloth", 2), ("Rope", 2), ("Bandage", 1), ("Berries", 4)]),
          ("Chest Old Camp", 16, -92, 20, [("Cloth", 3), ("Leather", 2), ("Rope", 2), ("Canned Beans", 2)]),
          ("Chest Lake", 52, -34, 110, [("Cloth", 2), ("Animal Hide", 2), ("Herbs", 3), ("Raw Fish", 2)]),
          ("Chest Hollow", -92, 30, 300, [("Iron Ingot", 3), ("Wood Plank", 6), ("Medicine", 1)]),
          ("Chest North East", 92, 98, 250, [("Metal Sheet", 2), ("Feather", 6), ("Rope", 2)])]

# By the clearing's edge: fibre for rope and cloth, berries, herbs.
START_BUSHES = [("Fibre", -10, -4), ("Fibre", 8, 12), ("Fibre", -14, 8), ("Berry", 3, -12), ("Berry", -6, 14),
                ("Herb", 16, -10)]


def r2(value):
    return round(value, 2)


def distance_to_river(x, z):
    best = 1e9
    for (ax, az), (bx, bz) in zip(RIVER, RIVER[1:]):
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        best = min(best, math.hypot(x - (ax + t * dx), z - (az + t * dz)))
    return best


def in_water(x, z, margin):
    in_lake = ((x - LAKE[0]) / (LAKE[2] + margin)) ** 2 + ((z - LAKE[1]) / (LAKE[2] * 0.7 + margin)) ** 2 < 1
    return in_lake or distance_to_river(x, z) < RIVER_WIDTH / 2 + margin


# ---- templates ----------------------------------------------------------------------------

def mesh(name, kind, size, color, position, segments=None, euler=None):
    transform = {"position": position}
    if euler:
        transform["euler"] = euler
    filt = {"type": "MeshFilter", "m_Shape": kind, "m_Size": size}
    if segments:
        filt["m_Segments"] = segments
    return {"name": name, "transform": transform, "components": [filt, {"type": "MeshRenderer", "m_Color": color}]}


def water_template(name, shape, size, color, collider):
    """A stretch of water: looked at and used, it fills a bottle and stays."""
    return {"name": name, "layer": WATER_LAYER, "components": [
        {"type": "TerrainSnap", "m_Offset": 0.35},
        {"type": "ItemPickup", "Isriver": True, "m_PickupMethod": "OnInteract", "m_DefaultItem": "Water Bottle",
         "m_DefaultAmount": 1, "m_PickupVolume": 0.5},
        {"type": "BoxCollider", "m_Center": [0, 0.05, 0], "m_Size": collider}],
        "children": [{"name": "Surface", "layer": WATER_LAYER, "components": [
            {"type": "MeshFilter", "m_Shape": shape, "m_Size": size, "m_Segments": 14},
            {"type": "MeshRenderer", "m_Color": color, "m_CastShadows": False}]}]}


def bush_template(name, loot, berries):
    leaf = [0.24, 0.42, 0.2]
    children = [mesh("Leaves", "Sphere", [1.3, 0.9, 1.2], leaf, [0, 0.4, 0], 8),
                mesh("Leaves Top", "Sphere", [0.9, 0.6, 0.9], [0.28, 0.48, 0.22], [0.15, 0.75, -0.1], 7)]
    for i, (x, y, z) in enumerate([(0.45, 0.6, 0.3), (-0.4, 0.5, 0.35), (0.1, 0.85, -0.4), (-0.3, 0.7, -0.3)]):
        if berries:
            children.append(mesh(f"Berry {i}", "Sphere", [0.14, 0.14, 0.14], berries, [x, y, z], 5))
    return {"name": name, "components": [
        {"type": "SurfaceTag", "m_Surface": "Wood"},
        {"type": "TerrainSnap", "m_Offset": -0.05},
        {"type": "MineableObject", "m_RequiredToolPurpose": "CutWood", "m_Resistance": 0.3,
         "m_Loot": loot, "m_CurrentHealth": 40},
        {"type": "SphereCollider", "m_Center": [0, 0.45, 0], "m_Radius": 0.6}], "children": children}


def chest_template():
    wood, dark = [0.5, 0.34, 0.2], [0.36, 0.24, 0.14]
    return {"name": "Chest", "components": [
        {"type": "SurfaceTag", "m_Surface": "Wood"},
        {"type": "TerrainSnap", "m_Offset": 0},
        {"type": "LootObject", "m_Capacity": 8, "m_InitialItems": [], "m_Cover": {"ref": "/Chest/Lid Hinge"},
         "m_OpenSpeed": 6, "m_ClosedRotation": 0, "m_OpenRotation": -70},
        {"type": "BoxCollider", "m_Center": [0, 0.3, 0], "m_Size": [1, 0.6, 0.6]}],
        "children": [mesh("Box", "Box", [1, 0.5, 0.6], wood, [0, 0.25, 0]),
                     mesh("Band", "Box", [1.02, 0.08, 0.62], dark, [0, 0.4, 0]),
                     {"name": "Lid Hinge", "transform": {"position": [0, 0.5, -0.3]},
                      "children": [mesh("Lid", "Box", [1.02, 0.14, 0.62], dark, [0, 0.07, 0.3])]}]}


def templates():
    water = [0.2, 0.42, 0.6, 0.85]
    rx, rz = LAKE[2] * 2, LAKE[2] * 1.4
    return {
        # The lake's collider lies inside its oval, so the shore stays walkable.
        "LakeWater": water_template("Lake Water", "Cylinder", [rx, 0.02, rz], [0.18, 0.38, 0.55, 0.0],
                                    [r2(rx * 0.7), 0.1, r2(rz * 0.7)]),
        "RiverWater": water_template("River Water", "Box", [RIVER_WIDTH, 0.06, 1], water, [RIVER_WIDTH, 0.1, 1]),
        "FibreBush": bush_template("Fibre Bush", [{"m_ItemName": "Plant Fibre", "m_SpawnChance": 10, "m_MinAmount": 2,
                                                   "m_MaxAmount": 4}], None),
        "BerryBush": bush_template("Berry Bush", [{"m_ItemName": "Berries", "m_SpawnChance": 8, "m_MinAmount": 1,
                                                   "m_MaxAmount": 3},
                                                  {"m_ItemName": "Plant Fibre", "m_SpawnChance": 2, "m_MinAmount": 1,
                                                   "m_MaxAmount": 2}], [0.62, 0.1, 0.2]),
        "HerbBush": bush_template("Herb Bush", [{"m_ItemName": "Herbs", "m_SpawnChance": 6, "m_MinAmount": 1,
                                                 "m_MaxAmount": 2},
                                                {"m_ItemName": "Mushroom", "m_SpawnChance": 4, "m_MinAmount": 1,
                                                 "m_MaxAmount": 2}], [0.85, 0.8, 0.6]),
        "Chest": chest_template(),
    }


# ---- the level's objects ------------------------------------------------------------------

def spots(rng, center, inner, outer, margin, taken, spacing):
    """Points in a ring, off the water and apart from each other."""
    while True:
        angle = rng.uniform(0, 2 * math.pi)
        dist = math.sqrt(rng.uniform((inner / outer) ** 2, 1)) * outer
        x, z = r2(center[0] + math.cos(angle) * dist), r2(center[1] + math.sin(angle) * dist)
        if abs(x) > 185 or abs(z) > 185 or in_water(x, z, margin):
            continue
        if any(math.hypot(x - tx, z - tz) < spacing for tx, tz in taken):
            continue
        taken.append((x, z))
        yield x, z


def groves(rng, taken):
    """Choppable trees beyond the clearing: groves of one kind, thinning out with distance."""
    trees = []
    centres = [(0, 0, 0, 22, 60, 40)]  # a ring of every kind round the clearing
    for _ in range(16):
        angle, dist = rng.uniform(0, 2 * math.pi), rng.uniform(60, 150)
        centres.append((math.cos(angle) * dist, math.sin(angle) * dist, rng.randrange(3), 0, 14, 9))
    for cx, cz, kind, inner, outer, count in centres:
        made = spots(rng, (cx, cz), inner, outer, 2, taken, 3.5)
        for _ in range(count):
            x, z = next(made)
            k = rng.randrange(3) if inner else kind
            scale = r2(rng.uniform(0.85, 1.2))
            trees.append((x, z, k, scale, round(rng.uniform(0, 360))))
    return trees


def tree_instance(x, z, kind, scale, rotation):
    return {"m_Position": [round((x + 200) / 400, 5), 0, round((z + 200) / 400, 5)], "m_WidthScale": scale,
            "m_HeightScale": scale, "m_Rotation": rotation, "m_PrototypeIndex": kind}


def obj(name, template, x, y, z, yaw=None, **extra):
    transform = {"position": [x, y, z]}
    if yaw is not None:
        transform["euler"] = [0, yaw, 0]
    o = {"name": name, "template": template, "transform": transform}
    o.update(extra)
    return o


def river_segments():
    pieces = []
    for (ax, az), (bx, bz) in zip(RIVER, RIVER[1:]):
        length = math.hypot(bx - ax, bz - az)
        steps = max(1, round(length / 6))
        yaw = round(math.degrees(math.atan2(bx - ax, bz - az)), 1)
        for s in range(steps):
            t = (s + 0.5) / steps
            pieces.append((r2(ax + (bx - ax) * t), r2(az + (bz - az) * t), yaw, r2(length / steps + 0.6)))
    return pieces


def level_objects():
    rng = random.Random(22)
    objects = []
    taken = [(x, z) for x, z, *_ in START_TREES] + list(START_ROCKS) + [(x, z) for x, z in GENE_BOXES]
    taken += [(4, 6), (-4, 6), (4, 2), (0, 0)] + [(x, z) for _, x, z, *_ in CHESTS]

    for i, (x, z) in enumerate(SPAWN_POINTS):
        objects.append({"name": f"Spawn Point {i}", "tag": "Spawn Point", "transform": {"position": [x, 1.05, z]}})

    rocks = list(START_ROCKS)
    # Rocks lie in stony patches: a few by the clearing, more along the ridges, iron among them.
    for cx, cz, n in [(0, 0, 6), (-70, -60, 5), (-30, 120, 4), (110, -90, 4), (-120, 60, 4), (90, 60, 3)]:
        made = spots(rng, (cx, cz), 24 if (cx, cz) == (0, 0) else 0, 45 if (cx, cz) == (0, 0) else 14, 2, taken, 4)
        rocks += [next(made) for _ in range(n)]
    for i, (x, z) in enumerate(rocks):
        yaw = 0 if i < len(START_ROCKS) else round(rng.uniform(0, 360))
        objects.append(obj(f"Mineable Rock {i}", "World/MineableRock", x, 0, z, yaw))

    for i, (x, z) in enumerate(GENE_BOXES):
        box = obj(f"Gene Box {i}", "World/GeneBox", x, 0, z)
        if i >= 4:
            box["transform"]["euler"] = [0, round(rng.uniform(0, 360)), 0]
        objects.append(box)
    objects.append(obj("Water Bottle 0", "World/WaterBottle", 2, 0, 3))

    for i, (x, z, yaw, length) in enumerate(river_segments()):
        river = obj(f"River {i}", "World/RiverWater", x, 0, z, yaw)
        river["transform"]["scale"] = [1, 1, length]
        objects.append(river)
    objects.append(obj("Lake Water", "World/LakeWater", LAKE[0], 0, LAKE[1]))

    bushes = list(START_BUSHES)
    kinds = ["Fibre"] * 5 + ["Berry"] * 3 + ["Herb"] * 2
    made = spots(rng, (0, 0), 26, 150, 1.5, taken, 5)
    bushes += [(rng.choice(kinds), *next(made)) for _ in range(44)]
    counts = {}
    for kind, x, z in bushes:
        n = counts.get(kind, 0)
        counts[kind] = n + 1
        objects.append(obj(f"{kind} Bush {n}", f"World/{kind}Bush", x, 0, z, round(rng.uniform(0, 360))))

    for name, x, z, yaw, items in CHESTS:
        loot = [{"m_Random": False, "m_CustomName": item, "m_StackSize": count} for item, count in items]
        objects.append(obj(name, "World/Chest", x, 0, z, yaw, overrides={"LootObject": {"m_InitialItems": loot}}))

    for name, x, z, most, mode, interval, radius in GROUPS:
        objects.append({"name": f"Creature Group {name}", "transform": {"position": [x, 2, z]},
                        "components": [{"type": "AIGroup", "m_Prefabs": ["Creatures/Cannibal"], "m_GroupRadius": radius,
                                        "m_MaxCount": most, "m_SpawnMode": mode, "m_SpawnInterval": interval}]})
    trees = [tuple(t) for t in START_TREES] + groves(rng, taken)
    return objects, trees


def owned(name):
    return name.startswith(OWNED_PREFIXES) or name == "Lake Water"


def write_json(path, data, indent):
    with open(path, "w", encoding="utf-8") as f:
        if indent:
            json.dump(data, f, indent=2, ensure_ascii=False)
        else:
            json.dump(data, f, separators=(",", ":"))
        f.write("\n")


def main():
    for name, template in templates().items():
        write_json(os.path.join(WORLD, name + ".json"), template, False)
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    objects, trees = level_objects()
    kept, at = [], None
    for o in scene["objects"]:
        if owned(o["name"]):
            at = len(kept) if at is None else at
            continue
        kept.append(o)
    at = len(kept) if at is None else at
    for o in kept:
        if o["name"] == "Terrain":
            o["components"][0]["m_TerrainData"]["m_TreeInstances"] = [tree_instance(*t) for t in trees]
        for c in o.get("components", []):
            if c.get("type") == "TimeOfDay":
                c["m_CurrentHour"] = START_HOUR
            if c.get("type") == "NavMeshSurface":
                c["m_LayerMask"] = NOT_WATER
            if c.get("type") == "MainlineSys":
                c["GeneBox"] = [{"ref": f"/Gene Box {i}"} for i in range(len(GENE_BOXES))]
    scene["objects"] = kept[:at] + objects + kept[at:]
    write_json(SCENE, scene, True)


if __name__ == "__main__":
    main()
