#!/usr/bin/env python3
"""Writes the first-person view: its camera and one low-poly held model per holdable item.

    tools/make_held_objects.py   rewrites content/templates/Player/FPView.json

Every model is named after its item exactly (the manager draws by that name) and built of
the renderer's plain shapes, on the held-object layer that only the first-person camera
draws. Space is the camera's: +X right, +Y up, +Z ahead; a model's origin is its grip.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates", "Player", "FPView.json")

LAYER = 10  # drawn by the first-person camera only
WOOD = [0.46, 0.31, 0.17]
DARK_WOOD = [0.33, 0.21, 0.12]
STONE = [0.55, 0.54, 0.5]
IRON = [0.62, 0.64, 0.67]
GUNMETAL = [0.2, 0.21, 0.23]
ROPE = [0.72, 0.62, 0.4]
LEATHER = [0.38, 0.24, 0.15]
BONE = [0.88, 0.85, 0.74]

# Where each sort of model sits in front of the view, and how it is turned.
POSES = {
    "tool": ([0.4, -0.4, 0.95], [8, -18, 14]),
    "blade": ([0.38, -0.34, 0.85], [28, -12, 10]),
    "torch": ([0.4, -0.42, 0.95], [10, -8, 10]),
    "bow": ([-0.1, -0.05, 0.9], [0, -55, -12]),
    "gun": ([0.2, -0.17, 0.55], [0, -3, 0]),
    "long gun": ([0.2, -0.18, 0.45], [0, -3, 0]),
    "spear": ([0.3, -0.26, 0.5], [78, -4, 0]),
    "plan": ([0.24, -0.17, 0.62], [-55, -15, 0]),
    "hand": ([0.27, -0.2, 0.7], [12, -20, 0]),
}


def part(name, shape, size, color, position, euler=None, segments=8):
    transform = {"position": position}
    if euler:
        transform["euler"] = euler
    return {"name": name, "layer": LAYER, "transform": transform,
            "components": [{"type": "MeshFilter", "m_Shape": shape, "m_Size": size, "m_Segments": segments},
                           {"type": "MeshRenderer", "m_Color": color, "m_CastShadows": False}]}


def handle(length=0.5, color=WOOD, width=0.034):
    return part("Handle", "Cylinder", [width, length, width], color, [0, length / 2 - 0.12, 0], segments=6)


def hatchet(head):
    return [handle(),
            part("Head", "Box", [0.15, 0.085, 0.045], head, [-0.055, 0.33, 0]),
            part("Edge", "Box", [0.03, 0.11, 0.02], [min(c + 0.12, 1) for c in head], [-0.13, 0.33, 0]),
            part("Binding", "Cylinder", [0.048, 0.07, 0.048], ROPE, [0, 0.33, 0], segments=6)]


def pickaxe(head):
    return [handle(),
            part("Head", "Box", [0.26, 0.05, 0.045], head, [0, 0.34, 0]),
            part("Left Tip", "Cone", [0.045, 0.1, 0.045], head, [-0.17, 0.34, 0], [0, 0, 90], 4),
            part("Right Tip", "Cone", [0.045, 0.1, 0.045], head, [0.17, 0.34, 0], [0, 0, -90], 4),
            part("Binding", "Cylinder", [0.046, 0.07, 0.046], ROPE, [0, 0.34, 0], segments=6)]


def torch():
    return [handle(0.42, DARK_WOOD, 0.036),
            part("Wrap", "Cylinder", [0.058, 0.1, 0.058], [0.5, 0.45, 0.36], [0, 0.3, 0], segments=6),
            {"name": "Flame", "layer": LAYER, "transform": {"position": [0, 0.37, 0]},
             "components": [{"type": "ParticleSystem", "m_PlayOnAwake": True, "m_EmissionRate": 90,
                             "m_StartLifetime": 0.16, "m_StartSize": 0.05, "m_StartColor": [1, 0.6, 0.2, 1]},
                            {"type": "Light", "m_Type": "Point", "m_Color": [1, 0.62, 0.3],
                             "m_Intensity": 1.4, "m_Range": 9}]}]


def club():
    return [handle(0.34, WOOD, 0.036),
            part("Head", "Cylinder", [0.085, 0.26, 0.085], DARK_WOOD, [0, 0.3, 0], segments=6)]


def knife(blade, grip, length):
    return [part("Grip", "Cylinder", [0.032, 0.12, 0.032], grip, [0, 0, 0], segments=6),
            part("Guard", "Box", [0.06, 0.015, 0.025], GUNMETAL, [0, 0.065, 0]),
            part("Blade", "Box", [0.04, length, 0.008], blade, [0, 0.07 + length / 2, 0]),
            part("Tip", "Cone", [0.04, 0.06, 0.008], blade, [0, 0.1 + length, 0], segments=4)]


def bow(limb, grip, string):
    return [part("Grip", "Cylinder", [0.035, 0.12, 0.035], grip, [0, 0, 0], segments=6),
            part("Upper Limb", "Box", [0.024, 0.34, 0.03], limb, [0, 0.22, 0.035], [-14, 0, 0]),
            part("Lower Limb", "Box", [0.024, 0.34, 0.03], limb, [0, -0.22, 0.035], [14, 0, 0]),
            part("String", "Box", [0.004, 0.74, 0.004], string, [0, 0, 0.085])]


def revolver():
    return [part("Grip", "Box", [0.032, 0.1, 0.045], DARK_WOOD, [0, -0.02, 0], [-14, 0, 0]),
            part("Frame", "Box", [0.034, 0.05, 0.1], GUNMETAL, [0, 0.045, 0.04]),
            part("Cylinder", "Cylinder", [0.048, 0.05, 0.048], GUNMETAL, [0, 0.045, 0.06], [90, 0, 0], 6),
            part("Barrel", "Cylinder", [0.02, 0.15, 0.02], GUNMETAL, [0, 0.055, 0.16], [90, 0, 0], 6)]


def long_gun(stock, body, barrel, extras=()):
    parts = [part("Stock", "Box", [0.045, 0.08, 0.3], stock, [0, -0.01, -0.08]),
             part("Body", "Box", [0.05, 0.06, 0.22], body, [0, 0.03, 0.16]),
             part("Barrel", "Cylinder", [0.024, barrel, 0.024], GUNMETAL, [0, 0.045, 0.27 + barrel / 2], [90, 0, 0], 6)]
    return parts + list(extras)


def spear(tip):
    return [part("Shaft", "Cylinder", [0.028, 1.3, 0.028], WOOD, [0, 0.2, 0], segments=6),
            part("Tip", "Cone", [0.05, 0.14, 0.05], tip, [0, 0.92, 0], segments=4),
            part("Binding", "Cylinder", [0.036, 0.05, 0.036], ROPE, [0, 0.84, 0], segments=6)]


def plan():
    return [part("Sheet", "Box", [0.26, 0.004, 0.19], [0.86, 0.82, 0.68], [0, 0, 0]),
            part("Wall Sketch", "Box", [0.12, 0.002, 0.008], [0.25, 0.35, 0.6], [0, 0.003, 0.03]),
            part("Roof Sketch", "Box", [0.1, 0.002, 0.008], [0.25, 0.35, 0.6], [0, 0.003, -0.03], [0, 30, 0]),
            part("Pencil", "Cylinder", [0.01, 0.16, 0.01], [0.9, 0.7, 0.2], [0.1, 0.01, 0], [0, 0, 90], 6)]


def lump(color, size, extra=()):
    return [part("Piece", "Sphere", size, color, [0, 0, 0], segments=7)] + list(extra)


def berries():
    red = [0.55, 0.08, 0.2]
    return [part("Berry %d" % i, "Sphere", [0.04, 0.04, 0.04], red, p, segments=6)
            for i, p in enumerate([[0, 0, 0], [0.035, 0.01, 0.01], [-0.03, 0.015, 0.015], [0.005, 0.035, 0.005]])]


def fish(color):
    return [part("Body", "Sphere", [0.06, 0.07, 0.22], color, [0, 0, 0], segments=7),
            part("Tail", "Cone", [0.01, 0.07, 0.07], color, [0, 0, -0.13], [-90, 0, 0], 4)]


def mushroom():
    return [part("Stem", "Cylinder", [0.03, 0.07, 0.03], [0.9, 0.88, 0.8], [0, 0, 0], segments=6),
            part("Cap", "Sphere", [0.1, 0.05, 0.1], [0.6, 0.3, 0.16], [0, 0.04, 0], segments=7)]


def nuts():
    return [part("Nut %d" % i, "Sphere", [0.025, 0.035, 0.025], [0.5, 0.36, 0.2], p, segments=5)
            for i, p in enumerate([[0, 0, 0], [0.03, 0.005, 0], [-0.025, 0.01, 0.02], [0.01, 0.02, 0.03]])]


def can():
    return [part("Can", "Cylinder", [0.075, 0.1, 0.075], [0.66, 0.67, 0.68], [0, 0, 0], segments=10),
            part("Label", "Cylinder", [0.077, 0.06, 0.077], [0.7, 0.2, 0.12], [0, 0, 0], segments=10)]


def bowl(content):
    return [part("Bowl", "Cylinder", [0.13, 0.05, 0.13], DARK_WOOD, [0, 0, 0], segments=10),
            part("Stew", "Cylinder", [0.115, 0.01, 0.115], content, [0, 0.026, 0], segments=10)]


def bottle(water):
    return [part("Bottle", "Cylinder", [0.065, 0.18, 0.065], water, [0, 0, 0], segments=8),
            part("Neck", "Cylinder", [0.03, 0.04, 0.03], water, [0, 0.11, 0], segments=8),
            part("Cap", "Cylinder", [0.034, 0.02, 0.034], [0.2, 0.35, 0.7], [0, 0.14, 0], segments=8)]


def cup(tea):
    return [part("Cup", "Cylinder", [0.08, 0.09, 0.08], [0.85, 0.83, 0.78], [0, 0, 0], segments=10),
            part("Tea", "Cylinder", [0.07, 0.01, 0.07], tea, [0, 0.04, 0], segments=10)]


def herbs():
    green = [0.3, 0.55, 0.22]
    return [part("Leaf %d" % i, "Cone", [0.03, 0.14, 0.012], green, [0.02 * i - 0.02, 0.05, 0], [0, 0, 15 * (i - 1)], 4)
            for i in range(3)] + [part("Tie", "Cylinder", [0.03, 0.02, 0.03], ROPE, [0, -0.01, 0], segments=6)]


def bandage():
    return [part("Roll", "Cylinder", [0.07, 0.06, 0.07], [0.94, 0.93, 0.9], [0, 0, 0], [0, 0, 90], 10)]


def medicine():
    return [part("Box", "Box", [0.1, 0.06, 0.035], [0.95, 0.95, 0.95], [0, 0, 0]),
            part("Cross Across", "Box", [0.04, 0.012, 0.037], [0.8, 0.1, 0.1], [0, 0, 0]),
            part("Cross Up", "Box", [0.012, 0.04, 0.037], [0.8, 0.1, 0.1], [0, 0, 0])]


# item name: (pose, parts, weapon kind or None for a plain held object, may be used near objects)
MODELS = {
    "Stone Hatchet": ("tool", hatchet(STONE), "Tool", True),
    "Stone Pickaxe": ("tool", pickaxe(STONE), "Tool", True),
    "Iron Hatchet": ("tool", hatchet(IRON), "Tool", True),
    "Iron Pickaxe": ("tool", pickaxe(IRON), "Tool", True),
    "Torch": ("torch", torch(), "Melee", True),
    "Wooden Club": ("tool", club(), "Melee", True),
    "Bone Knife": ("blade", knife(BONE, LEATHER, 0.16), "Melee", True),
    "Machete": ("blade", knife(IRON, DARK_WOOD, 0.34), "Melee", True),
    "Wooden Bow": ("bow", bow(WOOD, LEATHER, [0.9, 0.88, 0.8]), "Bow", False),
    "Compound Bow": ("bow", bow(GUNMETAL, [0.15, 0.15, 0.15], [0.8, 0.8, 0.8]), "Bow", False),
    "Revolver": ("gun", revolver(), "Hitscan", False),
    "Shotgun": ("long gun", long_gun(DARK_WOOD, GUNMETAL, 0.42), "Hitscan", False),
    "Hunting Rifle": ("long gun", long_gun(WOOD, GUNMETAL, 0.5, [
        part("Scope", "Cylinder", [0.035, 0.2, 0.035], [0.12, 0.12, 0.13], [0, 0.09, 0.16], [90, 0, 0], 8)]), "Hitscan", False),
    "Assault Rifle": ("long gun", long_gun(GUNMETAL, [0.16, 0.17, 0.18], 0.3, [
        part("Magazine", "Box", [0.035, 0.12, 0.05], [0.12, 0.12, 0.12], [0, -0.05, 0.2], [-12, 0, 0])]), "Hitscan", False),
    "Wooden Spear": ("spear", spear(STONE), "Spear", False),
    "Iron Spear": ("spear", spear(IRON), "Spear", False),
    "Building Plan": ("plan", plan(), None, False),
    "Raw Meat": ("hand", lump([0.7, 0.22, 0.22], [0.14, 0.07, 0.11]), None, False),
    "Cooked Meat": ("hand", lump([0.45, 0.25, 0.12], [0.13, 0.065, 0.1]), None, False),
    "Raw Fish": ("hand", fish([0.55, 0.6, 0.66]), None, False),
    "Cooked Fish": ("hand", fish([0.7, 0.5, 0.22]), None, False),
    "Berries": ("hand", berries(), None, False),
    "Mushroom": ("hand", mushroom(), None, False),
    "Pine Nuts": ("hand", nuts(), None, False),
    "Canned Beans": ("hand", can(), None, False),
    "Meat Stew": ("hand", bowl([0.45, 0.28, 0.14]), None, False),
    "Water Bottle": ("hand", bottle([0.55, 0.75, 0.9]), None, False),
    "Dirty Water": ("hand", bottle([0.55, 0.5, 0.35]), None, False),
    "Herbal Tea": ("hand", cup([0.45, 0.55, 0.25]), None, False),
    "Herbs": ("hand", herbs(), None, False),
    "Bandage": ("hand", bandage(), None, False),
    "Medicine": ("hand", medicine(), None, False),
}


# How each gun fires: its mode and pause, its rays and their spread, range and impact. The muzzle
# (the tracer's start) is in the model's space.
GUNS = {
    "Revolver": {"m_FireMode": "SemiAuto", "m_FireDuration": 0.45, "m_MaxDistance": 100,
                 "m_NormalSpread": 1.2, "m_AimSpread": 0.3, "m_RayImpact": {"m_MaxDamage": 35, "m_MaxImpulse": 20},
                 "m_TracerOffset": [0, 0.04, 0.2]},
    "Shotgun": {"m_FireMode": "SemiAuto", "m_FireDuration": 0.9, "m_MaxDistance": 40, "m_RayCount": 8,
                "m_NormalSpread": 4, "m_AimSpread": 3, "m_RayImpact": {"m_MaxDamage": 12, "m_MaxImpulse": 6},
                "m_TracerOffset": [0, 0.045, 0.6], "m_RecoilBack": 0.07, "m_RecoilRise": 8},
    "Hunting Rifle": {"m_FireMode": "SemiAuto", "m_FireDuration": 1.1, "m_MaxDistance": 250,
                      "m_NormalSpread": 0.6, "m_AimSpread": 0.05, "m_RayImpact": {"m_MaxDamage": 70, "m_MaxImpulse": 30},
                      "m_TracerOffset": [0, 0.045, 0.7], "m_RecoilBack": 0.06, "m_RecoilRise": 6},
    "Assault Rifle": {"m_FireMode": "FullAuto", "m_RoundsPerMinute": 450, "m_MaxDistance": 150,
                      "m_NormalSpread": 1.5, "m_AimSpread": 0.5, "m_RayImpact": {"m_MaxDamage": 18, "m_MaxImpulse": 10},
                      "m_TracerOffset": [0, 0.045, 0.6], "m_RecoilBack": 0.025, "m_RecoilRise": 2.5},
}


def muzzle_flash(name):
    flash = {"name": "Muzzle Flash", "layer": LAYER, "transform": {"position": GUNS[name]["m_TracerOffset"]},
             "components": [{"type": "ParticleSystem", "m_Loop": False, "m_EmissionRate": 600,
                             "m_StartLifetime": 0.06, "m_StartSize": 0.07, "m_StartColor": [1, 0.78, 0.35, 1]}]}
    return flash


def gun(name):
    component = {"type": "FPHitscan", "m_ObjectName": name, "m_UseWhileNearObjects": False,
                 "m_Tracer": "Weapons/Tracer", "m_ShellPrefab": "Weapons/Shell",
                 "m_MuzzleFlash": {"ref": "/FP Camera/Hands/%s/Muzzle Flash" % name, "component": "ParticleSystem"},
                 "m_ShellSpawnOffset": [0.04, 0.05, 0.1],
                 "m_FireAudio": {"m_Sounds": ["Audio/Weapons/Gunshot"]}}
    component.update(GUNS[name])
    return component


# The blows of melee weapons and tools: purposes (tools only), damage, pause between swings,
# gathering efficiency. Reach is the same for all: a trunk or a rock within arm's length of the
# view, further than the bare default so a player standing against a tree can strike it.
MELEE_REACH = 1.2
MELEE = {
    "Stone Hatchet": (["CutWood"], 15, 0.85, 0.5),
    "Stone Pickaxe": (["BreakRocks"], 15, 0.85, 0.5),
    "Iron Hatchet": (["CutWood"], 25, 0.75, 1.0),
    "Iron Pickaxe": (["BreakRocks"], 25, 0.75, 1.0),
    "Torch": (None, 8, 0.85, None),
    "Wooden Club": (None, 20, 0.95, None),
    "Bone Knife": (None, 12, 0.5, None),
    "Machete": (None, 25, 0.7, None),
}


def melee(name, kind, near):
    purposes, damage, pause, efficiency = MELEE[name]
    component = {"type": "FPTool" if kind == "Tool" else "FPMelee", "m_ObjectName": name,
                 "m_UseWhileNearObjects": near, "m_MaxReach": MELEE_REACH,
                 "m_TimeBetweenAttacks": pause, "m_DamagePerHit": damage, "m_ImpactForce": 15,
                 "m_SoundType": "Chop" if kind == "Tool" else "Hit",
                 "m_AttackAudio": {"m_Sounds": ["Audio/Weapons/Swing"]}}
    if kind == "Tool":
        component.update({"m_ToolPurposes": purposes, "m_Efficiency": efficiency,
                          "m_DamagePerHit_tool": damage, "m_ImpactForce_tool": 15})
    return [component, {"type": "FPMeleeEventHandler"}, {"type": "AudioSource", "m_SpatialBlend": 0}]


PROJECTILE_MASK = ~((1 << 2) | (1 << 8) | (1 << LAYER))  # past "Ignore Raycast", the player and the held models
MODEL_PATH = "/FP Camera/Hands/"


def bow_component(name):
    # The arrow leaves from the centre line a little below the eye; the string comes back to the cheek.
    return {"type": "FPBow", "m_ObjectName": name, "m_UseWhileNearObjects": False,
            "m_Mask": PROJECTILE_MASK, "m_MaxDistance": 50, "m_MinTimeBetweenShots": 1,
            "m_ArrowPrefab": "Weapons/Arrow", "m_AudioSource": {"ref": MODEL_PATH + name, "component": "AudioSource"}, "m_SpawnOffset": [0.1, 0.0, 0.0],
            "m_DrawPose": {"m_Part": {"ref": MODEL_PATH + name + "/String"},
                           "m_DrawnOffset": [0, 0, 0.2], "m_DrawSeconds": 0.4}}


def spear_component(name):
    # Raised back over the shoulder while aiming; thrown from there.
    return {"type": "FPSpear", "m_ObjectName": name, "m_UseWhileNearObjects": False,
            "m_Mask": PROJECTILE_MASK, "m_MaxDistance": 50, "m_MinTimeBetweenThrows": 1.5,
            "m_SpearPrefab": "Weapons/Spear", "m_AudioSource": {"ref": MODEL_PATH + name, "component": "AudioSource"}, "m_SpawnOffset": [-0.3, 0.3, 0.2], "m_SpawnDelay": 0.3,
            "m_DrawPose": {"m_Part": {"ref": MODEL_PATH + name},
                           "m_DrawnOffset": [0, 0.08, -0.18], "m_DrawSeconds": 0.3}}


LAUNCHERS = {"Bow": bow_component, "Spear": spear_component}


def model(name, pose, parts, kind, near):
    position, euler = POSES[pose]
    if kind is None:
        component = {"type": "FPObject", "m_ObjectName": name}
    elif kind == "Hitscan":
        component = gun(name)
    elif kind in ("Tool", "Melee"):
        components = melee(name, kind, near)
        return {"name": name, "layer": LAYER, "active": False,
                "transform": {"position": position, "euler": euler},
                "components": components, "children": parts}
    elif kind in LAUNCHERS:
        component = LAUNCHERS[kind](name)
    else:
        component = {"type": "FPWeaponBase", "m_ObjectName": name, "m_Kind": kind, "m_UseWhileNearObjects": near}
    components = [component]
    if kind == "Hitscan" or kind in LAUNCHERS:
        components.append({"type": "AudioSource", "m_SpatialBlend": 0})
    if kind == "Hitscan":
        parts = parts + [muzzle_flash(name)]
    return {"name": name, "layer": LAYER, "active": False,
            "transform": {"position": position, "euler": euler},
            "components": components, "children": parts}


def view():
    return {"name": "FP Camera", "layer": LAYER,
            "components": [{"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.02, "farClipPlane": 5,
                            "clearFlags": "Depth", "cullingMask": 1 << LAYER, "depth": 1}],
            "children": [{"name": "Hands", "layer": LAYER, "components": [{"type": "FPMotion"}],
                          "children": [model(name, *entry) for name, entry in MODELS.items()]}]}


def main():
    with open(OUT, "w", encoding="utf-8") as out:
        json.dump(view(), out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
