/*
 * Loads a generated level on top of a copy of the game's content and prepares the state that task
 * tests start from. The constructor copies the content, adds its own build and scene files, fills
 * the preferences, loads the scene, and then shows markers and adds items without running a frame.
 * The readers look objects up by path or read preferences on each call, so they report the current
 * state. Flags are stored under the level name followed by "GameTasks", a key that the constructor
 * and both stored-value readers build alike.
 */
#include "rewards/task_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "framework/tipsys.h"
#include "hearth/preferences.h"
#include "hearth/ui_text.h"
#include "storage/pref_arrays.h"
#include "support/game_content.h"

namespace rewards_test {

namespace {
using Json = nlohmann::json;

// The scene name stays the same for every options.level; the level goes into the controller's
// SceneName and the preference key instead.
constexpr const char* kScene = "tasklevel";

// Indexes start at 0, so 4 gives "/Canvas/Task List/Task 4/Marker". The scene's references and the
// test helpers share this path.
std::string MarkerPath(int index) { return "/Canvas/Task List/Task " + std::to_string(index) + "/Marker"; }

Json Scene(const TaskSceneOptions& options) {
  Json objects = Json::array();
  objects.push_back({{"name", "GameController"}, {"template", "Framework/GameController"}});
  if (options.inventory)
    objects.push_back(
        {{"name", "InventoryController"},
         {"components", Json::array({{{"type", "InventoryController"},
                                      {"SceneName", options.level},
                                      {"m_ItemDatabase", "ItemDatabase"},
                                      {"m_InventorySize", 24},
                                      {"m_HotbarSize", 6},
                                      {"m_EquipmentList", Json::array({"Head Equipment", "Torso Equipment",
                                                                       "Legs Equipment", "Feet Equipment"})}}})}});
  // The label exists even when mainUi is off; only the object referring to it is left out.
  Json jewels = {{"name", "Jewels"}, {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Text"}}})}};
  objects.push_back({{"name", "Canvas"},
                     {"template", "GUI/Canvas"},
                     {"children", Json::array({jewels, TaskScene::TaskListInCanvas()})}});
  if (options.mainUi)
    objects.push_back(
        {{"name", "MainUi"},
         {"components", Json::array({{{"type", "MainUi"}, {"Jewels", {{"ref", "/Canvas/Jewels"}, {"component", "Text"}}}}})}});
  objects.push_back(TaskScene::TaskObject(options.missingMarkers));
  return {{"name", kScene}, {"objects", objects}};
}
}  // namespace

// The name is part of each path that MarkerPath() builds and of the count label's path, so they
// must change together.
Json TaskScene::TaskListInCanvas() { return {{"name", "Task List"}, {"template", "GUI/TaskList"}}; }

// A missing marker becomes a null entry instead of being skipped, so later markers keep their
// index: {2} gives references at 0 and 1, null at 2 and a reference at 3.
Json TaskScene::TaskObject(const std::vector<int>& missingMarkers) {
  Json markers = Json::array();
  for (int i = 0; i < Emberwild::kGameTaskCount; ++i) {
    const bool missing = std::find(missingMarkers.begin(), missingMarkers.end(), i) != missingMarkers.end();
    markers.push_back(missing ? Json(nullptr) : Json{{"ref", MarkerPath(i)}});
  }
  return {{"name", "GameTasks"},
          {"template", "Framework/GameTasks"},
          {"overrides",
           {{"Gametask",
             {{"Tasks", markers},
              {"genboxCount", {{"ref", "/Canvas/Task List/Task 4/Count"}, {"component", "Text"}}}}}}}};
}

// The parameter is moved from here, so the body reads m_Options only.
TaskScene::TaskScene(TaskSceneOptions options) : m_Options(std::move(options)) {
  // The copy comes first so that it cannot overwrite the build and scene files written next.
  emberwild_test::CopyGameContent(content.Root());
  content.Write("build.json", Json{{"scenes", {kScene}}}.dump());
  content.Write(std::string("scenes/") + kScene + ".json", Scene(m_Options).dump());
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  const std::string key = m_Options.level + "GameTasks";
  if (m_Options.storedFlags) Emberwild::PrefArrays::SetBoolArray(key, *m_Options.storedFlags, world->Prefs());
  // Written after the flags under the same key, so the raw text wins when both are given. It lets
  // a test store text that SetBoolArray would not produce.
  if (m_Options.storedText) world->Prefs().SetString(key, *m_Options.storedText);
  if (m_Options.language) world->Prefs().SetString("Language", *m_Options.language);
  if (!world->LoadSceneNow(kScene)) {
    for (const hearth::ContentError& error : world->LastContentErrors()) {
      ADD_FAILURE() << error.ToString();
    }
    return;
  }
  m_Tasks = hearth::FindObjectOfType<Emberwild::Gametask>();
  m_Inventory = Emberwild::InventoryController::Instance();
  // Both loops need the loaded scene and run before any Step, so the first Frame() already finds
  // these markers and items. Items also need the inventory option, because Give() uses the
  // controller.
  for (int index : m_Options.shownByScene) ShowMarker(index);
  for (const auto& [name, amount] : m_Options.items) Give(name, amount);
}

// The markers are found by path, not through the task object's list, so one named in
// missingMarkers is still reported. An object that is not found counts as hidden, which keeps one
// entry per task.
std::vector<bool> TaskScene::Markers() const {
  std::vector<bool> shown;
  for (int i = 0; i < Emberwild::kGameTaskCount; ++i) {
    hearth::GameObject* marker = world->FindIncludingInactive(MarkerPath(i));
    shown.push_back(marker != nullptr && marker->ActiveSelf());
  }
  return shown;
}

// A failed ASSERT returns from this helper only; the caller goes on.
void TaskScene::ShowMarker(int index) const {
  hearth::GameObject* marker = world->FindIncludingInactive(MarkerPath(index));
  ASSERT_NE(marker, nullptr) << index;
  marker->SetActive(true);
}

std::optional<std::vector<bool>> TaskScene::Stored() const {
  const std::string key = m_Options.level + "GameTasks";
  if (!world->Prefs().HasKey(key)) return std::nullopt;
  return Emberwild::PrefArrays::GetBoolArray(key, world->Prefs());
}

// Returns the same entry as Stored() but undecoded, for checks on the exact text.
std::optional<std::string> TaskScene::StoredText() const {
  const std::string key = m_Options.level + "GameTasks";
  if (!world->Prefs().HasKey(key)) return std::nullopt;
  return world->Prefs().GetString(key);
}

std::string TaskScene::Tip() const {
  Emberwild::Tipsys* tips = Emberwild::Tipsys::Instance();
  if (tips == nullptr || !tips->Tipwindow->ActiveSelf()) return "";
  return tips->tipText->m_Text;
}

std::string TaskScene::Count() const {
  hearth::GameObject* label = world->FindIncludingInactive("/Canvas/Task List/Task 4/Count");
  return label != nullptr ? label->GetComponent<hearth::Text>()->m_Text : "";
}

// Goes through the controller, which reports in added how many were taken. A request for 5 that
// adds only 3 fails the second check, so a test cannot go on unnoticed with fewer items than it
// asked for.
void TaskScene::Give(const std::string& name, int amount) const {
  int added = 0;
  ASSERT_TRUE(m_Inventory->AddItemToCollection(name, amount, "Inventory", added)) << name;
  ASSERT_EQ(added, amount) << name;
}

// The constructor never steps the world, so a test calls this itself to run the first frame.
void TaskScene::Frame() const { world->Step(1.0 / 60); }

}  // namespace rewards_test
