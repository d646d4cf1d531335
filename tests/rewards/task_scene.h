#pragma once
// A level for the task tests, built from the game's own templates (canvas, task list, task
// object, item database) wired as a level scene wires them: the task list nested in the canvas
// and the task object after the inventory controller, its references set by the scene.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "rewards/gametask.h"

namespace rewards_test {

/// What the level is made of and what the store holds before it loads.
struct TaskSceneOptions {
  /// The inventory controller's save name; "Forest", "Snow" or any other.
  std::string level = "Forest";
  bool inventory = true;
  bool mainUi = true;
  /// Markers whose reference the scene leaves empty.
  std::vector<int> missingMarkers;
  /// Markers the scene shows before the first frame.
  std::vector<int> shownByScene;
  /// Stored under level + "GameTasks" before the level loads.
  std::optional<std::vector<bool>> storedFlags;
  /// A raw text stored under that key instead.
  std::optional<std::string> storedText;
  std::optional<std::string> language;
  /// Items put into the inventory before the first frame.
  std::vector<std::pair<std::string, int>> items;
};

/// The level, loaded; `Frame()` runs its first frame (the flags load).
class TaskScene {
 public:
  explicit TaskScene(TaskSceneOptions options = {});

  /// The two scene additions of a level: the task list in the canvas and the task object.
  static nlohmann::json TaskListInCanvas();
  static nlohmann::json TaskObject(const std::vector<int>& missingMarkers = {});

  Emberwild::Gametask& Tasks() const { return *m_Tasks; }
  Emberwild::InventoryController& Inventory() const { return *m_Inventory; }
  /// Whether each marker is shown, in task order.
  std::vector<bool> Markers() const;
  /// Shows a marker, as the scene would.
  void ShowMarker(int index) const;
  /// The flags stored under "<level>GameTasks"; nullopt when absent.
  std::optional<std::vector<bool>> Stored() const;
  /// The raw stored text of the flags; nullopt when absent.
  std::optional<std::string> StoredText() const;
  /// The tip window's text, or "" while it is hidden.
  std::string Tip() const;
  /// The count label's text.
  std::string Count() const;
  /// Adds items to the "Inventory" collection.
  void Give(const std::string& name, int amount) const;
  void Frame() const;

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;

 private:
  TaskSceneOptions m_Options;
  Emberwild::Gametask* m_Tasks = nullptr;
  Emberwild::InventoryController* m_Inventory = nullptr;
};

}  // namespace rewards_test
