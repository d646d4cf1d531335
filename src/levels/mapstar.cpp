#include "levels/mapstar.h"

#include <algorithm>
#include <string_view>

#include "hearth/world.h"
#include "storage/pref_arrays.h"

namespace Emberwild {

HEARTH_REGISTER(Mapstar) {
  fields.Add("ForestStar", &Mapstar::ForestStar);
  fields.Add("SnowStar", &Mapstar::SnowStar);
  fields.Add("SnowLock", &Mapstar::SnowLock);
}

namespace {

// Star i follows flag i; stars past a short array, or of a level never stored, keep the map's layout.
void LightStars(std::string_view key, const std::vector<hearth::Ref<hearth::GameObject>>& stars,
                const hearth::Preferences& prefs) {
  if (!prefs.HasKey(key)) return;
  const std::vector<bool> flags = PrefArrays::GetBoolArray(key, prefs);
  for (std::size_t i = 0; i < stars.size() && i < flags.size(); ++i)
    if (stars[i]) stars[i]->SetActive(flags[i]);
}

bool Shown(const hearth::Ref<hearth::GameObject>& star) { return star && star->ActiveSelf(); }

}  // namespace

// ---------------------------------------------------------------- first frame

void Mapstar::Start() {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  LightStars("ForestGameTasks", ForestStar, prefs);
  LightStars("SnowGameTasks", SnowStar, prefs);
  if (!SnowLock || !SnowLock->ActiveSelf()) return;
  if (std::all_of(ForestStar.begin(), ForestStar.end(), Shown)) SnowLock->SetActive(false);
}

}  // namespace Emberwild
