/*
 * Checks how worn equipment becomes the player's defence and how that defence reduces damage. A
 * change of equipment is announced by the inventory's EquipmentChanged message, PlayerStats then
 * updates Defense on the player's hub, and PlayerVitals uses that value when health changes.
 */
#include "player/player_stats.h"

#include <gtest/gtest.h>

#include <climits>

#include "inventory/inventory_scene.h"
#include "player/player_vitals.h"
#include "support/health_change.h"

namespace Emberwild {
namespace {

using inventory_test::InventoryScene;

class PlayerStatsTest : public ::testing::Test {
 protected:
  PlayerStatsTest() {
    scene.Player().GetGameObject().AddComponent<PlayerStats>();
    scene.world->Step(1.0 / 60);
  }

  // The holder is changed first and the message sent by hand afterwards, so listeners find the new
  // item in place. A null item empties the holder.
  void Wear(int place, const char* item) {
    ItemHolder& holder = *scene.Inventory().GetEquipmentHolders().at(static_cast<std::size_t>(place));
    if (item == nullptr)
      holder.SetItem(nullptr);
    else
      scene.Put(holder, item, 1);
    scene.Inventory().EquipmentChanged.Send(holder);
  }

  InventoryScene scene;
};

TEST_F(PlayerStatsTest, TheDefenceIsTheSumOverTheWornItemsAfterEveryChange) {
  struct Case {
    int place;
    const char* item;
    int defence;
  };
  // Each step keeps what the earlier ones left on: the jacket replaces the trousers in place 1, so
  // only the hat's 2 remains.
  const Case steps[] = {
      {0, "Cloth Hat", 2},          // a hat of 2
      {1, "Fur Trousers", 5},       // and trousers of 3
      {1, "Jacket", 2},             // a jacket has no "Defense"
      {0, nullptr, 0},              // the hat taken off
      {1, "Cloth Trousers", 1},
  };
  for (const Case& step : steps) {
    Wear(step.place, step.item);
    EXPECT_EQ(scene.Player().Defense.Get(), step.defence) << (step.item ? step.item : "nothing") << " in " << step.place;
  }
}

TEST_F(PlayerStatsTest, AStoredDefenceBeyondIntStopsAtTheLargestInt) {
  Wear(0, "Cloth Hat");
  Wear(1, "Fur Trousers");
  // Reads the item of every equipment holder, so all of them must be filled first. One message
  // follows for two changed items, so the sum has to be taken anew over all holders.
  for (const auto& holder : scene.Inventory().GetEquipmentHolders())
    holder->CurrentItem()->GetPropertyValue("Defense")->SetValue(ItemProperty::Type::Int, ItemProperty::Int{INT_MAX, 2});
  scene.Inventory().EquipmentChanged.Send(*scene.Inventory().GetEquipmentHolders()[0]);
  EXPECT_EQ(scene.Player().Defense.Get(), INT_MAX);
}

TEST_F(PlayerStatsTest, TheVitalsScaleDamageByTheWornDefence) {
  auto& vitals = *scene.Player().GetGameObject().AddComponent<PlayerVitals>();
  // Thirst, hunger and the vitals' own resistance are switched off, which leaves defence as the
  // one thing that can alter the damage.
  vitals.m_ThirstDepletion.m_DepletionRate = 0;
  vitals.m_HungerDepletion.m_DepletionRate = 0;
  vitals.m_Resistance = 0;
  float heard = 0;
  scene.Player().ChangeHealth.AddListener(
      Callback<void(HealthEventData)>([&heard](const HealthEventData& data) { heard = data.Delta; }));
  scene.world->Step(1.0 / 60);

  scene.Player().ChangeHealth.Try(emberwild_test::HealthChange(-20));
  EXPECT_FLOAT_EQ(heard, -20);
  Wear(1, "Fur Trousers");
  scene.Player().ChangeHealth.Try(emberwild_test::HealthChange(-20));
  EXPECT_FLOAT_EQ(heard, -20 * 0.97f) << "defence 3 takes 3 in a hundred off";
}

}  // namespace
}  // namespace Emberwild
