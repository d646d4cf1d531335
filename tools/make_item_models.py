#!/usr/bin/env python3
"""Writes the models of the items that are neither held nor built: materials, fuel, arrows,
clothes and the special items.

    tools/make_item_models.py   rewrites content/templates/Pickups/ItemModels.json

Each child of the root is named after its item exactly and built of the renderer's plain
shapes, its origin at its middle, standing as it would lie on the ground. The icons are drawn
from these (`emberwild --render-icons`, see docs/icons.md), from the held models of
tools/make_held_objects.py and from the world objects of the building items.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates", "Pickups",
                   "ItemModels.json")

WOOD = [0.46, 0.31, 0.17]
BARK = [0.33, 0.22, 0.13]
PALE_WOOD = [0.72, 0.55, 0.33]
STONE = [0.55, 0.54, 0.5]
IRON = [0.62, 0.64, 0.67]
DARK_IRON = [0.35, 0.36, 0.38]
ROPE = [0.72, 0.62, 0.4]
LEATHER = [0.42, 0.26, 0.15]
FUR = [0.6, 0.47, 0.33]
CLOTH = [0.55, 0.6, 0.68]
BONE = [0.88, 0.85, 0.74]
FIBRE = [0.52, 0.62, 0.3]


def part(name, shape, size, color, position, euler=None, segments=8):
    transform = {"position": position}
    if euler:
        transform["euler"] = euler
    return {"name": name, "transform": transform,
            "components": [{"type": "MeshFilter", "m_Shape": shape, "m_Size": size, "m_Segments": segments},
                           {"type": "MeshRenderer", "m_Color": color, "m_CastShadows": False}]}


def shade(color, amount):
    return [round(min(max(c * amount, 0), 1), 3) for c in color]


def log():
    return [part("Log", "Cylinder", [0.16, 0.5, 0.16], BARK, [0, 0, 0], [0, 0, 90], 7),
            part("End", "Cylinder", [0.13, 0.01, 0.13], PALE_WOOD, [0.25, 0, 0], [0, 0, 90], 7)]


def stick():
    return [part("Stick", "Cylinder", [0.03, 0.5, 0.03], WOOD, [0, 0, 0], [0, 0, 80], 5),
            part("Twig", "Cylinder", [0.018, 0.14, 0.018], WOOD, [0.08, 0.05, 0], [0, 0, 30], 5)]


def rock(color, size, count=1):
    spots = [[0, 0, 0], [0.6, -0.15, 0.3], [-0.55, -0.2, 0.35], [0.1, -0.2, -0.5]]
    return [part("Piece %d" % i, "Sphere", [s * (1 - 0.18 * i) for s in size], shade(color, 1 - 0.07 * i),
                 [p * size[0] for p in spots[i]], [10 * i, 37 * i, 0], 6) for i in range(count)]


def bundle(color, length, count):
    return [part("Strand %d" % i, "Cylinder", [0.018, length, 0.018], shade(color, 1 - 0.08 * (i % 3)),
                 [0.02 * (i - count / 2), 0, 0.01 * (i % 2)], [0, 0, 8 * (i - count / 2)], 4)
            for i in range(count)] + [part("Tie", "Cylinder", [0.09, 0.03, 0.05], ROPE, [0, 0, 0], segments=6)]


def coil():
    return [part("Loop %d" % i, "Cylinder", [0.26 - 0.05 * i, 0.035, 0.26 - 0.05 * i], shade(ROPE, 1 - 0.1 * i),
                 [0, 0.035 * i, 0], segments=10) for i in range(3)]


def sheet(color, size, fold=True):
    parts = [part("Sheet", "Box", size, color, [0, 0, 0])]
    if fold:
        parts.append(part("Fold", "Box", [size[0], size[1], size[2] * 0.4], shade(color, 0.85),
                          [0, size[1], size[2] * 0.2], [-12, 0, 0]))
    return parts


def hide(color):
    # A pelt laid flat, its four legs spread.
    return [part("Hide", "Box", [0.36, 0.02, 0.28], color, [0, 0, 0], [0, 12, 0])] + [
        part("Leg %d" % i, "Box", [0.08, 0.02, 0.1], shade(color, 0.9),
             [0.17 * (1 if i % 2 else -1), 0, 0.14 * (1 if i < 2 else -1)], [0, 40 * (1 if i % 2 else -1), 0])
        for i in range(4)]


def feather():
    return [part("Vane", "Sphere", [0.06, 0.01, 0.3], [0.9, 0.9, 0.86], [0, 0, 0.02], [0, 0, 10], 7),
            part("Quill", "Cylinder", [0.01, 0.36, 0.01], [0.75, 0.7, 0.6], [0, 0.005, 0], [90, 0, 0], 4)]


def bone():
    return [part("Shaft", "Cylinder", [0.05, 0.3, 0.05], BONE, [0, 0, 0], [0, 0, 90], 6)] + [
        part("Knob %d" % i, "Sphere", [0.06, 0.06, 0.06], BONE, [0.16 * sx, 0, 0.025 * sz], segments=6)
        for i, (sx, sz) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)])]


def ingot(color):
    return [part("Ingot", "Box", [0.24, 0.07, 0.11], color, [0, 0, 0]),
            part("Top", "Box", [0.2, 0.02, 0.08], shade(color, 1.12), [0, 0.045, 0])]


def pile(color):
    return [part("Pile", "Cone", [0.3, 0.14, 0.3], color, [0, 0, 0], segments=9),
            part("Base", "Cylinder", [0.32, 0.02, 0.32], shade(color, 0.9), [0, -0.07, 0], segments=9)]


def bag(color, tie):
    return [part("Sack", "Sphere", [0.22, 0.24, 0.2], color, [0, 0, 0], segments=8),
            part("Neck", "Cylinder", [0.07, 0.07, 0.07], color, [0, 0.13, 0], segments=6),
            part("Tie", "Cylinder", [0.08, 0.02, 0.08], tie, [0, 0.12, 0], segments=6)]


def bottle(liquid, cap):
    return [part("Bottle", "Cylinder", [0.1, 0.2, 0.1], liquid, [0, 0, 0], segments=9),
            part("Neck", "Cylinder", [0.04, 0.06, 0.04], liquid, [0, 0.13, 0], segments=8),
            part("Cap", "Cylinder", [0.046, 0.03, 0.046], cap, [0, 0.17, 0], segments=8)]


def arrow(tip):
    return [part("Shaft", "Cylinder", [0.014, 0.6, 0.014], PALE_WOOD, [0, 0, 0], [0, 0, 90], 5),
            part("Tip", "Cone", [0.04, 0.07, 0.012], tip, [0.33, 0, 0], [0, 0, -90], 4),
            part("Fletch Up", "Box", [0.1, 0.04, 0.004], [0.75, 0.15, 0.12], [-0.25, 0.02, 0]),
            part("Fletch Down", "Box", [0.1, 0.04, 0.004], [0.75, 0.15, 0.12], [-0.25, -0.02, 0])]


def hat(color, brim):
    return [part("Crown", "Cylinder", [0.2, 0.12, 0.2], color, [0, 0.04, 0], segments=10),
            part("Top", "Sphere", [0.2, 0.08, 0.2], color, [0, 0.1, 0], segments=10),
            part("Brim", "Cylinder", [0.26, 0.03, 0.26], brim, [0, -0.02, 0], segments=10)]


def helmet(color, rim):
    return [part("Dome", "Sphere", [0.24, 0.22, 0.26], color, [0, 0.03, 0], segments=10),
            part("Rim", "Cylinder", [0.25, 0.04, 0.27], rim, [0, -0.04, 0], segments=10),
            part("Nose", "Box", [0.025, 0.09, 0.02], rim, [0, -0.05, 0.13])]


def torso(color, trim, sleeves=True):
    parts = [part("Body", "Box", [0.26, 0.32, 0.1], color, [0, 0, 0]),
             part("Collar", "Box", [0.12, 0.03, 0.105], trim, [0, 0.16, 0])]
    if sleeves:
        parts += [part("Left Sleeve", "Box", [0.09, 0.24, 0.09], shade(color, 0.9), [-0.17, 0.02, 0], [0, 0, -18]),
                  part("Right Sleeve", "Box", [0.09, 0.24, 0.09], shade(color, 0.9), [0.17, 0.02, 0], [0, 0, 18])]
    else:
        parts += [part("Left Guard", "Sphere", [0.11, 0.07, 0.11], trim, [-0.14, 0.14, 0], segments=8),
                  part("Right Guard", "Sphere", [0.11, 0.07, 0.11], trim, [0.14, 0.14, 0], segments=8)]
    return parts


def trousers(color, belt):
    return [part("Waist", "Box", [0.24, 0.06, 0.1], belt, [0, 0.17, 0]),
            part("Left Leg", "Box", [0.1, 0.34, 0.09], color, [-0.065, -0.03, 0], [0, 0, -4]),
            part("Right Leg", "Box", [0.1, 0.34, 0.09], shade(color, 0.92), [0.065, -0.03, 0], [0, 0, 4])]


def boots(color, sole):
    parts = []
    for i, x in enumerate([-0.07, 0.07]):
        parts += [part("Shaft %d" % i, "Box", [0.09, 0.16, 0.09], shade(color, 1 - 0.08 * i), [x, 0.06, -0.03]),
                  part("Foot %d" % i, "Box", [0.09, 0.06, 0.18], shade(color, 1 - 0.08 * i), [x, -0.03, 0.02]),
                  part("Sole %d" % i, "Box", [0.095, 0.02, 0.19], sole, [x, -0.065, 0.02])]
    return parts


def crate(wood, band):
    return [part("Crate", "Box", [0.26, 0.2, 0.2], wood, [0, 0, 0]),
            part("Band", "Box", [0.27, 0.03, 0.21], band, [0, 0.04, 0]),
            part("Mark", "Box", [0.08, 0.08, 0.005], [0.2, 0.7, 0.35], [0, -0.03, 0.1])]


def vial():
    return [part("Glass", "Cylinder", [0.07, 0.2, 0.07], [0.62, 0.85, 0.5, 0.75], [0, 0, 0], segments=9),
            part("Culture", "Cylinder", [0.06, 0.11, 0.06], [0.45, 0.75, 0.2], [0, -0.04, 0], segments=9),
            part("Stopper", "Cylinder", [0.06, 0.04, 0.06], [0.55, 0.2, 0.2], [0, 0.12, 0], segments=8)]


def jewel():
    blue = [0.25, 0.6, 0.95]
    return [part("Crown", "Cone", [0.2, 0.08, 0.2], shade(blue, 1.2), [0, 0.04, 0], segments=8),
            part("Pavilion", "Cone", [0.2, 0.18, 0.2], blue, [0, -0.09, 0], [180, 0, 0], 8)]


MODELS = {
    "Wood": log(),
    "Stick": stick(),
    "Stone": rock(STONE, [0.2, 0.14, 0.18]),
    "Plant Fibre": bundle(FIBRE, 0.34, 6),
    "Rope": coil(),
    "Cloth": sheet(CLOTH, [0.3, 0.03, 0.24]),
    "Wood Plank": [part("Plank", "Box", [0.5, 0.04, 0.13], PALE_WOOD, [0, 0, 0]),
                   part("Grain", "Box", [0.44, 0.042, 0.012], WOOD, [0, 0, 0.03])],
    "Animal Hide": hide([0.62, 0.45, 0.3]),
    "Leather": sheet(LEATHER, [0.3, 0.02, 0.22]),
    "Fur": hide(FUR),
    "Feather": feather(),
    "Bone": bone(),
    "Animal Fat": rock([0.93, 0.88, 0.7], [0.16, 0.1, 0.14], 2),
    "Iron Ore": rock([0.5, 0.36, 0.3], [0.18, 0.14, 0.16], 3),
    "Iron Ingot": ingot(IRON),
    "Metal Sheet": [part("Sheet", "Box", [0.32, 0.015, 0.24], IRON, [0, 0, 0], [0, 0, 6]),
                    part("Fold", "Box", [0.32, 0.015, 0.04], DARK_IRON, [0, 0.015, 0.12], [-30, 0, 6])],
    "Sand": pile([0.86, 0.77, 0.52]),
    "Glass": [part("Pane", "Box", [0.26, 0.2, 0.02], [0.7, 0.88, 0.95, 0.7], [0, 0, 0], [0, 0, 4]),
              part("Edge", "Box", [0.26, 0.02, 0.024], [0.85, 0.95, 1.0], [0, 0.1, 0], [0, 0, 4])],
    "Clay": rock([0.7, 0.42, 0.3], [0.2, 0.12, 0.17]),
    "Brick": [part("Brick", "Box", [0.24, 0.08, 0.12], [0.68, 0.28, 0.18], [0, 0, 0]),
              part("Face", "Box", [0.2, 0.081, 0.1], [0.75, 0.33, 0.22], [0, 0, 0])],
    "Sulfur": rock([0.9, 0.82, 0.22], [0.16, 0.12, 0.14], 3),
    "Gunpowder": bag([0.3, 0.3, 0.32], ROPE),
    "Ice": [part("Block", "Box", [0.2, 0.18, 0.2], [0.75, 0.9, 1.0, 0.85], [0, 0, 0], [0, 20, 0]),
            part("Shine", "Box", [0.14, 0.185, 0.02], [0.92, 0.97, 1.0], [0.02, 0, 0.09], [0, 20, 0])],
    "Charcoal": rock([0.16, 0.15, 0.15], [0.16, 0.1, 0.12], 3),
    "Coal": rock([0.1, 0.1, 0.11], [0.18, 0.14, 0.16], 2),
    "Lamp Oil": bottle([0.85, 0.7, 0.25], [0.25, 0.2, 0.2]),
    "Arrow": arrow(STONE),
    "Iron Arrow": arrow(IRON),
    "Fur Hat": hat(FUR, shade(FUR, 1.2)),
    "Leather Helmet": helmet(LEATHER, shade(LEATHER, 0.75)),
    "Iron Helmet": helmet(IRON, DARK_IRON),
    "Cloth Shirt": torso(CLOTH, shade(CLOTH, 0.8)),
    "Leather Jacket": torso(LEATHER, shade(LEATHER, 0.7)),
    "Fur Coat": torso(FUR, shade(FUR, 1.2)),
    "Iron Chestplate": torso(IRON, DARK_IRON, sleeves=False),
    "Cloth Trousers": trousers([0.35, 0.42, 0.55], LEATHER),
    "Leather Trousers": trousers(LEATHER, shade(LEATHER, 0.7)),
    "Fur Trousers": trousers(FUR, LEATHER),
    "Leather Boots": boots(LEATHER, [0.18, 0.14, 0.1]),
    "Fur Boots": boots(FUR, LEATHER),
    "Jewel": jewel(),
    "Gene Box": crate([0.3, 0.32, 0.36], [0.8, 0.65, 0.2]),
    "Pathogen": vial(),
}


def main():
    root = {"name": "Item Models", "active": False,
            "children": [{"name": name, "children": parts} for name, parts in MODELS.items()]}
    with open(OUT, "w", encoding="utf-8") as out:
        json.dump(root, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
