// The forest holds what its five tasks and a first day need: water at the river and the lake that
// is never used up, at least twelve gene boxes the world save remembers, the materials of a
// weapon, clothes and a roofed shelter in its start, chest, trees and bushes, and a start that
// no creature of the day comes near.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "atmosphere/time_of_day.h"
#include "building/building_piece.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_data.h"
#include "items/item_database.h"
#include "levels/ai_group.h"
#include "levels/startup_items.h"
#include "world/item_pickup.h"
#include "world/loot_object.h"
#include "world/mainline_sys.h"
#include "world/mineable_object.h"
#include "support/level_stock.h"

namespace Emberwild {
namespace {

using AI::AIGroup;
using AI::SpawnMode;

// Where a first visit begins.
constexpr hearth::Vector3 kStart{0, 1, 0};

class ForestLevel : public LevelStock {
 protected:
  void SetUp() override { Load("forest2"); }
};

TEST_F(ForestLevel, TheRiverAndTheLakeGiveWaterWithoutEnd) {
  std::set<std::string> kinds;
  int stretches = 0;
  for (ItemPickup* pickup : hearth::FindObjectsOfType<ItemPickup>()) {
    if (!pickup->Isriver) continue;
    EXPECT_EQ(pickup->m_DefaultItem, "Water Bottle") << pickup->GetGameObject().Name();
    EXPECT_TRUE(pickup->ItemToAdd) << pickup->GetGameObject().Name();
    const std::string& name = pickup->GetGameObject().Name();
    kinds.insert(name.rfind("River", 0) == 0 ? "river" : name);
    ++stretches;
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"river", "Lake Water"}));
  EXPECT_GE(stretches, 10) << "a river, not a spring";
}

TEST_F(ForestLevel, TwelveGeneBoxesAtLeastLieApartAndTheWorldSaveKeepsEach) {
  auto* saver = hearth::FindObjectOfType<MainlineSys>();
  ASSERT_NE(saver, nullptr);
  std::set<const hearth::GameObject*> kept;
  for (const auto& box : saver->GeneBox)
    if (box) kept.insert(box.Get());
  std::vector<hearth::Vector3> places;
  for (ItemPickup* pickup : hearth::FindObjectsOfType<ItemPickup>(true)) {
    if (!pickup->IsGenbox) continue;
    EXPECT_EQ(kept.count(&pickup->GetGameObject()), 1u) << pickup->GetGameObject().Name() << " is not saved";
    places.push_back(pickup->GetTransform().Position());
  }
  EXPECT_GE(places.size(), 12u);
  EXPECT_EQ(kept.size(), places.size());
  int far = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (hearth::Distance(places[i], kStart) > 50) ++far;
    for (std::size_t j = i + 1; j < places.size(); ++j) EXPECT_GT(hearth::Distance(places[i], places[j]), 10) << i << " " << j;
  }
  EXPECT_GE(far, 8) << "spread over the map, not heaped by the start";
}

// A first visit starts by day; what spawns by day stays far from the start, so the first
// minutes belong to learning.
TEST_F(ForestLevel, AFirstVisitStartsByDayWithTheDaysCreaturesFarOff) {
  TimeOfDay* clock = TimeOfDay::Instance();
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->State.Get(), ET::TimeOfDay::Day);
  int byDay = 0, byNight = 0;
  for (AIGroup* group : hearth::FindObjectsOfType<AIGroup>()) {
    const float away = hearth::Distance(group->GetTransform().Position(), kStart);
    if (group->m_SpawnMode == SpawnMode::AtNight) {
      ++byNight;
      EXPECT_GT(away, 60) << group->GetGameObject().Name();
    } else {
      ++byDay;
      EXPECT_GT(away, 90) << group->GetGameObject().Name();
    }
    for (const auto& member : group->m_AliveAgents) {
      if (!member) continue;
      EXPECT_GT(hearth::Distance(member->GetTransform().Position(), kStart), 70) << group->GetGameObject().Name();
    }
  }
  EXPECT_GE(byDay, 1);
  EXPECT_GE(byNight, 1);
}

// The weapon, the plan, the clothes, a roofed shelter and a bed for the night, in the order a
// player makes them, from what the level hands out and what the starting hatchet gathers.
TEST_F(ForestLevel, HoldsTheMaterialsOfTheWeaponTheClothesAShelterAndABed) {
  const struct {
    const char* made;
    bool piece;
  } plan[] = {{"Wooden Club", false}, {"Building Plan", false}, {"Cloth Shirt", false}, {"Foundation", true},
              {"Wall", true},         {"Roof (Wood)", true},    {"Sleeping Bag", false}};
  Counts stock = Given();
  EXPECT_GT(stock["Stone Hatchet"], 0) << "the gathering starts with the hatchet";
  const std::set<std::string> chopped = Gathered(ToolPurpose::CutWood);
  EXPECT_TRUE(chopped.count("Wood") > 0 && chopped.count("Plant Fibre") > 0 && chopped.count("Berries") > 0);
  Counts missing;
  for (const auto& step : plan) {
    // The bed comes whole from the chest by the start, or from its recipe.
    if (std::string(step.made) == "Sleeping Bag" && stock["Sleeping Bag"] > 0) continue;
    for (const auto& [name, amount] : Needs(step.made, step.piece)) Take(name, amount, stock, chopped, missing);
  }
  EXPECT_TRUE(missing.empty()) << "short of " << missing.begin()->first << " x " << missing.begin()->second;
}

}  // namespace
}  // namespace Emberwild
