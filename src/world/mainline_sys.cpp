/*
 * Keeps a level's gene boxes in step with the preferences. `Start` reads the stored flags and
 * switches each box to match; `saveGene` rebuilds the flags from the boxes and writes them under
 * the same key. Both go through `HasLevel` first, because it fills the level name that `FlagsKey`
 * builds the key from.
 */
#include "world/mainline_sys.h"

#include <algorithm>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "storage/level_keys.h"
#include "storage/pref_arrays.h"
#include "storage/world_keys.h"

namespace Emberwild {

HEARTH_REGISTER(MainlineSys) {
  fields.Add("GeneBox", &MainlineSys::GeneBox);
  fields.Add("geneBool", &MainlineSys::geneBool);
  fields.Add("sceneName", &MainlineSys::sceneName);
  fields.Handler("saveGene", &MainlineSys::saveGene);
}

std::string MainlineSys::FlagsKey() const {
  return sceneName.empty() ? std::string() : LevelKeys::Level(sceneName, WorldKeys::GeneBox);
}

bool MainlineSys::HasLevel() {
  // Tried again on each call while the name is empty, so a controller that turns up after `Start`
  // still lets a later `saveGene` store.
  if (sceneName.empty())
    if (InventoryController* inventory = InventoryController::Instance()) sceneName = inventory->SceneName;
  if (!sceneName.empty()) return true;
  // A bare "GeneBox" key would be shared by every level.
  if (m_ReportedNoLevel) return false;
  m_ReportedNoLevel = true;
  hearth::Log::Warning("[MainlineSys] - No inventory controller with a level name was found; gene boxes are not stored.");
  return false;
}

void MainlineSys::Start() {
  if (!HasLevel()) return;
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string key = FlagsKey();
  if (!prefs.HasKey(key)) return;
  geneBool = PrefArrays::GetBoolArray(key, prefs);
  // An older save with fewer flags leaves the later boxes as the scene shows them.
  const std::size_t count = std::min(geneBool.size(), GeneBox.size());
  for (std::size_t i = 0; i < count; ++i)
    if (GeneBox[i]) GeneBox[i]->SetActive(geneBool[i]);
}

bool MainlineSys::saveGene() {
  if (!HasLevel()) return false;
  geneBool.clear();
  // An empty reference still pushes a flag, false, so flag i keeps meaning box i.
  for (const hearth::Ref<hearth::GameObject>& box : GeneBox) geneBool.push_back(box && box->ActiveSelf());
  return PrefArrays::SetBoolArray(FlagsKey(), geneBool, GetWorld().Prefs());
}

}  // namespace Emberwild
