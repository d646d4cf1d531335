#!/usr/bin/env python3
"""Writes the building wheel's screen, content/templates/GUI/BuildingWheel.json.

A ring of nine buttons around the centre: at the top the one that clears the choice (the empty
category's place), then the eight categories clockwise; the chosen category's piece buttons in a
row inside the ring. The ring's highlight is a turned pivot: category i sits OFFSET + SPACING x i
degrees clockwise from the top.
Run from the repository root: python3 tools/make_building_wheel.py
"""
import json
import math
import os

OUT = "content/templates/GUI/BuildingWheel.json"
ROOT = "/Building Wheel"
DISTANCE = 211.7
OFFSET = 0.0
SPACING = 40.0
BUTTON = 96
PIECE = 100
FACE = [0.9, 0.88, 0.82, 0.35]
PIECE_FACE = [0.95, 0.93, 0.86, 0.55]

# Index, button handler, the game's category name, its label; each with up to three pieces
# (the wheel's piece name, which is the template's, and the button's label).
CATEGORIES = [
    (None, "None", None, []),
    ("selectFoundation", "Foundation", "地基\nFoundation", [("Foundation", "地基\nFoundation"), ("Pillar", "柱子\nPillar")]),
    ("selectWall", "Wall", "墙\nWall", [("Wall", "墙\nWall"), ("Door Frame", "门框\nDoor Frame")]),
    ("selectFloor", "Floor", "地板\nFloor", [("Floor", "地板\nFloor")]),
    ("selectRoof", "Roof", "屋顶\nRoof", [("Roof (Wood)", "木屋顶\nRoof (Wood)"), ("Roof (Metal)", "铁屋顶\nRoof (Metal)")]),
    ("selectStairs", "Stairs", "楼梯\nStairs", [("Outer Stairs", "外楼梯\nOuter Stairs"), ("Inner Stairs", "内楼梯\nInner Stairs")]),
    ("selectDoor", "Door", "门\nDoor", [("Door", "门\nDoor")]),
    ("selectWindow", "Window", "窗户\nWindow", [("Window", "窗户\nWindow")]),
    ("selectOther", "Other", "其他\nOther", [("Campfire", "篝火\nCampfire"), ("Furnace", "熔炉\nFurnace")]),
]
PIECE_HANDLERS = ["selectPieceOne", "selectPieceTow", "selectPieceThree"]


def rect(position, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor),
            "m_Pivot": [0.5, 0.5], "m_AnchoredPosition": list(position), "m_SizeDelta": list(size)}


def fill():
    return {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1],
            "m_Pivot": [0.5, 0.5], "m_AnchoredPosition": [0, 0], "m_SizeDelta": [0, 0]}


def label(text, size=18):
    return {"name": "Label", "components": [fill(), {"type": "Text", "m_Text": text, "m_FontSize": size,
                                                      "m_Color": [1, 1, 1, 0.95], "m_Alignment": "MiddleCenter"}]}


def click(handler):
    return {"type": "Button", "m_OnClick": [{"m_Target": {"ref": ROOT}, "m_Component": "BuildingWheel",
                                              "m_Handler": handler}]}


def ring_position(index):
    degrees = OFFSET + SPACING * index
    radians = math.radians(degrees)
    return [round(DISTANCE * math.sin(radians), 2), round(DISTANCE * math.cos(radians), 2)]


def category_button(index, handler, text):
    return {"name": "Button " + CATEGORIES[index][1],
            "components": [rect(ring_position(index), [BUTTON, BUTTON]),
                           {"type": "Image", "m_Color": FACE, "m_Sprite": "GUI/Round Button"}, click(handler)],
            "children": [label(text)]}


def category(index, name, pieces):
    count = len(pieces)
    children = []
    for k, (piece_name, text) in enumerate(pieces):
        x = (k - (count - 1) / 2) * (PIECE + 12)
        children.append({
            "name": piece_name,
            "components": [rect([x, 0], [PIECE, PIECE]),
                           {"type": "Image", "m_Color": PIECE_FACE, "m_Sprite": "GUI/Round Button"},
                           click(PIECE_HANDLERS[k]),
                           {"type": "GUISystem.BuildingPiece", "m_PieceName": piece_name,
                            "m_BuildableObject": "Building/" + piece_name}],
            "children": [label(text, 16)]})
    return {"name": name,
            "components": [rect([0, -10], [0, 0]),
                           {"type": "BuildingCategory", "m_CategoryName": name, "m_Distance": DISTANCE}],
            "children": children}


def main():
    buttons = [category_button(i, handler, text) for i, (handler, _, text, _) in enumerate(CATEGORIES) if handler]
    categories = [category(i, name, pieces) for i, (_, name, _, pieces) in enumerate(CATEGORIES)]
    wheel = {
        "name": "Building Wheel",
        "components": [
            rect([0, -20], [540, 540]),
            {"type": "Image", "m_Color": [0.08, 0.08, 0.07, 0.55], "m_Sprite": "GUI/Round Button"},
            {"type": "Window"},
            {"type": "BuildingWheel",
             "m_Window": {"ref": ROOT},
             "m_SelectionHighlight": {"ref": ROOT + "/Selection", "component": "RectTransform"},
             "m_CategoryName": {"ref": ROOT + "/Category Name", "component": "Text"},
             "m_PieceName": {"ref": ROOT + "/Piece Name", "component": "Text"},
             "m_Distance": DISTANCE, "m_Offset": OFFSET, "m_Spacing": SPACING,
             "m_RefreshAudio": {"m_Sounds": ["Audio/UI/Wheel Click"]},
             "m_SelectPieceAudio": {"m_Sounds": ["Audio/UI/Wheel Pick"]},
             "m_Categories": [{"ref": ROOT + "/Categories/" + name, "component": "BuildingCategory"}
                              for _, name, _, _ in CATEGORIES]}],
        "children": [
            {"name": "Selection", "components": [rect([0, 0], [0, 0])],
             "children": [{"name": "Highlight",
                           "components": [rect([0, DISTANCE], [BUTTON + 20, BUTTON + 20]),
                                          {"type": "Image", "m_Color": [0.2, 0.9, 0.3, 0.45],
                                           "m_Sprite": "GUI/Round Button"}]}]},
            *buttons,
            {"name": "Category Name",
             "components": [rect([0, 80], [260, 36]),
                            {"type": "Text", "m_Text": "", "m_FontSize": 24, "m_Color": [1, 1, 1, 1],
                             "m_Alignment": "MiddleCenter"}]},
            {"name": "Categories", "components": [rect([0, 0], [0, 0])], "children": categories},
            {"name": "Piece Name",
             "components": [rect([0, -80], [260, 32]),
                            {"type": "Text", "m_Text": "", "m_FontSize": 20, "m_Color": [1, 0.95, 0.7, 1],
                             "m_Alignment": "MiddleCenter"}]},
            {"name": "Clear",
             "components": [rect(ring_position(0), [BUTTON, BUTTON]),
                            {"type": "Image", "m_Color": FACE, "m_Sprite": "GUI/Round Button"},
                            click("selectNone")],
             "children": [label("清除\nClear")]},
        ]}
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as out:
        out.write(json.dumps(wheel, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
