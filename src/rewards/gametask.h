#pragma once
/// The level's task list: the five task markers, their stored flags (read by the level map as
/// stars), the count label of the level's collectible, and the one procedure that completes a task.

#include <string>
#include <string_view>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/singleton_behaviour.h"
#include "hearth/game_object.h"
#include "hearth/ui_text.h"
#include "rewards/game_tasks.h"

namespace hearth {
class PreferencesBatch;
}  // namespace hearth

namespace Emberwild {

/// A save of the world that a finished task asks for after its flags are stored.
enum class WorldSave { Building, Stone };

/// One per level scene, reached through `Instance()`. Marker i is shown exactly when task i is complete.
class Gametask : public SingletonBehaviour<Gametask> {
  HEARTH_TYPE(Gametask, hearth::Behaviour)
 public:
  /// The task markers, by task number.
  std::vector<hearth::Ref<hearth::GameObject>> Tasks;
  /// The flags last built by `RefleshTask`.
  std::vector<bool> Taskbool;
  /// The level's save name, copied from the inventory controller on the first frame.
  std::string SceneName;
  /// Shows how many of the level's collectible the inventory holds; may be empty.
  hearth::Ref<hearth::Text> genboxCount;

  /// Sent by `CompleteTask` after the jewels, the flags and the full save are queued, once per
  /// world save the task's row asks for (building, then stone), with the completion's one
  /// batch: the world save listens and queues its keys there, and the task commits them all.
  Message<WorldSave, hearth::PreferencesBatch&> WorldSaveRequested;

  /// Completes a task: shows its marker, tips, pays and stores the flags, then runs the extra
  /// saves, all stored in one commit, so a crash keeps the whole completion or none of it.
  /// False, and nothing happens, when the task is already complete or cannot be recorded.
  bool CompleteTask(GameTaskId task);
  /// Whether the task's marker is shown.
  bool IsComplete(GameTaskId task) const;
  /// Rebuilds and stores the flags and refreshes the count label.
  void RefleshTask();
  /// The stored key of the flags: the level's save name + "GameTasks"; empty without a level.
  std::string FlagsKey() const;

 protected:
  void Start() override;

 private:
  bool HasLevel();
  void LoadFlags();
  void ShowCollectibleCount(bool evenZero);
  void PayJewels(int jewels, hearth::PreferencesBatch& batch);
  void StoreFlags(hearth::PreferencesBatch* batch);
  void RunExtraSaves(const GameTaskInfo& info, hearth::PreferencesBatch& batch);
  void WarnOnce(bool& reported, std::string_view text);

  bool m_ReportedNoLevel = false;
  bool m_ReportedMissingMarker = false;
};

/// Completes a task of the scene's task list; false when there is none or nothing happened.
bool CompleteGameTask(GameTaskId task);

}  // namespace Emberwild
