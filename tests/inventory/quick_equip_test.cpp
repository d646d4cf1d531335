/*
 * Moves wearable items between the bag and the head place of a small test scene. The fixture adds
 * the component to the head container's object, then each test fills the holders directly, calls
 * Wear or TakeOff with the touched slot and compares both holders as text, where a dash means
 * empty. A successful move must carry the same item object across, and a refused one must leave
 * the item where it was.
 */
#include "inventory/quick_equip.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::InventoryScene;

// The places of the test level lie straight under the canvas, so the canvas groups them here.
class QuickEquipTest : public ::testing::Test {
 protected:
  QuickEquipTest() {
    equip = scene.Container("Head Equipment").GetGameObject().AddComponent<QuickEquip>();
    // The new component gets one frame in the world before a test calls it.
    scene.world->Step(1.0 / 60);
  }

  ItemHolder& Bag(int index) { return *scene.SlotOf("Inventory", index).ItemHolder(); }
  ItemHolder& Head() { return *scene.SlotOf("Head Equipment", 0).ItemHolder(); }

  InventoryScene scene;
  QuickEquip* equip = nullptr;
};

TEST_F(QuickEquipTest, WearingSwapsWithTheWornItemAndRefusesWhatNoPlaceTakes) {
  struct Case {
    const char* name;
    const char* inBag;
    const char* worn;
    bool moved;
    const char* bagAfter;
    const char* headAfter;
  };
  const Case cases[] = {
      {"a hat goes on an empty head", "Cloth Hat", nullptr, true, "-", "Cloth Hat 1"},
      {"a second hat swaps with the worn one", "Cloth Hat", "Cloth Hat", true, "Cloth Hat 1", "Cloth Hat 1"},
      {"wood is no hat", "Wood", nullptr, false, "Wood 3", "-"},
  };
  for (const Case& c : cases) {
    // The scene is shared by the cases, so a hat worn in the previous one has to go first.
    Head().SetItem(nullptr);
    scene.Put(Bag(0), c.inBag, c.inBag == std::string("Wood") ? 3 : 1);
    if (c.worn != nullptr) scene.Put(Head(), c.worn, 1);
    // Taken before the move, because swapping two hats leaves the texts unchanged and only the
    // pointer shows that they changed places.
    const SavableItem* tapped = Bag(0).CurrentItem().get();
    EXPECT_EQ(equip->Wear(scene.SlotOf("Inventory", 0)), c.moved) << c.name;
    EXPECT_EQ(InventoryScene::Describe(Bag(0)), c.bagAfter) << c.name;
    EXPECT_EQ(InventoryScene::Describe(Head()), c.headAfter) << c.name;
    if (c.moved) {
      EXPECT_EQ(Head().CurrentItem().get(), tapped) << c.name << ": the very item, durability and all";
    }
  }
}

TEST_F(QuickEquipTest, TakingOffPutsTheItemIntoTheFirstEmptyBagSlotOrKeepsItOn) {
  scene.Put(Head(), "Cloth Hat", 1);
  scene.Put(Bag(0), "Wood", 3);
  ASSERT_TRUE(equip->TakeOff(scene.SlotOf("Head Equipment", 0)));
  EXPECT_EQ(InventoryScene::Describe(Bag(1)), "Cloth Hat 1");
  EXPECT_EQ(InventoryScene::Describe(Head()), "-");

  scene.Put(Head(), "Cloth Hat", 1);
  // With wood in the first slot and the hat from above in the second, this fills the rest, so
  // taking off finds no empty slot.
  for (const auto& holder : scene.Inventory().m_InventoryCollection)
    if (!holder->HasItem()) scene.Put(*holder, "Stone", 1);
  EXPECT_FALSE(equip->TakeOff(scene.SlotOf("Head Equipment", 0))) << "a full bag";
  EXPECT_EQ(InventoryScene::Describe(Head()), "Cloth Hat 1");
}

}  // namespace
}  // namespace Emberwild
