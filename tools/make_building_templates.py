#!/usr/bin/env python3
"""Writes the building piece templates under content/templates/Building/.

Every piece stands on its pivot (the bottom centre); edges of a foundation are 3 units long.
Run from the repository root: python3 tools/make_building_templates.py
"""
import json
import os
import re

OUT = "content/templates/Building"
LAYER = 11          # building pieces
SOCKET_LAYER = 2    # "Ignore Raycast": sockets never stop a view ray
MASK = 1 << LAYER
WOOD = [0.55, 0.38, 0.22]
PLANK = [0.66, 0.5, 0.32]
STONE = [0.5, 0.5, 0.48]
METAL = [0.6, 0.62, 0.66]


def box(name, size, center, color, collider=True, shape="Box"):
    components = [{"type": "MeshFilter", "m_Shape": shape, "m_Size": size},
                  {"type": "MeshRenderer", "m_Color": color}]
    if collider:
        components.append({"type": "BoxCollider", "m_Size": size})
    return {"name": name, "layer": LAYER, "transform": {"position": center}, "components": components}


def socket(name, position, yaw, offsets, radius=0.5):
    return {"name": name, "layer": SOCKET_LAYER,
            "transform": {"position": position, "euler": [0, yaw, 0]},
            "components": [{"type": "Socket", "m_Radius": radius, "m_PieceOffsets": [
                {"m_Piece": "Building/" + piece, "m_PositionOffset": offset, "m_RotationOffset": [0, 0, 0]}
                for piece, offset in offsets]}]}


def local_box(center, size):
    return {"m_Center": center, "m_Size": size}


def piece(name, piece_name, cost, needed, occupies, bounds, parts, sockets=(), requires_sockets=True,
          stability=None, tp=None, out_of_ground=0):
    component = {"type": "BuildingPiece", "m_PieceName": piece_name,
                 "m_RequiredItems": [{"m_Name": item, "m_Amount": amount} for item, amount in cost],
                 "m_RotationAxis": [0, 1, 0], "m_Bounds": bounds,
                 "m_NeededSpace": needed, "m_SpacesToOccupy": occupies,
                 "m_RequiresSockets": requires_sockets, "m_OutOfGroundHeight": out_of_ground,
                 "m_CheckStability": stability is not None, "m_StabilityCheckMask": MASK,
                 "m_StabilityBox": stability or local_box([0, 0, 0], [0.1, 0.1, 0.1]),
                 "m_EnableTP": tp is not None, "m_TPBox": tp or local_box([0, 0, 0], [0.1, 0.1, 0.1]),
                 "m_PreviewMat": "Building/PreviewMaterial"}
    return {"name": name, "layer": LAYER,
            "components": [{"type": "SurfaceTag", "m_Surface": "Building"}, {"type": "EntityEventHandler"},
                           {"type": "BuildingPieceVitals"}, component],
            "children": list(parts) + list(sockets)}


def edge_sockets(height, offsets):
    return [socket("Socket Front", [0, height, 1.5], 0, offsets),
            socket("Socket Right", [1.5, height, 0], 90, offsets),
            socket("Socket Back", [0, height, -1.5], 180, offsets),
            socket("Socket Left", [-1.5, height, 0], 270, offsets)]


def top_socket():
    inward = [0, 0, -1.5]
    return socket("Socket Top", [0, 3, 0], 0, [("Floor", inward), ("Roof (Wood)", inward), ("Roof (Metal)", inward)])


WALL_STABILITY = local_box([0, -0.05, 0], [2.8, 0.2, 0.15])
WALL_BOUNDS = local_box([0, 1.5, 0], [2.9, 2.9, 0.15])
WALLS = [("Wall", [0, 0, 0]), ("Door Frame", [0, 0, 0]), ("Window", [0, 0, 0])]

pieces = {}
pieces["Foundation"] = piece(
    "Foundation", "Foundation", [("Wood", 6), ("Stone", 4)], "Foundation", ["Foundation"],
    local_box([0, 0.25, 0], [2.9, 0.45, 2.9]),
    [box("Mesh", [3, 0.5, 3], [0, 0.25, 0], STONE)],
    edge_sockets(0.5, WALLS + [("Outer Stairs", [0, -0.5, 0]), ("Foundation", [0, -0.5, 1.5])]) +
    [socket("Socket Corner " + str(i), [x, 0.5, z], 0, [("Pillar", [0, 0, 0])])
     for i, (x, z) in enumerate([(1.5, 1.5), (1.5, -1.5), (-1.5, -1.5), (-1.5, 1.5)])] +
    [socket("Socket Centre", [0, 0.5, 0], 0, [("Inner Stairs", [0, 0, 0])])],
    requires_sockets=False, tp=local_box([0, 0.4, 0], [2.8, 0.1, 2.8]))
pieces["Pillar"] = piece(
    "Pillar", "Pillar", [("Wood", 2)], "Pillar", ["Pillar"], local_box([0, 1.5, 0], [0.28, 2.9, 0.28]),
    [box("Mesh", [0.3, 3, 0.3], [0, 1.5, 0], WOOD)], requires_sockets=False,
    stability=local_box([0, 0, 0], [0.3, 0.2, 0.3]))
pieces["Wall"] = piece(
    "Wall", "Wall", [("Wood Plank", 4)], "Wall", ["Wall"], WALL_BOUNDS,
    [box("Mesh", [3, 3, 0.2], [0, 1.5, 0], PLANK)], [top_socket()], stability=WALL_STABILITY)
pieces["Door Frame"] = piece(
    "Door Frame", "Door Frame", [("Wood Plank", 3)], "Wall", ["Wall"], WALL_BOUNDS,
    [box("Post Left", [0.9, 2.2, 0.2], [-1.05, 1.1, 0], PLANK), box("Post Right", [0.9, 2.2, 0.2], [1.05, 1.1, 0], PLANK),
     box("Lintel", [3, 0.8, 0.2], [0, 2.6, 0], PLANK)],
    [top_socket(), socket("Socket Door", [0, 0, 0], 0, [("Door", [0, 0, 0])])], stability=WALL_STABILITY)
pieces["Window"] = piece(
    "Window", "Window", [("Wood Plank", 3), ("Glass", 1)], "Wall", ["Wall", "Window"], WALL_BOUNDS,
    [box("Sill", [3, 1, 0.2], [0, 0.5, 0], PLANK), box("Side Left", [0.9, 1.2, 0.2], [-1.05, 1.6, 0], PLANK),
     box("Side Right", [0.9, 1.2, 0.2], [1.05, 1.6, 0], PLANK), box("Lintel", [3, 0.8, 0.2], [0, 2.6, 0], PLANK)],
    [top_socket()], stability=WALL_STABILITY)
pieces["Door"] = piece(
    "Door", "Door", [("Wood Plank", 2), ("Iron Ingot", 1)], "Door", ["Door"],
    local_box([0, 1.1, 0], [1.1, 2.1, 0.06]), [box("Mesh", [1.2, 2.2, 0.08], [0, 1.1, 0], WOOD)],
    stability=local_box([0, 1.1, 0], [1.4, 2.0, 0.3]))
pieces["Floor"] = piece(
    "Floor", "Floor", [("Wood Plank", 4)], "Floor", ["Floor", "Roof"], local_box([0, 0.1, 0], [2.9, 0.15, 2.9]),
    [box("Mesh", [3, 0.2, 3], [0, 0.1, 0], PLANK)], edge_sockets(0.2, WALLS),
    stability=local_box([0, -0.05, 0], [3.2, 0.2, 3.2]))
for name, cost, color in [("Roof (Wood)", [("Wood Plank", 5)], WOOD), ("Roof (Metal)", [("Metal Sheet", 4)], METAL)]:
    pieces[name] = piece(
        name, name, cost, "Roof", ["Roof", "Floor"], local_box([0, 0.25, 0], [3.3, 0.45, 3.3]),
        [box("Slab", [3.4, 0.2, 3.4], [0, 0.1, 0], color), box("Cap", [2.2, 0.3, 2.2], [0, 0.35, 0], color)],
        stability=local_box([0, -0.05, 0], [3.2, 0.2, 3.2]))
pieces["Outer Stairs"] = piece(
    "Outer Stairs", "Outer Stairs", [("Wood", 4)], "OuterStairs", ["OuterStairs"],
    local_box([0, 0.25, 0.8], [1.4, 0.45, 1.35]),
    [box("Step Upper", [1.5, 0.5, 0.75], [0, 0.25, 0.375], WOOD), box("Step Lower", [1.5, 0.25, 0.75], [0, 0.125, 1.125], WOOD)],
    stability=local_box([0, 0.25, -0.05], [1.4, 0.4, 0.2]))
pieces["Inner Stairs"] = piece(
    "Inner Stairs", "Inner Stairs", [("Wood Plank", 6)], "InnerStairs", ["InnerStairs"],
    local_box([0, 1.5, 0], [1.1, 2.9, 2.3]),
    [box("Step " + str(i + 1), [1.2, 0.5 * (i + 1), 0.4], [0, 0.25 * (i + 1), -1.0 + 0.4 * i], PLANK) for i in range(6)],
    stability=local_box([0, 0, 0], [1.1, 0.2, 2.3]))

# A template's file name is its root's name: the world save stores the name and loads "Building/" + it.
# Items that are their own piece: placed where they stand, resting on whatever piece is below.
for name, size, shape, color in [("Campfire", [0.8, 0.3, 0.8], "Cylinder", [0.35, 0.3, 0.28]),
                                 ("Furnace", [1, 1.2, 1], "Box", STONE),
                                 ("Sleeping Bag", [0.8, 0.15, 2], "Box", [0.3, 0.45, 0.3]),
                                 ("Storage Box", [1, 0.7, 0.6], "Box", WOOD),
                                 ("Oil Lamp", [0.25, 0.4, 0.25], "Cylinder", [0.8, 0.7, 0.3])]:
    half = size[1] / 2
    pieces[name] = piece(
        name, name, [], "None", [], local_box([0, half + 0.02, 0], [size[0] * 0.95, size[1] * 0.9, size[2] * 0.95]),
        [box("Mesh", size, [0, half, 0], color, shape=shape)], requires_sockets=False,
        stability=local_box([0, 0, 0], [size[0], 0.2, size[2]]),
        tp=local_box([0, half + 0.05, 0], [size[0] * 0.8, max(size[1] * 0.5, 0.1), size[2] * 0.8]))

# A campfire or furnace piece is a working station: the station's own template is its body.
# Chosen on the wheel it costs what crafting the item does (held as an item, the item is spent).
for name, cost in [("Campfire", [("Stone", 6), ("Wood", 4)]), ("Furnace", [("Stone", 20), ("Clay", 8)])]:
    station = pieces[name]
    station["components"][-1]["m_RequiredItems"] = [{"m_Name": item, "m_Amount": amount} for item, amount in cost]
    station["children"] = [{"name": "Station", "template": "Crafting/" + name, "layer": LAYER}]

os.makedirs(OUT, exist_ok=True)
for file_name, template in pieces.items():
    text = json.dumps(template, indent=1, ensure_ascii=False)
    # Vectors on one line: [0, 1.5, 0] reads better than three.
    text = re.sub(r"\[\s+(-?[\d.]+),\s+(-?[\d.]+),\s+(-?[\d.]+)\s+\]", r"[\1, \2, \3]", text)
    with open(os.path.join(OUT, file_name + ".json"), "w") as out:
        out.write(text + "\n")
