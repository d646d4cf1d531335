#!/usr/bin/env python3
"""Writes the creatures' content: the cannibal template, its goal and action assets, its sounds.

    tools/make_creatures.py      rewrites content/templates/Creatures/Cannibal*.json,
                                 content/assets/AI/*.json and content/assets/Audio/Creatures/*.json,
                                 and the creature groups of content/scenes/snow.json

The figure is a handful of low-poly shapes hung on pivots (hips, shoulders, trunk) that the
creature's CreatureBody poses from its animator. Three hit boxes take the blows: the head
(twice the damage), the body with the arms, and the legs (half).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
PLAYER_LAYER = 8
CREATURE_LAYER = 9
SKIN = [0.55, 0.38, 0.3]
CLOTH = [0.32, 0.24, 0.16]
PAINT = [0.62, 0.12, 0.1]


def write(path, data):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1, ensure_ascii=False)
        out.write("\n")


def part(name, shape, size, color, position, multiplier, collider):
    """A shape that is seen and struck: mesh, collider and hit box on one object."""
    return {"name": name, "layer": CREATURE_LAYER, "transform": {"position": position},
            "components": [{"type": "MeshFilter", "m_Shape": shape, "m_Size": size, "m_Segments": 6},
                           {"type": "MeshRenderer", "m_Color": color},
                           collider,
                           {"type": "HitBox", "m_DamageMultiplier": multiplier, "NoRig": True}]}


def box(name, size, color, position, multiplier):
    return part(name, "Box", size, color, position, multiplier, {"type": "BoxCollider", "m_Size": size})


def shape(name, kind, size, color, position):
    """A shape that is only seen: the physics follows every struck shape each frame, so the
    swinging limbs and the trimmings carry none."""
    return {"name": name, "layer": CREATURE_LAYER, "transform": {"position": position},
            "components": [{"type": "MeshFilter", "m_Shape": kind, "m_Size": size, "m_Segments": 6},
                           {"type": "MeshRenderer", "m_Color": color}]}


def hit_box(name, size, position, multiplier):
    """A struck volume with nothing to draw."""
    return {"name": name, "layer": CREATURE_LAYER, "transform": {"position": position},
            "components": [{"type": "BoxCollider", "m_Size": size},
                           {"type": "HitBox", "m_DamageMultiplier": multiplier, "NoRig": True}]}


def pivot(name, position, children):
    return {"name": name, "layer": CREATURE_LAYER, "transform": {"position": position}, "children": children}


def sounds(names):
    return {"m_Sounds": ["Audio/Creatures/" + n for n in names], "m_VolumeRange": [0.85, 1], "m_PitchRange": [0.9, 1.1]}


ANIMATOR = {"type": "Animator", "m_Controller": {
    "m_Parameters": [{"m_Name": "Walk", "m_Type": "Bool"}, {"m_Name": "Run", "m_Type": "Bool"},
                     {"m_Name": "Eat", "m_Type": "Bool"}, {"m_Name": "Dead", "m_Type": "Bool"},
                     {"m_Name": "Attack", "m_Type": "Trigger"}, {"m_Name": "Get Hit", "m_Type": "Trigger"}],
    "m_Clips": [{"m_Name": "Idle", "m_Length": 2, "m_Loop": True},
                # The blow lands as the arm comes down; the grunt goes with the wind-up.
                {"m_Name": "Attack", "m_Length": 0.8, "m_Events": [
                    {"m_Time": 0.1, "m_FunctionName": "PlayAttackSounds"},
                    {"m_Time": 0.45, "m_FunctionName": "OnAnimationDamage"}]},
                {"m_Name": "Death", "m_Length": 1},
                {"m_Name": "Still", "m_Length": 1, "m_Loop": True},
                {"m_Name": "Flinch", "m_Length": 0.4}],
    "m_Layers": [
        {"m_Name": "Base Layer", "m_DefaultClip": "Idle", "m_Transitions": [
            {"m_To": "Death", "m_Duration": 0.1, "m_Conditions": [{"m_Parameter": "Dead", "m_Mode": "If"}]},
            {"m_To": "Attack", "m_Duration": 0.05, "m_Conditions": [{"m_Parameter": "Attack", "m_Mode": "If"}]},
            {"m_From": "Attack", "m_To": "Idle", "m_Duration": 0.1, "m_HasExitTime": True, "m_ExitTime": 1}]},
        {"m_Name": "Flinch", "m_DefaultClip": "Still", "m_DefaultWeight": 0, "m_Transitions": [
            {"m_To": "Flinch", "m_CanTransitionToSelf": True,
             "m_Conditions": [{"m_Parameter": "Get Hit", "m_Mode": "If"}]},
            {"m_From": "Flinch", "m_To": "Still", "m_HasExitTime": True, "m_ExitTime": 1}]}]}}


def item(name, count):
    return {"m_Random": False, "m_CustomName": name, "m_StackSize": count}


# What a body holds: meat, a bone, cloth and one random item of the database.
BODY_LOOT = [item("Raw Meat", 2), item("Bone", 1), item("Cloth", 1),
             {"m_Random": True, "m_CustomName": "", "m_StackSize": 1}]
# A snow body: meat, a bone, fur for clothes, one random item and pathogen samples.
SNOW_PATHOGENS = 12
SNOW_BODY_LOOT = [item("Raw Meat", 2), item("Bone", 1), item("Fur", 2),
                  {"m_Random": True, "m_CustomName": "", "m_StackSize": 1}, item("Pathogen", SNOW_PATHOGENS)]


def cannibal(name="Cannibal", loot=BODY_LOOT, corpse_time=30, hit_damage=25):
    body = part("Body", "Box", [0.5, 0.7, 0.28], CLOTH, [0, 0.35, 0], 1,
                {"type": "BoxCollider", "m_Size": [0.84, 0.7, 0.3]})
    body["components"].append({"type": "LootObject", "m_Capacity": len(loot), "m_InitialItems": loot})
    head = part("Head", "Sphere", [0.34, 0.36, 0.34], SKIN, [0, 0.88, 0], 2,
                {"type": "SphereCollider", "m_Radius": 0.18})
    trunk = pivot("Trunk", [0, 0.95, 0], [
        # The body's box takes the arms hanging beside it too.
        body,
        shape("Paint", "Box", [0.52, 0.08, 0.3], PAINT, [0, 0.55, 0]),
        head,
        pivot("Left Arm", [-0.33, 0.65, 0], [shape("Left Arm Shape", "Box", [0.15, 0.68, 0.15], SKIN, [0, -0.33, 0])]),
        pivot("Right Arm", [0.33, 0.65, 0], [
            shape("Right Arm Shape", "Box", [0.15, 0.68, 0.15], SKIN, [0, -0.33, 0]),
            {"name": "Club", "transform": {"position": [0, -0.72, 0.12], "euler": [80, 0, 0]},
             "components": [{"type": "MeshFilter", "m_Shape": "Cylinder", "m_Size": [0.09, 0.6, 0.09], "m_Segments": 5},
                            {"type": "MeshRenderer", "m_Color": [0.3, 0.2, 0.12]}]}])])
    figure = pivot("Figure", [0, 0, 0], [
        pivot("Left Leg", [-0.13, 0.95, 0], [shape("Left Leg Shape", "Box", [0.2, 0.92, 0.2], CLOTH, [0, -0.47, 0])]),
        pivot("Right Leg", [0.13, 0.95, 0], [shape("Right Leg Shape", "Box", [0.2, 0.92, 0.2], CLOTH, [0, -0.47, 0])]),
        # Both legs in one volume that stays put while they swing.
        hit_box("Legs", [0.48, 0.92, 0.3], [0, 0.47, 0], 0.5),
        trunk])
    root = "/" + name
    return {"name": name, "tag": "Creature", "layer": CREATURE_LAYER, "components": [
        {"type": "AIEventHandler"},
        {"type": "EntityVitals", "m_HurtAudio": sounds(["Hurt 1", "Hurt 2"])},
        {"type": "Rigidbody", "m_IsKinematic": True, "m_UseGravity": False},
        {"type": "NavMeshAgent", "m_Speed": 4.5, "m_AngularSpeed": 360, "m_Acceleration": 12,
         "m_StoppingDistance": 1.2, "m_Radius": 0.4, "m_Height": 1.8,
         # A pack closing on one player: medium care in passing each other is enough.
         "m_ObstacleAvoidanceType": "MedQualityObstacleAvoidance"},
        {"type": "AudioSource"},
        ANIMATOR,
        {"type": "AIBrain", "m_AvailableActions": ["AI/Attack", "AI/Chase"], "m_AvailableGoals": ["AI/Kill Player"],
         "m_Fallback": "AI/Patrol", "m_MinGoalPriorityCheckInterval": 0.5},
        {"type": "AISettings",
         "m_Movement": {"m_WalkSpeed": 1.5, "m_RunSpeed": 4.5},
         "m_Detection": {"m_TargetSearchDelay": 0.25, "m_Eyes": {"ref": root + "/Figure/Trunk/Head", "component": "Transform"},
                         "m_ViewAngle": 120, "m_ViewRadius": 16, "m_HearRange": 50,
                         "m_SpotMask": 1 << PLAYER_LAYER, "m_ObstacleMask": 1},
         "m_HitDamage": hit_damage, "m_MaxAttackDistance": 2,
         "m_AudioSource": {"ref": root, "component": "AudioSource"},
         "m_AttackSounds": sounds(["Grunt 1", "Grunt 2"])},
        {"type": "AIAnimator", "m_Animator": {"ref": root, "component": "Animator"}},
        # A searched body lies a while: the snow's carry samples worth coming back for.
        {"type": "CreatureDeath", "m_CorpseTime": corpse_time},
        {"type": "CreatureBody",
         "m_Figure": {"ref": root + "/Figure", "component": "Transform"},
         "m_Trunk": {"ref": root + "/Figure/Trunk", "component": "Transform"},
         "m_LeftLeg": {"ref": root + "/Figure/Left Leg", "component": "Transform"},
         "m_RightLeg": {"ref": root + "/Figure/Right Leg", "component": "Transform"},
         "m_LeftArm": {"ref": root + "/Figure/Trunk/Left Arm", "component": "Transform"},
         "m_RightArm": {"ref": root + "/Figure/Trunk/Right Arm", "component": "Transform"}},
        # The body opens as a loot container once the creature is dead.
        {"type": "LootOnDeath", "m_LootContainer": {"ref": root + "/Figure/Trunk/Body", "component": "LootObject"}}],
        "children": [figure]}


# The levels' groups: (name, position, mode, most members, radius, seconds between top-ups).
# The snow is harder than the forest, whose groups tools/make_forest.py lays out with the rest
# of its map.
GROUPS = {
    # The snow's, in the world: its map stands moved by (-12, -82) (tools/make_snow_level.py).
    "snow": [("Pass", [0, 2, -37], "AtNight", 4, 10, 30),
             ("Hollow", [48, 2, -142], "AtNight", 3, 10, 40),
             ("Camp", [-54, 2, -142], "AllDay", 2, 8, 60)],
}


def place_groups():
    """Puts the groups into the level scenes, before their world save, replacing earlier ones."""
    for scene, groups in GROUPS.items():
        path = os.path.join(CONTENT, "scenes", scene + ".json")
        with open(path) as source:
            data = json.load(source)
        objects = [o for o in data["objects"] if not o["name"].startswith("Creature Group ")]
        at = next((i for i, o in enumerate(objects) if o["name"] == "World Save"), len(objects))
        prefab = "Creatures/Cannibal Snow" if scene == "snow" else "Creatures/Cannibal"
        made = [{"name": "Creature Group " + name, "transform": {"position": position},
                 "components": [{"type": "AIGroup", "m_Prefabs": [prefab], "m_GroupRadius": radius,
                                 "m_MaxCount": count, "m_SpawnMode": mode, "m_SpawnInterval": interval}]}
                for name, position, mode, count, radius, interval in groups]
        data["objects"] = objects[:at] + made + objects[at:]
        with open(path, "w") as out:
            out.write(json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def main():
    place_groups()
    write("templates/Creatures/Cannibal.json", cannibal())
    # The snow's cannibals strike harder and carry fur and the pathogen samples its task asks
    # for: the nine of one night's three groups hold the 108.
    write("templates/Creatures/Cannibal Snow.json", cannibal(
        "Cannibal Snow", SNOW_BODY_LOOT, corpse_time=180, hit_damage=30))
    write("assets/AI/Kill Player.json", {"type": "KillPlayer", "m_PriorityRange": [0, 20]})
    write("assets/AI/Avoid Player.json", {"type": "AvoidPlayer", "m_PriorityRange": [0, 30]})
    write("assets/AI/Satisfy Hunger.json", {"type": "SatisfyHunger", "m_PriorityRange": [0, 15]})
    write("assets/AI/Chase.json", {"type": "Chase", "m_InitialScreamAudio": sounds(["Scream 1", "Scream 2"]),
                                   "m_ScreamingAudio": sounds(["Scream 1", "Scream 2"]), "m_ScreamInterval": [0.7, 1.2]})
    write("assets/AI/Attack.json", {"type": "Attack", "m_MinAttackDistance": 1.5, "m_AttackInterval": 0.8})
    write("assets/AI/Patrol.json", {"type": "Patrol", "m_IsUrgent": False, "m_PointSequence": "Random",
                                    "m_PointAmount": 4, "m_PointMaxRadius": 12, "m_WaitTime": [8, 15],
                                    "m_Audio": sounds(["Mutter 1", "Mutter 2"]), "m_AudioPlayInterval": 6})
    write("assets/AI/Flee.json", {"type": "Flee", "m_MinFleeDistance": 3, "m_ScreamInterval": 3,
                                  "m_ScreamAudio": sounds(["Scream 1", "Scream 2"])})
    write("assets/AI/Find Food.json", {"type": "FindFood", "m_UsePredefinedPoints": True, "m_PointTag": "Food"})
    write("assets/AI/Eat.json", {"type": "Eat", "m_EatTime": 6})
    for name, length in [("Scream 1", 1.1), ("Scream 2", 0.9), ("Grunt 1", 0.4), ("Grunt 2", 0.35),
                         ("Mutter 1", 1.4), ("Mutter 2", 1.2), ("Hurt 1", 0.5), ("Hurt 2", 0.6)]:
        # tools/make_sounds.py points an existing clip at its sound file: keep that.
        if not os.path.exists(os.path.join(CONTENT, "assets/Audio/Creatures/%s.json" % name)):
            write("assets/Audio/Creatures/%s.json" % name, {"type": "AudioClip", "m_Length": length, "m_File": ""})


if __name__ == "__main__":
    main()
