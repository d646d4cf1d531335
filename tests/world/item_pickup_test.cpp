/*
 * Checks what happens to items lying in the world when the player interacts with them: what
 * reaches the bag, what stays behind and what is remembered. The fixture adds its own objects to
 * the camp scene file and loads it, and a later Visit loads the same file against the same
 * preferences, which is how saved state shows up. Tests act through Take, which also flushes
 * destroyed objects, so a null from Get means the pick-up is gone. A hidden pick-up is still
 * found, which keeps hidden and destroyed apart.
 */
#include "world/item_pickup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/preferences.h"
#include "inventory/inventory_scene.h"
#include "items/savable_item.h"
#include "storage/pref_arrays.h"
#include "world/mainline_sys.h"

namespace {

using Json = nlohmann::json;

// Builds one scene object with a single ItemPickup component. Json::array is spelled out because
// nested braces alone could be read as an object instead of a one-element list.
Json Pickup(const std::string& name, const std::string& item, int amount, bool geneBox, const std::string& method) {
  return {{"name", name},
          {"components", Json::array({{{"type", "ItemPickup"},
                                       {"m_DefaultItem", item},
                                       {"m_DefaultAmount", amount},
                                       {"IsGenbox", geneBox},
                                       {"m_PickupMethod", method}}})}};
}

// The inventory test level with the world's pick-ups and the gene-box flags added.
class PickupScene : public inventory_test::InventoryScene {
 public:
  // The base has already loaded the camp once by now. The file is extended and written back first,
  // and only then loaded again, or the added objects would be absent from the world.
  PickupScene() {
    const std::string file = content.Root() + "/scenes/camp.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    Json scene = Json::parse(text.str());
    scene["objects"].push_back(Pickup("Gene Box 0", "Gene Box", 1, true, "OnInteract"));
    scene["objects"].push_back(Pickup("Gene Box 1", "Gene Box", 1, true, "OnInteract"));
    scene["objects"].push_back(Pickup("Stones", "Stone", 5, false, "OnInteract"));
    scene["objects"].push_back(Pickup("Puddle", "Stone", 5, false, "WalkOver"));
    Json river = Pickup("River", "Wood", 1, false, "OnInteract");
    // Set before the push_back below, which stores a copy of river.
    river["components"][0]["Isriver"] = true;
    scene["objects"].push_back(river);
    // The order of these references fixes the index of each box in the saved flags: Gene Box 0 is
    // element 0.
    scene["objects"].push_back(
        {{"name", "Genes"},
         {"components", Json::array({{{"type", "MainlineSys"},
                                      {"GeneBox", Json::array({{{"ref", "/Gene Box 0"}}, {{"ref", "/Gene Box 1"}}})}}})}});
    content.Write("scenes/camp.json", scene.dump());
    Visit();
  }

  // Replaces the loaded scene, so pointers fetched earlier must not be used afterwards. A failed
  // load reports each content error and returns without stepping the world.
  void Visit() {
    if (!world->LoadSceneNow("camp")) {
      for (const hearth::ContentError& error : world->LastContentErrors()) ADD_FAILURE() << error.ToString();
      return;
    }
    world->Step(1.0 / 60);
  }

  Emberwild::ItemPickup* Get(const std::string& name) const {
    hearth::GameObject* object = world->FindIncludingInactive(name);
    return object != nullptr ? object->GetComponent<Emberwild::ItemPickup>() : nullptr;
  }

  // The assertion returns from this helper only; the calling test carries on after a failure.
  void Take(const std::string& name) const {
    Emberwild::ItemPickup* pickup = Get(name);
    ASSERT_NE(pickup, nullptr) << name;
    pickup->Interact();
    // Without the flush, a pick-up destroyed by the interaction could still be found by the next
    // Get.
    world->FlushDestroyed();
  }

  // Found again after each visit: the base's pointers are those of its first load.
  Emberwild::InventoryController& Inv() const {
    return *static_cast<Emberwild::InventoryController*>(
        world->FindObjectOfType(Emberwild::InventoryController::StaticType(), true));
  }
  int Count(const std::string& item) const { return Inv().GetItemCount(item); }
};

TEST(ItemPickup, AStackGoesIntoTheInventoryAndThePickupIsGone) {
  PickupScene scene;
  ASSERT_NE(scene.Get("Stones"), nullptr);
  ASSERT_NE(scene.Get("Stones")->ItemToAdd, nullptr);
  scene.Take("Stones");
  EXPECT_EQ(scene.Count("Stone"), 5);
  EXPECT_EQ(scene.Get("Stones"), nullptr);
}

TEST(ItemPickup, WhatDoesNotFitStaysInTheWorld) {
  PickupScene scene;
  // Fills each bag slot with a full stack of another item, leaving Stone neither an empty slot nor
  // a stack to join.
  for (const auto& holder : scene.Inv().m_InventoryCollection) scene.Put(*holder, "Wood", 10);
  scene.Take("Stones");
  ASSERT_NE(scene.Get("Stones"), nullptr);
  EXPECT_TRUE(scene.Get("Stones")->GetGameObject().ActiveSelf());
  EXPECT_EQ(scene.Get("Stones")->ItemToAdd->CurrentInStack(), 5);

  // Room for three: they are taken, the other two wait.
  scene.Inv().m_InventoryCollection[0]->SetItem(nullptr);
  // A stack holds 10, so 7 leaves room for 3 of the 5 stones: the bag ends at 10 and the pick-up
  // keeps 2.
  scene.Put(*scene.Inv().m_InventoryCollection[0], "Stone", 7);
  scene.Take("Stones");
  EXPECT_EQ(scene.Count("Stone"), 10);
  ASSERT_NE(scene.Get("Stones"), nullptr);
  EXPECT_EQ(scene.Get("Stones")->ItemToAdd->CurrentInStack(), 2);
}

TEST(ItemPickup, AWalkOverPickupNeverReacts) {
  PickupScene scene;
  scene.Take("Puddle");
  EXPECT_EQ(scene.Count("Stone"), 0);
  EXPECT_NE(scene.Get("Puddle"), nullptr);
}

TEST(ItemPickup, ARiverGivesOnEveryInteractionAndStays) {
  PickupScene scene;
  scene.Take("River");
  scene.Take("River");
  scene.Take("River");
  // Three interactions at one Wood each; the river's own stack is not used up.
  EXPECT_EQ(scene.Count("Wood"), 3);
  ASSERT_NE(scene.Get("River"), nullptr);
  EXPECT_TRUE(scene.Get("River")->GetGameObject().ActiveSelf());
}

TEST(ItemPickup, ADroppedItemIsTheOneGiven) {
  PickupScene scene;
  auto item = std::make_shared<Emberwild::SavableItem>(scene.Item("Wood"), 4);
  // Replaces the five Stone the scene file gave this pick-up, so the count of zero Stone below
  // shows that the default is not handed out as well.
  scene.Get("Stones")->ReceiveDroppedItem(item);
  scene.Take("Stones");
  EXPECT_EQ(scene.Count("Wood"), 4);
  EXPECT_EQ(scene.Count("Stone"), 0);
}

TEST(ItemPickup, AGeneBoxIsSavedHiddenAndStaysHiddenOnTheNextVisit) {
  PickupScene scene;
  scene.Take("Gene Box 0");
  EXPECT_EQ(scene.Count("Gene Box"), 1);
  ASSERT_NE(scene.Get("Gene Box 0"), nullptr);
  EXPECT_FALSE(scene.Get("Gene Box 0")->GetGameObject().ActiveSelf());
  // True means still shown. Only box 0 was taken, so its flag is false and box 1 keeps true.
  EXPECT_EQ(Emberwild::PrefArrays::GetBoolArray("CampGeneBox", scene.world->Prefs()), (std::vector<bool>{false, true}));
  // The bag save and the building save ran.
  EXPECT_EQ(Emberwild::PrefArrays::GetStringArray("CampinventoryItme", scene.world->Prefs()),
            std::vector<std::string>{"Gene Box"});
  // Only the key's presence is checked, as a sign that the save ran.
  EXPECT_TRUE(scene.world->Prefs().HasKey("CampbuildingCount"));

  scene.Visit();
  EXPECT_FALSE(scene.Get("Gene Box 0")->GetGameObject().ActiveSelf());
  EXPECT_TRUE(scene.Get("Gene Box 1")->GetGameObject().ActiveSelf());
}

TEST(ItemPickup, GeneBoxesShownAgainAreStoredAsShown) {
  PickupScene scene;
  scene.Take("Gene Box 0");
  scene.Take("Gene Box 1");
  auto* genes = Emberwild::MainlineSys::Instance();
  ASSERT_NE(genes, nullptr);
  // Reverses the hiding done by the two takes, so saveGene has to store what is active now instead
  // of keeping the earlier false flags.
  for (const auto& box : genes->GeneBox) box->SetActive(true);
  EXPECT_TRUE(genes->saveGene());
  EXPECT_EQ(genes->geneBool, (std::vector<bool>{true, true}));
  scene.Visit();
  EXPECT_TRUE(scene.Get("Gene Box 0")->GetGameObject().ActiveSelf());
  EXPECT_TRUE(scene.Get("Gene Box 1")->GetGameObject().ActiveSelf());
}

}  // namespace
