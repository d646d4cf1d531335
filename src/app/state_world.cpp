// The state section "world": the felled trees, the mined identifiers, the gene boxes shown and
// the dropped items lying about.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "building/building_holder.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "world/item_pickup.h"
#include "world/mainline_sys.h"
#include "world/mineable_object.h"
#include "world/tree_manager.h"

namespace app {
namespace {

// Each part finds its own source in the world. When a source is missing its key is still written,
// with an empty list, so an empty list can mean either no such manager or nothing to report.
void WriteWorld(hearth::World& world, nlohmann::json& section) {
  auto* inventory = static_cast<Emberwild::InventoryController*>(
      world.FindObjectOfType(Emberwild::InventoryController::StaticType(), true));
  // Both branches must have one type, hence the empty vector; it is written as [] and not as null.
  section["felledTrees"] = inventory != nullptr ? inventory->m_detroyTrees : std::vector<int>();
  section["minedIds"] = inventory != nullptr ? inventory->destroyStones : std::vector<int>();

  // One flag for each slot of GeneBox, in order. An empty slot gives false and is not skipped, so
  // place n in the list remains slot n: shown, empty, hidden becomes true, false, false.
  nlohmann::json boxes = nlohmann::json::array();
  if (auto* genes = static_cast<Emberwild::MainlineSys*>(
          world.FindObjectOfType(Emberwild::MainlineSys::StaticType(), true)))
    for (const hearth::Ref<hearth::GameObject>& box : genes->GeneBox) boxes.push_back(box && box->ActiveSelf());
  section["geneBoxesShown"] = boxes;

  // A tree is listed by its m_TreeIndex when its slot is filled, it is not destroyed, and it
  // really is a MineableTree. The cast is needed because m_Trees holds the base type, which is not
  // used here for the index.
  nlohmann::json trees = nlohmann::json::array();
  if (auto* manager = static_cast<Emberwild::TreeManager*>(
          world.FindObjectOfType(Emberwild::TreeManager::StaticType(), true)))
    for (const hearth::Ref<Emberwild::MineableObject>& tree : manager->m_Trees)
      if (tree && !tree->IsDestroyed())
        if (auto* choppable = dynamic_cast<const Emberwild::MineableTree*>(tree.Get()))
          trees.push_back(choppable->m_TreeIndex);
  section["standingTrees"] = trees;

  nlohmann::json mineables = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(Emberwild::MineableObject::StaticType(), true)) {
    const auto* mineable = static_cast<Emberwild::MineableObject*>(component);
    // Trees are mineable objects too and would turn up in this search, so they are left out here
    // and reported in "standingTrees". Objects already marked destroyed can still be found and are
    // skipped as well.
    if (mineable->IsDestroyed() || dynamic_cast<const Emberwild::MineableTree*>(mineable) != nullptr) continue;
    const hearth::GameObject& object = mineable->GetGameObject();
    // Either the path or the id can be handed to the destroy command, which compares a number with
    // this same GetInstanceID. The id helps when several objects share a path.
    mineables.push_back({{"path", object.Path()}, {"id", object.GetInstanceID()}, {"health", mineable->Health()}});
  }
  section["mineables"] = mineables;
  // Only the number of holders is written, not a list.
  section["buildings"] = world.FindObjectsOfType(Emberwild::Building::BuildingHolder::StaticType(), true).size();

  nlohmann::json dropped = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(Emberwild::ItemPickup::StaticType(), false)) {
    const auto* pickup = static_cast<Emberwild::ItemPickup*>(component);
    // Pick-ups that were not dropped are left out. The ItemToAdd test must come before the entry
    // is built, since the name and the count are both read through it.
    if (!pickup->Dropped() || !pickup->ItemToAdd) continue;
    const hearth::Vector3 place = pickup->GetTransform().Position();
    dropped.push_back({{"path", pickup->GetGameObject().Path()},
                       {"object", pickup->GetGameObject().Name()},
                       {"item", pickup->ItemToAdd->Name()},
                       {"count", pickup->ItemToAdd->CurrentInStack()},
                       {"position", {place.x, place.y, place.z}}});
  }
  section["dropped"] = dropped;
}

const StateSection s_World("world", WriteWorld);

}  // namespace
}  // namespace app
