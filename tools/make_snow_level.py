#!/usr/bin/env python3
"""Writes the snow level's map: its trees, rocks and ore, the frozen lake's ice hole, the
supply crates and the spawn points, into content/scenes/snow.json, and the
templates only the snow uses (content/templates/World/MineableOreRock.json, IceHole.json,
SupplyCrate.json, and the snowy choppable trees MineablePineSnow.json and MineableFirSnow.json).

    tools/make_snow_level.py

Placement is drawn from a fixed seed, so running it again gives the same files. Objects of
the scene that this tool does not name (the canvas, the stations, the creature groups of
tools/make_creatures.py, the fog) are kept as they are. Everything standing on the ground
carries a TerrainSnap, so only x and z are chosen here.

The level, in the layout's units (the terrain spans x -188..212 and z -208..192; the player
starts at the camp, 12, -8; add OFFSET for the world's):
  camp      the start: three spawn points, the stations, a crate with what the first tools
            and the building plan need, four plain rocks and a ring of pines.
  lake      the frozen lake at -15, -75: an ice hole near its middle, the level's only
            water, and a crate of cloth and food on the shore; the all-day camp group is 30
            units off.
  quarry    east, around 60, 0: ore rocks (iron ore, sulfur) and a crate of smelting fuel.
  pass      north, around 12, 45: the biggest night group; a crate with leather and rope.
  hollow    south-east, around 60, -60: the second night group.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
SCENE = os.path.join(CONTENT, "scenes", "snow.json")
# The map is laid out below with the camp at (12, -8), where the terrain's flat middle lies, and
# the whole of it stands moved by OFFSET in the world. A creature that starts patrolling walks
# first to the world's zero point: moved so, that point is a ridge 90 units north of the camp,
# beyond the pass, and no group's way there comes within 28 units of the camp (at (12, -8) the
# four of the pass walked through the camp within half a minute of every arrival).
OFFSET = (-12.0, -82.0)
TERRAIN_ORIGIN = (-188.0, -208.0)
TERRAIN_SIZE = 400.0
START = (12.0, -8.0)
# The stations of the camp: (scene object, x, z).
STATIONS = [("Furnace", 3.0, -12.0), ("Campfire", 8.0, -16.0), ("Anvil", 14.0, -12.0)]
# The frozen lake fills the basin south-west of the camp: centre, half width (the ice is an
# ellipse 0.7 as deep) and the ice's height, above the basin's floor and below its rim, so the
# shore is where the snow rises through it. tools/make_scenery.py keeps its trees off it.
LAKE = (-15.0, -75.0, 12.0)
ICE_LEVEL = 2.45
SNOW_WHITE = [0.93, 0.95, 0.98]
TREE_KINDS = ("Pine", "Fir")  # the terrain's tree prototypes, in index order

# Names of the scene objects this tool writes; any earlier ones are replaced.
OWNED_PREFIXES = ("Spawn Point ", "Mineable Rock ", "Ore Rock ", "Water Bottle ", "Ice Hole",
                  "Supply Crate ", "Frozen Lake")


def shape(name, kind, size, color, position, euler=None, segments=None, collider=False):
    transform = {"position": position}
    if euler:
        transform["euler"] = euler
    mesh = {"type": "MeshFilter", "m_Shape": kind, "m_Size": size}
    if segments:
        mesh["m_Segments"] = segments
    components = [mesh, {"type": "MeshRenderer", "m_Color": color}]
    if collider:
        components.append({"type": "BoxCollider", "m_Size": size})
    return {"name": name, "transform": transform, "components": components}


def loot(name, chance, least, most):
    """An entry of a mineable's loot: `most` is not reached (whole-number ranges exclude it)."""
    return {"m_ItemName": name, "m_SpawnChance": chance, "m_MinAmount": least, "m_MaxAmount": most}


def ore_rock():
    """A rock veined with iron and sulfur, snow on its top: harder to break than a plain one."""
    return {"name": "Mineable Ore Rock", "components": [
        {"type": "SurfaceTag", "m_Surface": "Stone"},
        {"type": "TerrainSnap", "m_Offset": -0.15},
        {"type": "MineableObject", "m_RequiredToolPurpose": "BreakRocks", "m_Resistance": 0.4,
         "m_DestroyedObject": "World/Rubble", "m_DestroyedObjectOffset": [0, 0, 0],
         "m_Loot": [loot("Stone", 4, 2, 4), loot("Iron Ore", 5, 1, 4), loot("Sulfur", 2, 1, 3)],
         "m_CurrentHealth": 100},
        {"type": "SphereCollider", "m_Center": [0, 0.5, 0], "m_Radius": 0.85}],
        "children": [
            shape("Stone", "Sphere", [1.8, 1.1, 1.5], [0.36, 0.34, 0.33], [0, 0.5, 0], [0, 15, 0], 7),
            shape("Vein", "Box", [0.5, 0.22, 0.08], [0.62, 0.34, 0.2], [0.35, 0.62, 0.68], [0, 20, 30]),
            shape("Sulfur", "Sphere", [0.32, 0.24, 0.3], [0.86, 0.78, 0.22], [-0.62, 0.32, 0.4], segments=5),
            shape("Snow Cap", "Sphere", [1.3, 0.45, 1.1], SNOW_WHITE, [0, 0.98, 0], segments=6)]}


def ice_hole():
    """An opening in the lake's ice: a bottle of water at every use, never used up."""
    return {"name": "Ice Hole", "components": [
        {"type": "ItemPickup", "Isriver": True, "m_PickupMethod": "OnInteract",
         "m_DefaultItem": "Water Bottle", "m_DefaultAmount": 1, "m_PickupVolume": 0.5},
        {"type": "BoxCollider", "m_Center": [0, 0.06, 0], "m_Size": [1.4, 0.12, 1.4]}],
        "children": [
            shape("Ice", "Cylinder", [2.6, 0.1, 2.6], [0.8, 0.9, 0.96], [0, 0.02, 0], segments=12),
            shape("Water", "Cylinder", [1.3, 0.12, 1.3], [0.1, 0.24, 0.4], [0, 0.05, 0], segments=12)]}


def supply_crate():
    """A crate left in the snow; each placed one says what it holds."""
    wood = [0.42, 0.3, 0.2]
    return {"name": "Supply Crate", "components": [
        {"type": "TerrainSnap", "m_Offset": 0},
        {"type": "SurfaceTag", "m_Surface": "Wood"},
        {"type": "BoxCollider", "m_Center": [0, 0.3, 0], "m_Size": [1, 0.6, 0.6]},
        {"type": "LootObject", "m_Capacity": 8, "m_InitialItems": [],
         "m_Cover": {"ref": "/Supply Crate/Lid Hinge"}, "m_OpenSpeed": 6, "m_ClosedRotation": 0,
         "m_OpenRotation": -70}],
        "children": [
            shape("Box", "Box", [1, 0.6, 0.6], wood, [0, 0.3, 0]),
            shape("Band", "Box", [1.02, 0.08, 0.62], [0.25, 0.25, 0.27], [0, 0.42, 0]),
            {"name": "Lid Hinge", "transform": {"position": [0, 0.6, -0.3]}, "children": [
                shape("Lid", "Box", [1.02, 0.12, 0.62], [0.36, 0.25, 0.16], [0, 0.06, 0.3]),
                shape("Snow", "Box", [0.9, 0.06, 0.5], SNOW_WHITE, [0, 0.15, 0.3])]}]}


def item(name, count):
    return {"m_Random": False, "m_CustomName": name, "m_StackSize": count}


# The crates: (name, position, yaw, contents). The camp's holds what the first hatchet, the
# first pickaxe and the building plan ask for besides the starting wood.
CRATES = [
    ("Camp", (17.0, -3.0), 200, [item("Stick", 6), item("Plant Fibre", 12), item("Stone", 6),
                                  item("Rope", 2)]),
    ("Lake", (-2.0, -64.0), 160, [item("Cloth", 2), item("Bandage", 2), item("Canned Beans", 2),
                                   item("Plant Fibre", 6)]),
    ("Quarry", (55.0, 4.0), 250, [item("Charcoal", 6), item("Iron Ore", 4), item("Sulfur", 2),
                                   item("Animal Fat", 1)]),
    ("Pass", (22.0, 34.0), 10, [item("Leather", 3), item("Rope", 2), item("Feather", 6),
                                 item("Cooked Meat", 2)]),
]

SPAWN_POINTS = [(0.0, -6.0), (-8.0, 0.0), (6.0, -8.0)]
# The camp's plain rocks stay where the first pickaxe is tried.
CAMP_ROCKS = [(6.0, 3.0), (9.0, -4.0), (-8.0, 6.0), (12.0, 9.0)]


def world(x, y, z):
    """A point of the layout where the world has it."""
    return [round(x + OFFSET[0], 2), y, round(z + OFFSET[1], 2)]


def ground_object(name, template, position, yaw=0.0, scale=None):
    transform = {"position": world(position[0], 0, position[1]), "euler": [0, round(yaw, 1), 0]}
    if scale:
        transform["scale"] = scale
    return {"name": name, "template": template, "transform": transform}


def far_from(point, others, distance):
    return all(math.hypot(point[0] - o[0], point[1] - o[1]) >= distance for o in others)


def scatter(rng, center, radius, count, taken, spacing, keep_out=None):
    """Count points within radius of center, each spacing from every taken one; keep_out is a
    circle (x, z, r) nothing goes into."""
    made = []
    tries = 0
    while len(made) < count:
        tries += 1
        if tries > 10000:
            raise RuntimeError("no room for %d points around %s" % (count, center))
        angle = rng.uniform(0, 2 * math.pi)
        distance = math.sqrt(rng.uniform(0, 1)) * radius
        point = (center[0] + math.cos(angle) * distance, center[1] + math.sin(angle) * distance)
        if keep_out and math.hypot(point[0] - keep_out[0], point[1] - keep_out[1]) < keep_out[2]:
            continue
        if not far_from(point, taken + made, spacing):
            continue
        made.append(point)
    return made


def frozen_lake():
    """Ice over the basin that the player walks on; the snow of the shore rises through it."""
    size = [LAKE[2] * 2, 0.1, round(LAKE[2] * 1.4, 2)]
    return {"name": "Frozen Lake", "transform": {"position": world(LAKE[0], ICE_LEVEL - 0.05, LAKE[1])},
            "components": [{"type": "SurfaceTag", "m_Surface": "Stone"},
                           {"type": "MeshFilter", "m_Shape": "Cylinder", "m_Size": size, "m_Segments": 18},
                           {"type": "MeshRenderer", "m_Color": [0.72, 0.84, 0.9, 1], "m_CastShadows": False},
                           {"type": "BoxCollider", "m_Size": size}]}


def level_objects(rng):
    objects = []
    taken = [START] + SPAWN_POINTS + [c[1] for c in CRATES] + [(x, z) for _, x, z in STATIONS]
    for i, (x, z) in enumerate(SPAWN_POINTS):
        objects.append({"name": "Spawn Point %d" % i, "tag": "Spawn Point",
                        "transform": {"position": world(x, 1.05, z)}})
    rocks = list(CAMP_ROCKS)
    # A few plain rocks on the way to the lake and up the pass.
    rocks += scatter(rng, (0.0, -40.0), 10, 3, taken + rocks, 5)
    rocks += scatter(rng, (14.0, 26.0), 9, 3, taken + rocks, 5)
    for i, point in enumerate(rocks):
        objects.append(ground_object("Mineable Rock %d" % i, "World/MineableRock", point, rng.uniform(0, 360)))
    ores = scatter(rng, (62.0, 0.0), 14, 9, taken + rocks, 4.5)
    ores += scatter(rng, (-45.0, -85.0), 8, 3, taken + rocks + ores, 4.5, keep_out=(LAKE[0], LAKE[1], LAKE[2] + 3))
    for i, point in enumerate(ores):
        size = round(rng.uniform(0.9, 1.25), 2)
        objects.append(ground_object("Ore Rock %d" % i, "World/MineableOreRock", point, rng.uniform(0, 360),
                                     [size, size, size]))
    objects.append(frozen_lake())
    objects.append({"name": "Ice Hole", "template": "World/IceHole",
                    "transform": {"position": world(LAKE[0] + 4.0, ICE_LEVEL + 0.01, LAKE[1] + 1.0)}})
    for name, point, yaw, contents in CRATES:
        crate = ground_object("Supply Crate " + name, "World/SupplyCrate", point, yaw)
        crate["overrides"] = {"LootObject": {"m_Capacity": 8, "m_InitialItems": contents}}
        objects.append(crate)
    return objects, taken + rocks + ores


def tree_instances(rng, taken):
    """The choppable pines and firs: a ring round the camp, a stand north-west, a few on the pass.
    Fewer than in the forest, and none on the lake."""
    stands = [((12.0, -8.0), 30, 12, 13), ((-40.0, 10.0), 14, 8, 0), ((8.0, 40.0), 12, 5, 0),
              ((40.0, -40.0), 10, 4, 0)]
    lake = (LAKE[0], LAKE[1], LAKE[2] + 4)
    points = []
    for center, radius, count, inner in stands:
        made = 0
        tries = 0
        while made < count:
            tries += 1
            if tries > 10000:
                raise RuntimeError("no room for the trees around %s" % (center,))
            angle = rng.uniform(0, 2 * math.pi)
            distance = math.sqrt(rng.uniform((inner / radius) ** 2, 1)) * radius
            point = (center[0] + math.cos(angle) * distance, center[1] + math.sin(angle) * distance)
            if math.hypot(point[0] - lake[0], point[1] - lake[1]) < lake[2]:
                continue
            if not far_from(point, taken + points, 4):
                continue
            points.append(point)
            made += 1
    instances = []
    for x, z in points:
        scale = round(rng.uniform(0.85, 1.2), 2)
        instances.append({"m_Position": [round((x - TERRAIN_ORIGIN[0]) / TERRAIN_SIZE, 4), 0,
                                         round((z - TERRAIN_ORIGIN[1]) / TERRAIN_SIZE, 4)],
                          "m_WidthScale": scale, "m_HeightScale": scale,
                          "m_Rotation": round(rng.uniform(0, 360)), "m_PrototypeIndex": rng.choice([0, 0, 1])})
    return instances


def snowy_tree(kind):
    """The choppable pine or fir of the forest with the snow's colours on its crown."""
    with open(os.path.join(CONTENT, "templates", "World", "Mineable%s.json" % kind)) as source:
        tree = json.load(source)
    tree["name"] = "Mineable %s Snow" % kind
    colours = {"Crown": [0.78, 0.86, 0.88], "Top": SNOW_WHITE}
    for child in tree.get("children", []):
        for component in child.get("components", []):
            if component.get("type") == "MeshRenderer" and child["name"] in colours:
                component["m_Color"] = colours[child["name"]]
    return tree


def write_template(path, data):
    with open(os.path.join(CONTENT, "templates", path + ".json"), "w") as out:
        json.dump(data, out, indent=1, ensure_ascii=False)
        out.write("\n")


def main():
    write_template("World/MineableOreRock", ore_rock())
    write_template("World/IceHole", ice_hole())
    write_template("World/SupplyCrate", supply_crate())
    write_template("World/MineablePineSnow", snowy_tree("Pine"))
    write_template("World/MineableFirSnow", snowy_tree("Fir"))
    rng = random.Random(7)
    with open(SCENE) as source:
        scene = json.load(source)
    kept = [o for o in scene["objects"] if not o["name"].startswith(OWNED_PREFIXES)]
    made, taken = level_objects(rng)
    # The level's things go where the old ones stood: before the creature groups.
    at = next((i for i, o in enumerate(kept) if o["name"].startswith("Creature Group ")
               or o["name"] == "World Save"), len(kept))
    scene["objects"] = kept[:at] + made + kept[at:]
    for o in scene["objects"]:
        if o["name"] == "Terrain":
            data = o["components"][0]["m_TerrainData"]
            data["m_TreePrototypes"] = [{"m_Prefab": "World/Mineable%sSnow" % kind} for kind in TREE_KINDS]
            data["m_TreeInstances"] = tree_instances(rng, taken)
        if o["name"] == "Tree Manager":
            o["components"][0]["m_TreeCreators"] = [
                {"m_PrototypeIndex": i, "m_MineableTree": "World/Mineable%sSnow" % kind} for i, kind in enumerate(TREE_KINDS)]
        if o["name"] == "Terrain":
            o["transform"] = {"position": world(TERRAIN_ORIGIN[0], 0, TERRAIN_ORIGIN[1])}
        if o["name"] == "Scenery":
            o["transform"] = {"position": world(0, 0, 0)}
        if o["name"] == "Player":
            o.get("overrides", {}).pop("PlayerVitals", None)
            o["transform"]["position"] = world(START[0], 1, START[1])
        if o["name"] == "Valley Fog":
            # The fog area over the frozen lake's valley goes where the lake is.
            o["transform"]["position"] = world(LAKE[0], o["transform"]["position"][1], LAKE[1])
        for name, x, z in STATIONS:
            if o["name"] == name:
                o["transform"]["position"] = world(x, 1, z)
    with open(SCENE, "w") as out:
        out.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
