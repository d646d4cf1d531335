// The building wheel in the forest level, played through its buttons, the build key and the
// mouse wheel, and read through the driver's "wheel" section.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/state.h"
#include "building/building_piece.h"
#include "building/wheel_piece.h"
#include "hearth/game_object.h"
#include "hearth/ui_image.h"
#include "hearth/input.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "player/player_movement.h"
#include "rewards/main_ui.h"

namespace {

using Words = std::vector<std::string>;
const std::string kWheel = "/Canvas/Building Wheel";

class Wheel : public ::testing::Test {
 protected:
  // The keys and the wheel's scroll are the process's: nothing of another test is held here.
  Wheel() { hearth::Input::Reset(); }
  ~Wheel() override { hearth::Input::Reset(); }
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow("forest2"));
    player = Emberwild::GameController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    Frames(2);
    player->GetComponent<Emberwild::PlayerMovement>()->Teleport({0, 1, -4}, 0);
    Frames(30);
    Run("equip", {"Building Plan", "instantly"});
    Frames(30);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(1.0 / 60);
  }
  bool Run(const std::string& name, const Words& args, std::string* error = nullptr) {
    const app::CommandRunner* command = app::FindCommand(name);
    EXPECT_NE(command, nullptr) << name;
    std::string message;
    const bool done = command != nullptr && (*command)(world, args, message);
    world.FlushDestroyed();
    if (error != nullptr)
      *error = message;
    else if (!done)
      ADD_FAILURE() << name << " " << (args.empty() ? "" : args[0]) << ": " << message;
    return done;
  }
  nlohmann::json Section(const char* name) {
    nlohmann::json out;
    EXPECT_TRUE(app::WriteState(world, name, out));
    return out[name];
  }
  void Give(const char* item, int amount) {
    int added = 0;
    EXPECT_TRUE(Emberwild::InventoryController::Instance()->AddItemToCollection(item, amount, "Inventory", added));
  }
  std::size_t PieceCount() {
    std::size_t pieces = 0;
    const nlohmann::json buildings = Section("buildings");
    for (const nlohmann::json& building : buildings["list"]) pieces += building["pieces"].size();
    return pieces;
  }
  int CountOf(const char* item) {
    int count = 0;
    const nlohmann::json inventory = Section("inventory");
    for (const nlohmann::json& slot : inventory["slots"])
      if (slot["name"] == item) count += slot["count"].get<int>();
    return count;
  }
  // The build key opens the wheel; its fade is over before anything is pressed on it.
  void Open() {
    Run("key", {"B", "tap"});
    Frames(20);
    ASSERT_EQ(Section("wheel")["open"], true);
  }
  void Scroll(int steps) {
    Run("scroll", {std::to_string(steps)});
    Frames(1);
  }
  // A category button, then (after the frame that shows them) one of its piece buttons.
  void Choose(const std::string& category, const std::string& piece) {
    if (Section("wheel")["open"] != true) Open();
    Run("click", {kWheel + "/Button " + category});
    Frames(1);
    Run("click", {kWheel + "/Categories/" + category + "/" + piece});
    Frames(2);
  }
  void PlaceAt(hearth::Vector3 point) {
    Run("aim", {std::to_string(point.x), std::to_string(point.y), std::to_string(point.z)});
    Frames(6);
    Run("click", {"/Canvas/Touch Controls/Place"});
    Frames(2);
  }
  // A foundation and four walls chosen on the wheel; the roof goes on at (0, 4.5, 1.5).
  void BuildWalls() {
    Give("Wood", 6);
    Give("Stone", 4);
    Give("Wood Plank", 16);
    Choose("Foundation", "Foundation");
    PlaceAt({0, 1, 0});
    Choose("Wall", "Wall");
    Run("teleport", {"0", "1.5", "0", "0"});
    Frames(12);
    for (hearth::Vector3 edge : {hearth::Vector3{0, 1.5f, -1.5f}, {0, 1.5f, 1.5f}, {1.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}})
      PlaceAt(edge);
    ASSERT_EQ(Section("buildings")["list"][0]["pieces"].size(), 5u);
  }

  hearth::World world;
  Emberwild::PlayerEventHandler* player = nullptr;
};

TEST_F(Wheel, OpensOnlyWithThePlanInHandAndTheBagClosed) {
  struct Case {
    const char* hand;
    bool bagOpen;
    bool opens;
  };
  for (const Case& c : {Case{"none", false, false}, Case{"Wood", false, false}, Case{"Building Plan", true, false},
                        Case{"Building Plan", false, true}}) {
    SCOPED_TRACE(std::string(c.hand) + (c.bagOpen ? ", bag open" : ""));
    Run("equip", {c.hand, "instantly"});
    Frames(40);
    if (c.bagOpen) Run("open-inventory", {});
    Frames(40);  // the bag takes no second change within half a second
    EXPECT_EQ(player->SelectBuildable.TryStart(), c.opens);
    Frames(20);
    EXPECT_EQ(Section("wheel")["open"], c.opens);
    EXPECT_EQ(player->ViewLocked.Get(), c.opens);
    if (c.bagOpen) Run("close-inventory", {});
    Frames(40);
  }
  // Opening the bag closes the wheel, even in the middle of choosing a piece.
  Run("click", {kWheel + "/Button Roof"});
  Frames(1);
  ASSERT_EQ(Section("wheel")["choosingPiece"], true);
  Run("open-inventory", {});
  Frames(2);
  EXPECT_FALSE(player->SelectBuildable.Active());
  EXPECT_EQ(Section("wheel")["open"], false);
  EXPECT_EQ(Section("wheel")["choosingPiece"], false);
}

TEST_F(Wheel, AStopWhileChoosingAPieceOnlyEndsTheChoiceAndASecondClosesTheWheel) {
  Open();
  Run("click", {kWheel + "/Button Wall"});
  Frames(1);
  nlohmann::json wheel = Section("wheel");
  EXPECT_EQ(wheel["category"], "Wall");
  EXPECT_EQ(wheel["choosingPiece"], true);
  EXPECT_FLOAT_EQ(wheel["highlightAngle"].get<float>(), 80) << "the ring's highlight is on the button pressed";
  EXPECT_EQ(wheel["categories"][2]["pieces"][0]["shown"], true);

  EXPECT_FALSE(player->SelectBuildable.TryStop());
  wheel = Section("wheel");
  EXPECT_EQ(wheel["open"], true);
  EXPECT_EQ(wheel["choosingPiece"], false);
  EXPECT_TRUE(player->ViewLocked.Get());
  EXPECT_TRUE(player->SelectBuildable.TryStop());
  EXPECT_EQ(Section("wheel")["open"], false);
  EXPECT_FALSE(player->ViewLocked.Get());

  // A piece button does both stops itself: the piece is chosen and the wheel is closed.
  Open();
  Run("click", {kWheel + "/Button Wall"});
  Frames(1);
  Run("click", {kWheel + "/Categories/Wall/Door Frame"});
  Frames(1);
  wheel = Section("wheel");
  EXPECT_EQ(wheel["selected"], "Door Frame");
  EXPECT_EQ(wheel["pieceNum"], 1);
  EXPECT_EQ(wheel["open"], false);
  EXPECT_EQ(wheel["choosingPiece"], false);
  EXPECT_EQ(wheel["placeButton"], true);
  EXPECT_FALSE(player->SelectBuildable.Active());
  EXPECT_FALSE(player->ViewLocked.Get());
  const Emberwild::Building::BuildingPiece* chosen = player->SelectedBuildable.Get().Get();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->m_PieceName, "Door Frame");
  EXPECT_EQ(Section("preview")["piece"], "Door Frame");

  // Clearing the choice hides the place button and leaves nothing to build.
  Open();
  Run("click", {kWheel + "/Clear"});
  Frames(1);
  wheel = Section("wheel");
  EXPECT_EQ(wheel["open"], false);
  EXPECT_EQ(wheel["placeButton"], false);
  EXPECT_TRUE(wheel["pieceLabel"].is_null());
  EXPECT_EQ(player->SelectedBuildable.Get().Get(), nullptr);
}

TEST_F(Wheel, ScrollStepsOnlyAtAWholeThresholdWithinTheClampAndWraps) {
  Open();
  struct Case {
    int steps;  // wheel steps of 0.1
    int index;  // the category reached
    const char* category;  // null while none has been reached
    float angle;
  };
  // Three steps short of the threshold move nothing; the fourth adds up to it. A turn the
  // other way first undoes what was gathered; a long turn is held to one threshold.
  for (const Case& c : {Case{3, 0, nullptr, 0}, Case{3, 0, nullptr, 0}, Case{3, 0, nullptr, 0},
                        Case{1, 1, "Foundation", 40}, Case{5, 1, "Foundation", 40}, Case{-5, 1, "Foundation", 40},
                        Case{-10, 0, "None", 0}, Case{-10, 8, "Other", 320}, Case{25, 0, "None", 0},
                        Case{25, 1, "Foundation", 40}, Case{10, 2, "Wall", 80}}) {
    SCOPED_TRACE(c.steps);
    Scroll(c.steps);
    const nlohmann::json wheel = Section("wheel");
    EXPECT_EQ(wheel["categoryIndex"], c.index);
    if (c.category == nullptr) {
      EXPECT_TRUE(wheel["category"].is_null());
      continue;
    }
    EXPECT_EQ(wheel["category"], c.category);
    EXPECT_EQ(wheel["categoryLabel"], c.category);
    EXPECT_FLOAT_EQ(wheel["highlightAngle"].get<float>(), c.angle);
  }

  // Choosing a roof: each whole step moves the highlight along its pieces, wrapping, and the
  // ring stays where it is.
  Run("click", {kWheel + "/Button Roof"});
  Frames(2);
  nlohmann::json wheel = Section("wheel");
  ASSERT_EQ(wheel["choosingPiece"], true);
  EXPECT_EQ(wheel["highlighted"], "Roof (Wood)");
  EXPECT_EQ(wheel["pieceLabel"], "Roof (Wood)");
  for (const auto& [steps, highlighted] :
       std::vector<std::pair<int, const char*>>{{5, "Roof (Wood)"}, {5, "Roof (Metal)"}, {10, "Roof (Wood)"},
                                                {-10, "Roof (Metal)"}, {-30, "Roof (Wood)"}}) {
    SCOPED_TRACE(steps);
    Scroll(steps);
    EXPECT_EQ(Section("wheel")["highlighted"], highlighted);
    Frames(1);  // the label is written before the frame's scroll, so it follows a frame later
    wheel = Section("wheel");
    EXPECT_EQ(wheel["pieceLabel"], highlighted);
    EXPECT_EQ(wheel["categoryIndex"], 4);
  }
  const nlohmann::json& roofs = wheel["categories"][4]["pieces"];
  EXPECT_EQ(roofs[0]["highlighted"], true);
  EXPECT_EQ(roofs[1]["highlighted"], false);
  // The highlighted button is larger and green; the other has its own size and colour back.
  const auto button = [&](const char* name) -> hearth::GameObject& {
    hearth::GameObject* found = world.Find(kWheel + "/Categories/Roof/" + name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  };
  hearth::GameObject& wood = button("Roof (Wood)");
  hearth::GameObject& metal = button("Roof (Metal)");
  EXPECT_FLOAT_EQ(wood.GetTransform().LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(metal.GetTransform().LocalScale().x, 1.0f);
  const hearth::Color green = wood.GetComponent<hearth::Image>()->m_Color;
  EXPECT_FLOAT_EQ(green.g, 1.0f);
  EXPECT_FLOAT_EQ(green.r, 0.0f);
  EXPECT_FLOAT_EQ(green.a, 0.85f);
  EXPECT_EQ(metal.GetComponent<hearth::Image>()->m_Color,
            metal.GetComponent<Emberwild::GUISystem::BuildingPiece>()->DefaultColor());
}

TEST_F(Wheel, TheBuildKeyEntersTheCategoryAndChoosesTheHighlightedPiece) {
  Open();
  Run("key", {"B", "tap"});  // nothing chosen on the ring yet: the key closes the wheel
  Frames(20);
  EXPECT_EQ(Section("wheel")["open"], false);
  Open();
  Scroll(10);
  Run("key", {"B", "tap"});
  Frames(2);
  nlohmann::json wheel = Section("wheel");
  EXPECT_EQ(wheel["category"], "Foundation");
  EXPECT_EQ(wheel["choosingPiece"], true);
  EXPECT_EQ(wheel["highlighted"], "Foundation");
  Scroll(10);
  EXPECT_EQ(Section("wheel")["highlighted"], "Pillar");
  Run("key", {"B", "tap"});
  Frames(2);
  wheel = Section("wheel");
  EXPECT_EQ(wheel["selected"], "Pillar");
  EXPECT_EQ(wheel["open"], false);
  EXPECT_EQ(Section("preview")["piece"], "Pillar");

  // On the empty category the key clears the choice and closes the wheel.
  Open();
  Scroll(-10);  // the ring is where it was left, on the foundations
  ASSERT_EQ(Section("wheel")["category"], "None");
  Run("key", {"B", "tap"});
  Frames(2);
  EXPECT_EQ(Section("wheel")["open"], false);
  EXPECT_EQ(player->SelectedBuildable.Get().Get(), nullptr);
}

TEST_F(Wheel, PlacingARoofChosenOnTheWheelPaysTheSanctuaryTaskOnce) {
  BuildWalls();
  const int jewels = Emberwild::MainUi::myJewels;
  ASSERT_EQ(Section("tasks")["flags"][3], false);

  Choose("Roof", "Roof (Metal)");  // no metal sheets: the press places nothing and pays nothing
  PlaceAt({0, 4.5f, 1.5f});
  EXPECT_EQ(PieceCount(), 5u);
  EXPECT_EQ(Section("tasks")["flags"][3], false);
  EXPECT_EQ(Emberwild::MainUi::myJewels, jewels);

  Choose("Foundation", "Foundation");  // a piece of another category pays nothing either
  Give("Wood", 6);
  Give("Stone", 4);
  PlaceAt({3, 1, 0});
  EXPECT_EQ(PieceCount(), 6u);
  EXPECT_EQ(Section("tasks")["flags"][3], false);

  Give("Metal Sheet", 8);
  Choose("Roof", "Roof (Metal)");
  PlaceAt({0, 4.5f, 1.5f});
  ASSERT_EQ(PieceCount(), 7u);
  EXPECT_EQ(Section("tasks")["flags"][3], true);
  EXPECT_EQ(Emberwild::MainUi::myJewels, jewels + 3);
  EXPECT_EQ(Section("tips")["text"], "非常棒！完成建筑房屋任务，获得3个钻石的奖励");
  // The task's saves ran: the stored flags and the building with its roof.
  EXPECT_EQ(Section("tasks")["stored"][3], true);

  Run("teleport", {"3", "1.6", "0", "0"});
  Frames(12);
  PlaceAt({3, 4.5f, 1.5f});  // on no walls: refused, and paid nothing more in any case
  EXPECT_EQ(Emberwild::MainUi::myJewels, jewels + 3);
}

// Every piece the wheel offers is placed in play from it: one house takes them all but the
// roofs (the sanctuary test places one), then a campfire and a furnace stand free.
TEST_F(Wheel, EveryPieceOnTheWheelIsPlacedFromIt) {
  for (const auto& [item, count] : std::vector<std::pair<const char*, int>>{
           {"Wood", 30}, {"Stone", 40}, {"Wood Plank", 40}, {"Glass", 1}, {"Iron Ingot", 1}, {"Clay", 8}})
    Give(item, count);
  struct Case {
    const char* category;
    const char* piece;
    hearth::Vector3 aim;
    const char* standAt;  // where the player stands first ("x y z"), or null to stay
  };
  const Case cases[] = {
      {"Foundation", "Foundation", {0, 1, 0}, nullptr},
      {"Wall", "Wall", {0, 1.5f, -1.5f}, "0 1.5 0"},
      {"Wall", "Door Frame", {0, 1.5f, 1.5f}, nullptr},
      {"Window", "Window", {1.5f, 1.5f, 0}, nullptr},
      {"Floor", "Floor", {0, 4.5f, 1.5f}, nullptr},
      {"Door", "Door", {0, 1.2f, 1.5f}, nullptr},
      {"Foundation", "Pillar", {-1.5f, 0.8f, 1.5f}, nullptr},
      {"Stairs", "Inner Stairs", {0, 0.6f, 0.5f}, nullptr},
      {"Stairs", "Outer Stairs", {-1.5f, 0.6f, 0}, "-4 1 0"},
      {"Other", "Campfire", {6, 0.2f, 0}, "6 1 -4"},
      {"Other", "Furnace", {8, 0.2f, 0}, nullptr},
  };
  std::vector<std::string> placed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    if (c.standAt != nullptr) {
      std::vector<std::string> words = {"", "", "", "0"};
      std::istringstream in(c.standAt);
      in >> words[0] >> words[1] >> words[2];
      Run("teleport", words);
      Frames(12);
    }
    Choose(c.category, c.piece);
    ASSERT_EQ(Section("wheel")["selected"], c.piece);
    PlaceAt(c.aim);
    placed.emplace_back(c.piece);
    std::vector<std::string> built;
    const nlohmann::json buildings = Section("buildings");
    for (const nlohmann::json& building : buildings["list"])
      for (const nlohmann::json& piece : building["pieces"]) built.push_back(piece["template"]);
    EXPECT_EQ(built, placed);
  }
}

// A furnace from the wheel costs what crafting one does, opens its window, burns, and comes
// back with its building and its contents when the level is entered again.
TEST_F(Wheel, AFurnacePlacedFromTheWheelIsAStationSavedAndRestoredWithTheLevel) {
  const std::size_t sceneStations = Section("stations").size();
  Run("empty-collection", {"Inventory"});
  Give("Stone", 20);
  Give("Clay", 7);
  Choose("Other", "Furnace");
  EXPECT_EQ(Section("stations").size(), sceneStations) << "the preview's station is none of the level's";
  PlaceAt({0, 1, 0});
  EXPECT_EQ(PieceCount(), 0u) << "one clay short";
  Give("Clay", 1);
  PlaceAt({0, 1, 0});
  ASSERT_EQ(PieceCount(), 1u);
  EXPECT_EQ(CountOf("Stone") + CountOf("Clay"), 0);
  nlohmann::json stations = Section("stations");
  ASSERT_EQ(stations.size(), sceneStations + 1);
  const std::string index = std::to_string(sceneStations);
  EXPECT_EQ(stations[sceneStations]["type"], "Furnace");
  EXPECT_EQ(stations[sceneStations]["object"], "/Building/Furnace(Clone)/Station");

  Run("station-put", {index, "input", "Iron Ore", "3"});
  Run("station-put", {index, "fuel", "Coal", "2"});
  Frames(60 * 11);
  stations = Section("stations");
  EXPECT_EQ(stations[sceneStations]["loot"][0]["name"], "Iron Ingot");
  EXPECT_EQ(stations[sceneStations]["input"]["count"], 2);
  Run("open-station", {index});
  EXPECT_EQ(Section("inventoryState")["state"], "Furnace");
  Frames(40);
  Run("close-inventory", {});
  Frames(40);

  Run("save", {"full"});
  Run("leave", {});
  Run("enter", {"forest"});
  Frames(60);  // the stations are restored half a second after the start
  ASSERT_EQ(Section("buildings")["count"], 1);
  stations = Section("stations");
  ASSERT_EQ(stations.size(), sceneStations + 1);
  EXPECT_EQ(stations[sceneStations]["type"], "Furnace");
  EXPECT_EQ(stations[sceneStations]["loot"][0]["name"], "Iron Ingot");
  EXPECT_EQ(stations[sceneStations]["input"]["count"], 2);
  EXPECT_EQ(stations[sceneStations]["fuel"]["name"], "Coal");

  Run("station-fire", {index, "on"});
  Frames(60 * 11);
  stations = Section("stations");
  EXPECT_EQ(stations[sceneStations]["loot"][0]["count"], 2);
  EXPECT_EQ(stations[sceneStations]["input"]["count"], 1);
  // The player opens it as any station: the view on it and E.
  const nlohmann::json at = Section("buildings")["list"][0]["pieces"][0]["position"];
  const float x = at[0].get<float>(), y = at[1].get<float>(), z = at[2].get<float>();
  Run("teleport", {std::to_string(x), std::to_string(y + 0.5f), std::to_string(z - 1.8f), "0"});
  Frames(12);
  Run("aim", {std::to_string(x), std::to_string(y + 0.6f), std::to_string(z)});
  Frames(2);
  EXPECT_EQ(Section("view")["object"], "/Building_bk/Furnace(Clone)/Station");
  Run("key", {"E", "tap"});
  Frames(2);
  EXPECT_EQ(Section("inventoryState")["state"], "Furnace");
}

// Two furnaces from the wheel, one free and one standing on a foundation (each a building of its
// own, as every free piece is): each finds its own contents again on return.
TEST_F(Wheel, TwoPlacedFurnacesKeepTheirOwnContentsAcrossALeaveAndReturn) {
  const std::size_t scene = Section("stations").size();
  Give("Wood", 6);
  Give("Stone", 44);
  Give("Clay", 16);
  Choose("Foundation", "Foundation");
  PlaceAt({0, 1, 0});
  Run("teleport", {"4", "1", "-4", "0"});
  Frames(12);
  Choose("Other", "Furnace");
  PlaceAt({6, 0.2f, 0});  // free, a building of its own
  Run("teleport", {"0", "1", "-4", "0"});
  Frames(12);
  PlaceAt({0.5f, 0.6f, 0.5f});  // on the foundation
  nlohmann::json buildings = Section("buildings");
  ASSERT_EQ(buildings["count"], 3);
  nlohmann::json stations = Section("stations");
  ASSERT_EQ(stations.size(), scene + 2);
  const std::string alone = std::to_string(scene), onFoundation = std::to_string(scene + 1);
  Run("station-put", {alone, "input", "Iron Ore", "1"});
  Run("station-put", {onFoundation, "input", "Iron Ore", "2"});
  const auto inputs = [&] {
    const nlohmann::json now = Section("stations");
    return std::vector<int>{now[scene]["input"]["count"].get<int>(), now[scene + 1]["input"]["count"].get<int>()};
  };
  const std::vector<int> before = inputs();
  ASSERT_EQ(before, (std::vector<int>{1, 2}));

  Run("save", {"full"});
  Run("leave", {});
  Run("enter", {"forest"});
  Frames(60);
  ASSERT_EQ(Section("buildings")["count"], 3);
  EXPECT_EQ(inputs(), before);
}

}  // namespace

namespace {

// What lies on the ground, by item, counted in units.
std::map<std::string, int> Lying(const nlohmann::json& world) {
  std::map<std::string, int> lying;
  for (const nlohmann::json& dropped : world["dropped"]) lying[dropped["item"]] += dropped["count"].get<int>();
  return lying;
}

std::map<std::string, int> StoredLying(const nlohmann::json& levelSave) {
  std::map<std::string, int> lying;
  const nlohmann::json& dropped = levelSave["dropped"];
  if (!dropped["names"].is_array()) return lying;
  for (std::size_t i = 0; i < dropped["names"].size(); ++i) lying[dropped["names"][i]] += dropped["counts"][i].get<int>();
  return lying;
}

// The id of the placed piece of a template standing nearest to x (the world's x of its building).
int PieceId(const nlohmann::json& buildings, const std::string& templateName, float x) {
  int id = 0;
  float best = 1e9f;
  for (const nlohmann::json& building : buildings["list"])
    for (const nlohmann::json& piece : building["pieces"]) {
      if (piece["template"] != templateName) continue;
      const float distance = std::abs(building["position"][0].get<float>() + piece["position"][0].get<float>() - x);
      if (distance < best) {
        best = distance;
        id = piece["id"].get<int>();
      }
    }
  return id;
}

}  // namespace

// A furnace brought down, by a blow of its own or by the fall of the foundation it stands on,
// leaves its fuel, input and output on the ground beside the player; the other furnace keeps its
// own. Saved, left and entered again, the items lie there once and the furnace is gone.
class FurnaceDown : public Wheel, public ::testing::WithParamInterface<bool> {};

TEST_P(FurnaceDown, LeavesItsContentsOnTheGroundOnce) {
  const bool fellTheFoundation = GetParam();
  const std::size_t scene = Section("stations").size();
  Run("empty-collection", {"Inventory"});
  Give("Wood", 6);
  Give("Stone", 44);
  Give("Clay", 16);
  Choose("Foundation", "Foundation");
  PlaceAt({0, 1, 0});
  Run("teleport", {"4", "1", "-4", "0"});
  Frames(12);
  Choose("Other", "Furnace");
  PlaceAt({6, 0.2f, 0});  // free: the furnace that stays
  Run("teleport", {"0", "1", "-4", "0"});
  Frames(12);
  PlaceAt({0.5f, 0.6f, 0.5f});  // on the foundation: the furnace that goes
  ASSERT_EQ(Section("stations").size(), scene + 2);
  const std::string stays = std::to_string(scene), goes = std::to_string(scene + 1);
  Run("station-put", {stays, "input", "Iron Ore", "1"});
  Run("station-put", {goes, "input", "Iron Ore", "3"});
  Run("station-put", {goes, "fuel", "Coal", "2"});
  Run("station-fire", {goes, "on"});
  Frames(60 * 11);
  // Fuel, input and output all hold something when it comes down.
  const nlohmann::json furnace = Section("stations")[scene + 1];
  std::map<std::string, int> contents;
  contents[furnace["fuel"]["name"]] += furnace["fuel"]["count"].get<int>();
  contents[furnace["input"]["name"]] += furnace["input"]["count"].get<int>();
  for (const nlohmann::json& loot : furnace["loot"])
    if (loot.is_object() && loot["count"].get<int>() > 0) contents[loot["name"]] += loot["count"].get<int>();
  ASSERT_EQ(contents.size(), 3u) << furnace.dump();
  Run("save", {"full"});
  ASSERT_TRUE(Lying(Section("world")).empty());

  const int target = PieceId(Section("buildings"), fellTheFoundation ? "Foundation" : "Furnace", 0.5f);
  ASSERT_NE(target, 0);
  Run("destroy-piece", {std::to_string(target)});
  Frames(2);
  EXPECT_EQ(Lying(Section("world")), contents);
  nlohmann::json stations = Section("stations");
  ASSERT_EQ(stations.size(), scene + 1);
  EXPECT_EQ(stations[scene]["input"]["count"], 1) << "the furnace that stays keeps its own";
  // The drop's own save already holds the items on the ground and the furnace gone.
  nlohmann::json stored = Section("levelSave");
  EXPECT_EQ(StoredLying(stored), contents);
  ASSERT_EQ(stored["stations"].size(), scene + 1);
  EXPECT_EQ(stored["stations"][scene]["inputCount"], 1);

  Run("leave", {});
  Run("enter", {"forest"});
  Frames(60);
  EXPECT_EQ(Lying(Section("world")), contents) << "each item lies there once";
  stations = Section("stations");
  ASSERT_EQ(stations.size(), scene + 1) << "the furnace brought down stays down";
  EXPECT_EQ(stations[scene]["input"]["name"], "Iron Ore");
  EXPECT_EQ(stations[scene]["input"]["count"], 1);
  const nlohmann::json buildings = Section("buildings");
  for (const nlohmann::json& building : buildings["list"])
    for (const nlohmann::json& piece : building["pieces"])
      EXPECT_FALSE(piece["template"] == "Furnace" &&
                   building["position"][0].get<float>() + piece["position"][0].get<float>() < 3)
          << piece.dump();
}

INSTANTIATE_TEST_SUITE_P(Wheel, FurnaceDown, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "FallenWithItsFoundation" : "StruckItself";
                         });
