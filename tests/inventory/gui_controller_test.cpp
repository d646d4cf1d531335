/*
 * Checks that the controller looks up containers by name, warning when there is none, and tells
 * whether the pointer lies over an active selection keeper.
 */
#include "inventory/gui_controller.h"

#include <gtest/gtest.h>

#include "hearth/ui_driver.h"
#include "hearth/ui_event_system.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::InventoryScene;
using inventory_test::SceneOptions;

TEST(GUIController, ContainersAreFoundByExactNameInactiveOnesIncluded) {
  SceneOptions options;
  options.containers.push_back({"Inventory", 2});
  InventoryScene scene(options);
  ItemContainer& loot = scene.Container("Loot");
  loot.GetGameObject().SetActive(false);

  // The extra "Inventory" brings the scene's containers to six. It has 2 slots, so the 24 found
  // below identify the other one.
  ASSERT_EQ(scene.Gui().Containers().size(), 6u);
  EXPECT_EQ(scene.Gui().GetContainer("Loot"), &loot);
  EXPECT_EQ(scene.Gui().GetContainer("Inventory")->Slots().size(), 24u) << "the first of two with the name";
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning), 0u);

  // Only the case of the first letter differs, which is enough for the lookup to fail.
  EXPECT_EQ(scene.Gui().GetContainer("loot"), nullptr);
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning, "No container with the name loot found!"), 1u);
  EXPECT_EQ(scene.Gui().Player(), &scene.Player());
}

TEST(GUIController, ThePointerIsOverASelectionKeeperOnlyInsideAnActiveOne) {
  InventoryScene scene;
  GUIController& gui = scene.Gui();
  hearth::GameObject& keeper = scene.SlotOf("Loot", 0).GetGameObject();
  gui.m_SelectionBlockers.emplace_back(keeper.GetComponent<hearth::RectTransform>());
  EXPECT_FALSE(gui.MouseOverSelectionKeeper()) << "no pointer yet";

  hearth::Vector2 inside;
  ASSERT_TRUE(hearth::WidgetScreenCenter(keeper, inside));
  hearth::EventSystem& events = *hearth::EventSystem::Current();
  events.PointerMove(inside);
  EXPECT_TRUE(gui.MouseOverSelectionKeeper());
  events.PointerMove({inside.x + 500, inside.y});
  EXPECT_FALSE(gui.MouseOverSelectionKeeper());
  // The pointer goes back inside first, so only the keeper being inactive can account for the
  // result below.
  events.PointerMove(inside);
  keeper.SetActive(false);
  EXPECT_FALSE(gui.MouseOverSelectionKeeper());
}

}  // namespace
}  // namespace Emberwild
