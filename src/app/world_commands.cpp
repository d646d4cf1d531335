// destroy, fell-tree and pickup: the world's mineable objects, terrain trees and pick-ups.
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "world/item_pickup.h"
#include "world/mineable_object.h"
#include "world/tree_manager.h"

namespace app {
namespace {

using Emberwild::ItemPickup;
using Emberwild::MineableObject;
using Emberwild::TreeManager;

// Text that reads as a whole number is taken as an instance id and nothing else: if no object has
// that id the result is null, with no second try as a path. An object whose path is just "12" is
// therefore reached by its id.
MineableObject* FindMineable(hearth::World& world, const std::string& pathOrId) {
  int id = 0;
  // Receives ReadInt's message and is dropped, because failing to read a number here only means
  // that the text is a path.
  std::string notAnId;
  if (ReadInt(pathOrId, id, notAnId)) {
    for (hearth::Component* component : world.FindObjectsOfType(MineableObject::StaticType(), true)) {
      auto* mineable = static_cast<MineableObject*>(component);
      if (mineable->GetGameObject().GetInstanceID() == id) return mineable;
    }
    return nullptr;
  }
  hearth::GameObject* object = world.FindIncludingInactive(pathOrId);
  // A missing object and an object without a MineableObject both give null, so the caller has one
  // error for the two.
  return object != nullptr ? object->GetComponent<MineableObject>() : nullptr;
}

// destroy OBJECTPATH|ID: the object's MineableObject is destroyed as a last blow would.
bool Destroy(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: destroy OBJECTPATH|ID";
    return false;
  }
  if (!ReadName(args[0], error)) return false;
  MineableObject* mineable = FindMineable(world, args[0]);
  if (mineable == nullptr) {
    error = "no mineable object '" + args[0] + "'";
    return false;
  }
  // A destroyed object can still be found, so it is refused here; otherwise a repeated command
  // would run DestroyObject on it again.
  if (mineable->IsDestroyed()) {
    error = "'" + args[0] + "' is already destroyed";
    return false;
  }
  mineable->DestroyObject();
  // Carries out the pending destruction within the command, so that what was removed does not
  // linger until a later frame.
  world.FlushDestroyed();
  return true;
}

// fell-tree INDEX: the terrain tree's choppable object is destroyed.
bool FellTree(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  int index = 0;
  if (args.size() != 1) {
    error = "usage: fell-tree INDEX";
    return false;
  }
  // The number is read before the manager is looked up, so a malformed index is reported as such
  // even in a scene without a TreeManager.
  if (!ReadInt(args[0], index, error)) return false;
  auto* manager = static_cast<TreeManager*>(world.FindObjectOfType(TreeManager::StaticType(), true));
  if (manager == nullptr) {
    error = "the scene has no TreeManager";
    return false;
  }
  // The manager decides whether the index names a standing tree. On refusal the command ends
  // before the flush, as nothing was felled.
  if (!manager->FellTree(index)) {
    error = "tree " + args[0] + " has no standing tree object";
    return false;
  }
  world.FlushDestroyed();
  return true;
}

// pickup OBJECTPATH: the player interacts with the pick-up.
bool Pickup(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: pickup OBJECTPATH";
    return false;
  }
  if (!ReadName(args[0], error)) return false;
  hearth::GameObject* object = world.Find(args[0]);
  // Only active objects are searched, unlike in destroy. An object that exists but has no
  // ItemPickup gets the same error as a missing one.
  ItemPickup* pickup = object != nullptr ? object->GetComponent<ItemPickup>() : nullptr;
  if (pickup == nullptr) {
    error = "no active pick-up '" + args[0] + "'";
    return false;
  }
  // Success means that the interaction was run, not that an item was taken: no outcome is checked
  // here.
  pickup->Interact();
  world.FlushDestroyed();
  return true;
}

const CommandEntry s_Destroy("destroy", Destroy);
const CommandEntry s_FellTree("fell-tree", FellTree);
const CommandEntry s_Pickup("pickup", Pickup);

}  // namespace
}  // namespace app
