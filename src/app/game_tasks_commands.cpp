// The task list's driver command, complete-task, and its state section "tasks".
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/state.h"
#include "hearth/preferences.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "rewards/gametask.h"
#include "storage/pref_arrays.h"

namespace app {
namespace {

using Emberwild::GameTaskId;
using Emberwild::Gametask;

constexpr const char* kUsage =
    "usage: complete-task N (0 water, 1 weapon, 2 clothes, 3 sanctuary, 4 collection; or that word)";
// Position is the task number: ParseTask hands the matching index to GameTaskFromNumber, so
// "clothes" gives 2. The loop there runs to kGameTaskCount, so this list must hold at least that
// many words, in that order.
constexpr const char* kTaskWords[] = {"water", "weapon", "clothes", "sanctuary", "collection"};

// Searches the world anew on each call and gives null when there is no Gametask, so both callers
// test the result before using it.
Gametask* FindTasks(hearth::World& world) {
  return static_cast<Gametask*>(world.FindObjectOfType(Gametask::StaticType()));
}

std::optional<GameTaskId> ParseTask(const std::string& word) {
  int number = -1;
  std::string notANumber;
  // A word that reads as an integer is settled here and never compared with the names; whether the
  // number is in range is left to GameTaskFromNumber. ReadInt's message is dropped, since failing
  // only means the word may be a name.
  if (ReadInt(word, number, notANumber)) return Emberwild::GameTaskFromNumber(number);
  for (int i = 0; i < Emberwild::kGameTaskCount; ++i)
    if (word == kTaskWords[i]) return Emberwild::GameTaskFromNumber(i);
  return std::nullopt;
}

// Runs the one completion procedure, as a raiser does; a task already complete is no error
// (the procedure then does nothing, as in the game), the state shows it.
bool CompleteTaskCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = kUsage;
    return false;
  }
  const std::optional<GameTaskId> task = ParseTask(args[0]);
  if (!task) {
    error = "unknown task '" + args[0] + "'; " + kUsage;
    return false;
  }
  Gametask* tasks = FindTasks(world);
  if (tasks == nullptr) {
    error = "the scene has no Gametask";
    return false;
  }
  tasks->CompleteTask(*task);
  return true;
}

// "present" is written either way, the other keys only when a Gametask exists, so a reader should
// look at "present" first.
void WriteTasks(hearth::World& world, nlohmann::json& section) {
  Gametask* tasks = FindTasks(world);
  section["present"] = tasks != nullptr;
  if (tasks == nullptr) return;
  section["sceneName"] = tasks->SceneName;
  nlohmann::json flags = nlohmann::json::array();
  // An empty marker becomes null instead of being skipped, so positions still match Tasks: on,
  // empty, off gives [true, null, false].
  for (const hearth::Ref<hearth::GameObject>& marker : tasks->Tasks)
    flags.push_back(marker ? nlohmann::json(marker->ActiveSelf()) : nlohmann::json(nullptr));
  section["flags"] = flags;
  section["taskbool"] = tasks->Taskbool;
  const std::string key = tasks->FlagsKey();
  const hearth::Preferences& prefs = world.Prefs();
  section["key"] = key;
  // The saved flags, read from the preferences apart from the live "taskbool" above. An empty key
  // or one never saved gives null, which keeps "nothing stored" distinct from a stored array.
  section["stored"] = !key.empty() && prefs.HasKey(key)
                          ? nlohmann::json(Emberwild::PrefArrays::GetBoolArray(key, prefs))
                          : nlohmann::json(nullptr);
  section["count"] = tasks->genboxCount ? nlohmann::json(tasks->genboxCount->m_Text) : nlohmann::json(nullptr);
}

CommandEntry completeTask("complete-task", CompleteTaskCommand);
StateSection tasksSection("tasks", WriteTasks);

}  // namespace
}  // namespace app
