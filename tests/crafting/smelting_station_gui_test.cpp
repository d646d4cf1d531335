/*
 * Runs the station windows together with the stations and the inventory controller. Interacting
 * with a station asks the controller for a state; if it is granted, the window of that kind binds
 * its containers to the station's holders, mirrors the fire and the progress, and lets go again
 * when the inventory closes. Tests that need the opening to succeed first run the clock to 0.6 s,
 * because the controller refuses changes during the first half second. A refused opening or a
 * destroyed station must leave the window without a station.
 */
#include "crafting/smelting_station_gui.h"

#include <gtest/gtest.h>

#include "crafting/smelting_scene.h"
#include "framework/window.h"
#include "hearth/game_object.h"
#include "hearth/type_registry.h"
#include "hearth/ui_driver.h"

namespace Emberwild {
namespace {

using crafting_test::SmeltingScene;
using State = ET::InventoryState;

Window& WindowOf(SmeltingStationGUI& gui) { return *gui.GetComponent<Window>(); }

bool Loops(SmeltingStationGUI& gui) { return gui.m_FlamesIcon->GetBool("Loop"); }

TEST(SmeltingStationGUI, EachKindOpensItsOwnWindowAndBindsItsThreeContainersToTheStation) {
  struct Case {
    const char* station;
    const char* window;
    const char* other;
    State state;
  };
  for (const Case c : {Case{"Furnace", "Furnace Window", "Campfire Window", State::Furnace},
                       Case{"Campfire", "Campfire Window", "Furnace Window", State::Campfire}}) {
    // Each case needs its own scene, since the one before ends with the inventory still open and a
    // window bound.
    SmeltingScene scene;
    SmeltingStation& station = scene.Station(c.station);
    SmeltingStationGUI& gui = scene.Window(c.window);
    scene.RunUntil(0.6);

    station.OnInteract(scene.Player());
    scene.Run(0.3);

    EXPECT_EQ(scene.Inventory().State.Get(), c.state) << c.station;
    EXPECT_EQ(gui.CurrentStation(), &station) << c.station;
    EXPECT_TRUE(WindowOf(gui).IsOpen()) << c.station;
    EXPECT_FALSE(WindowOf(scene.Window(c.other)).IsOpen()) << c.station;
    EXPECT_EQ(scene.Window(c.other).CurrentStation(), nullptr) << c.station;
    ASSERT_EQ(gui.InputContainer()->ItemHolders().size(), 1u);
    // This compares pointers: the window has to show the station's own holder, not another one
    // with equal contents.
    EXPECT_EQ(gui.InputContainer()->ItemHolders()[0], station.InputSlot()) << c.station;
    ASSERT_EQ(gui.FuelContainer()->ItemHolders().size(), 1u);
    EXPECT_EQ(gui.FuelContainer()->ItemHolders()[0], station.FuelSlot()) << c.station;
    // The whole lists are compared, so the number and the order of the loot slots must match as
    // well.
    EXPECT_EQ(gui.m_LootContainer->ItemHolders(), station.LootSlots()) << c.station;
  }
}

TEST(SmeltingStationGUI, OpeningIsRefusedWhileTheInventoryIsOpenAndNothingChanges) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  SmeltingStationGUI& gui = scene.Window("Furnace Window");
  scene.RunUntil(0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Normal));
  // Leaves as much time after this change as before it, so that the open inventory is the reason
  // for the refusal below and not a change made a moment ago.
  scene.RunUntil(1.2);

  EXPECT_FALSE(scene.Inventory().OpenFurnace.Try(hearth::Ref<SmeltingStation>(&furnace)));

  EXPECT_EQ(scene.Inventory().State.Get(), State::Normal);
  EXPECT_EQ(gui.CurrentStation(), nullptr);
  EXPECT_FALSE(gui.InputContainer()->IsSetUp());
}

TEST(SmeltingStationGUI, ARefusedStateChangeLeavesTheWindowWithoutAStation) {
  SmeltingScene scene;
  SmeltingStationGUI& gui = scene.Window("Furnace Window");
  // Within the first half second the inventory refuses every change.
  EXPECT_FALSE(scene.Inventory().OpenFurnace.Try(hearth::Ref<SmeltingStation>(&scene.Station("Furnace"))));
  EXPECT_EQ(gui.CurrentStation(), nullptr);
}

TEST(SmeltingStationGUI, TheBarTheMirrorAndTheFlamesFollowTheOpenStationUntilTheInventoryCloses) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  SmeltingStationGUI& gui = scene.Window("Furnace Window");
  scene.Put(*furnace.InputSlot(), "Ore", 2);
  scene.Put(*furnace.FuelSlot(), "Coal", 1);
  scene.RunUntil(0.6);
  furnace.OnInteract(scene.Player());
  // The coal lit the fire before the window was opened. Binding therefore has to take over the
  // station's present state, as listening for later changes would miss it.
  EXPECT_TRUE(gui.IsBurning.Get());
  EXPECT_TRUE(Loops(gui));
  scene.Run(1.0);
  EXPECT_FLOAT_EQ(gui.m_ProgressBar->FillAmount(), furnace.Progress.Get());
  // The Ore has smelted for about 1.6 of its 5 seconds, roughly 0.3, so this bound rules out two
  // zeros that merely agree above.
  EXPECT_GT(gui.m_ProgressBar->FillAmount(), 0.1f);

  // No frame runs between the button handlers and the checks: the station, the window's own flag,
  // the flames and the bar must all change within the call.
  gui.stopFire();
  EXPECT_FALSE(furnace.IsBurning.Get());
  EXPECT_FALSE(gui.IsBurning.Get());
  EXPECT_FALSE(Loops(gui));
  EXPECT_EQ(gui.m_ProgressBar->FillAmount(), 0);
  gui.startFire();
  EXPECT_TRUE(furnace.IsBurning.Get());
  EXPECT_TRUE(gui.IsBurning.Get());
  EXPECT_TRUE(Loops(gui));

  scene.Run(0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Closed));
  EXPECT_EQ(gui.CurrentStation(), nullptr);
  EXPECT_FALSE(Loops(gui));
  // The station keeps burning and its progress moves on during the next second, so a bar that was
  // still bound would show another value.
  const float shown = gui.m_ProgressBar->FillAmount();
  scene.Run(1.0);
  EXPECT_EQ(gui.m_ProgressBar->FillAmount(), shown) << "a closed window no longer follows the station";
  gui.stopFire();
  EXPECT_TRUE(furnace.IsBurning.Get()) << "the buttons act on the open station only";
}

TEST(SmeltingStationGUI, TheButtonsReachTheWindowsHandlersByName) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  scene.Put(*furnace.FuelSlot(), "Coal", 1);
  scene.RunUntil(0.6);
  furnace.OnInteract(scene.Player());
  scene.Run(0.3);
  std::string error;
  // The click goes through the widget in the window's template, which covers the link from button
  // to handler that a direct call to stopFire() skips.
  ASSERT_TRUE(hearth::ClickWidget(*scene.world->Find("/Canvas/Furnace Window/Extinguish"), error)) << error;
  EXPECT_FALSE(furnace.IsBurning.Get());
  ASSERT_TRUE(hearth::ClickWidget(*scene.world->Find("/Canvas/Furnace Window/Light"), error)) << error;
  EXPECT_TRUE(furnace.IsBurning.Get());
}

TEST(SmeltingStationGUI, AStationDestroyedWhileShownIsForgottenSafely) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  SmeltingStationGUI& gui = scene.Window("Furnace Window");
  scene.RunUntil(0.6);
  furnace.OnInteract(scene.Player());
  // The object is gone when this returns, so `furnace` must not be used from here on. No frame
  // runs before the next check, so the window has to answer null at once.
  scene.world->DestroyImmediate(&furnace.GetGameObject());
  EXPECT_EQ(gui.CurrentStation(), nullptr);
  // With no station left this has nothing to light and must simply return.
  gui.startFire();
  scene.Run(0.6);
  // The inventory was opened for a station that no longer exists, and it must still be possible to
  // close it.
  EXPECT_TRUE(scene.Inventory().SetState.Try(State::Closed));
}

}  // namespace
}  // namespace Emberwild
