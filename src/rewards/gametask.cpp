#include "rewards/gametask.h"

#include <fmt/format.h>

#include "framework/tipsys.h"
#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"

namespace Emberwild {

HEARTH_REGISTER(Gametask) {
  fields.Add("Tasks", &Gametask::Tasks);
  fields.Add("genboxCount", &Gametask::genboxCount);
  fields.Handler("RefleshTask", &Gametask::RefleshTask);
}

namespace {
constexpr const char* kFlagsSuffix = "GameTasks";
constexpr const char* kJewelsKey = "myJewels";
}  // namespace

// ---------------------------------------------------------------- first frame

void Gametask::Start() {
  Taskbool.clear();
  SceneName.clear();  // HasLevel copies the inventory controller's
  if (!HasLevel()) return;
  LoadFlags();
  ShowCollectibleCount(false);
}

// Stored flags only ever show or hide markers that exist; a marker past the end of an older,
// shorter array keeps the state the scene gives it.
void Gametask::LoadFlags() {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string key = FlagsKey();
  if (!prefs.HasKey(key)) return;
  const std::vector<bool> flags = PrefArrays::GetBoolArray(key, prefs);
  for (std::size_t i = 0; i < Tasks.size() && i < flags.size(); ++i)
    if (Tasks[i]) Tasks[i]->SetActive(flags[i]);
}

// ---------------------------------------------------------------- handlers

bool Gametask::CompleteTask(GameTaskId task) {
  if (!HasLevel()) return false;
  const GameTaskInfo* info = FindGameTask(task, SceneName);
  if (info == nullptr) {
    hearth::Log::Warning(
        fmt::format("[Gametask] - The level '{0}' has no task {1}.", SceneName, static_cast<int>(task)));
    return false;
  }
  const auto index = static_cast<std::size_t>(task);
  if (index >= Tasks.size() || !Tasks[index]) {
    // Paying without a marker to record it would pay again at every later raise.
    hearth::Log::Warning(
        fmt::format("[Gametask] - Task {0} has no marker; it cannot be completed.", static_cast<int>(task)));
    return false;
  }
  hearth::GameObject& marker = *Tasks[index];
  if (marker.ActiveSelf()) return false;

  // The marker goes first, so a raise from inside the steps below finds the task complete.
  marker.SetActive(true);
  hearth::Preferences& prefs = GetWorld().Prefs();
  if (Tipsys* tips = Tipsys::Instance()) tips->showtips(std::string(GameTaskTip(*info, prefs)));
  // Jewels, flags and saves in one commit: a kill between them would keep the reward without
  // the save it belongs to.
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  PayJewels(info->jewels, batch);
  StoreFlags(&batch);
  RunExtraSaves(*info, batch);
  if (!batch.Commit())
    hearth::Log::Error(fmt::format("[Gametask] - Task {0} was not saved: {1}", static_cast<int>(task), prefs.LastError()));
  if (info->fullSave) GetWorld().GetResources().ReleaseUnused(true);
  return true;
}

bool Gametask::IsComplete(GameTaskId task) const {
  const auto index = static_cast<std::size_t>(task);
  return index < Tasks.size() && Tasks[index] && Tasks[index]->ActiveSelf();
}

void Gametask::RefleshTask() { StoreFlags(nullptr); }

// The flags go to `batch` when given, else straight to the store.
void Gametask::StoreFlags(hearth::PreferencesBatch* batch) {
  if (!HasLevel()) return;
  hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string key = FlagsKey();
  std::vector<bool> stored;
  bool readStored = false;
  Taskbool.clear();
  for (std::size_t i = 0; i < Tasks.size(); ++i) {
    if (Tasks[i]) {
      Taskbool.push_back(Tasks[i]->ActiveSelf());
      continue;
    }
    // A marker gone from the scene says nothing about its task: keep what the store holds.
    WarnOnce(m_ReportedMissingMarker, "[Gametask] - A task marker is missing; its stored flag is kept.");
    if (!readStored) {
      stored = PrefArrays::GetBoolArray(key, prefs);
      readStored = true;
    }
    Taskbool.push_back(i < stored.size() && stored[i]);
  }
  ShowCollectibleCount(true);
  if (batch != nullptr) PrefArrays::SetBoolArray(key, Taskbool, *batch);
  else PrefArrays::SetBoolArray(key, Taskbool, prefs);
}

std::string Gametask::FlagsKey() const { return SceneName.empty() ? std::string() : SceneName + kFlagsSuffix; }

// ---------------------------------------------------------------- steps

bool Gametask::HasLevel() {
  if (SceneName.empty())
    if (InventoryController* inventory = InventoryController::Instance()) SceneName = inventory->SceneName;
  if (!SceneName.empty()) return true;
  // Without a level name the flags would land under a key that every level shares.
  WarnOnce(m_ReportedNoLevel,
           "[Gametask] - No inventory controller with a level name was found; task flags are neither loaded nor stored.");
  return false;
}

void Gametask::ShowCollectibleCount(bool evenZero) {
  const std::string_view collectible = CollectibleOf(SceneName);
  if (collectible.empty() || !genboxCount) return;
  const InventoryController* inventory = InventoryController::Instance();
  const int count = inventory != nullptr ? inventory->GetItemCount(collectible) : 0;
  if (count == 0 && !evenZero) return;
  genboxCount->m_Text = std::to_string(count);
}

void Gametask::PayJewels(int jewels, hearth::PreferencesBatch& batch) {
  MainUi::AddJewels(jewels);
  if (MainUi* wallet = MainUi::Instance()) {
    wallet->PublishJewelsInto(batch);
    return;
  }
  // No wallet in the scene: the next one reads the count from the store, so keep the reward there.
  batch.SetInt(kJewelsKey, MainUi::myJewels);
}

void Gametask::RunExtraSaves(const GameTaskInfo& info, hearth::PreferencesBatch& batch) {
  if (info.fullSave)
    if (InventoryController* inventory = InventoryController::Instance())
      inventory->QueueSave(LevelSaveRequest::Full, batch);
  if (info.buildingSave) WorldSaveRequested.Send(WorldSave::Building, batch);
  if (info.stoneSave) WorldSaveRequested.Send(WorldSave::Stone, batch);
}

void Gametask::WarnOnce(bool& reported, std::string_view text) {
  if (reported) return;
  reported = true;
  hearth::Log::Warning(text);
}

// ---------------------------------------------------------------- raisers

bool CompleteGameTask(GameTaskId task) {
  Gametask* tasks = Gametask::Instance();
  return tasks != nullptr && tasks->CompleteTask(task);
}

}  // namespace Emberwild
