// The vitals' state section: the player's values and what its vitals screens show.
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "app/state_json.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "player/damage_gui.h"
#include "player/player_vitals_gui.h"

namespace app {
namespace {

template <class T>
T* FindFirst(hearth::World& world) {
  // The lookup asks for T's own type, which is what makes the downcast valid. A null result stays
  // null through the cast, so callers must test it.
  return static_cast<T*>(world.FindObjectOfType(T::StaticType()));
}

// A bar that is not assigned gives null, which keeps it apart from an assigned bar that is empty
// and gives 0.
nlohmann::json Fill(const hearth::Ref<hearth::Image>& bar) {
  return bar ? nlohmann::json(bar->FillAmount()) : nlohmann::json(nullptr);
}

nlohmann::json Alpha(const hearth::Ref<hearth::Image>& image) {
  return image ? nlohmann::json(image->m_Color.a) : nlohmann::json(nullptr);
}

// Without a vitals screen the whole value is null, not an object of nulls. With one, each bar is
// still tested on its own by Fill.
nlohmann::json Bars(hearth::World& world) {
  auto* gui = FindFirst<Emberwild::PlayerVitalsGUI>(world);
  if (gui == nullptr) return nullptr;
  return {{"health", Fill(gui->m_HealthBar)},
          {"stamina", Fill(gui->m_StaminaBar)},
          {"thirst", Fill(gui->m_ThirstBar)},
          {"hunger", Fill(gui->m_HungerBar)}};
}

// Null when the scene has no damage screen. The angle and position of the indicator are added only
// when m_IndicatorRT is set; otherwise those two keys are absent, while a missing fader image
// gives a null alpha.
nlohmann::json DamageScreen(hearth::World& world) {
  auto* gui = FindFirst<Emberwild::DamageGUI>(world);
  if (gui == nullptr) return nullptr;
  nlohmann::json screen = {{"bloodAlpha", Alpha(gui->m_BloodScreenFader.m_Image)},
                           {"bloodFading", gui->m_BloodScreenFader.Fading()},
                           {"indicatorAlpha", Alpha(gui->m_IndicatorFader.m_Image)},
                           {"indicatorFading", gui->m_IndicatorFader.Fading()},
                           {"lastHitPoint", Json(gui->m_LastHitPoint)}};
  if (gui->m_IndicatorRT) {
    // The up axis is turned by the indicator's local rotation, and the angle is then read from
    // where it points, so no Euler angles are needed.
    const hearth::Vector3 up = gui->m_IndicatorRT->GetTransform().LocalRotation() * hearth::Vector3::Up();
    // Degrees from straight up, positive towards the left, within -180 to 180. An up axis turned
    // to (-1, 0) gives atan2(1, 0), which is 90; one turned to (1, 0) gives -90. The factor turns
    // radians into degrees.
    screen["indicatorAngle"] = std::atan2(-up.x, up.y) * 57.29577951308232;
    screen["indicatorPosition"] = Json(gui->m_IndicatorRT->AnchoredPosition());
  }
  return screen;
}

// The player and the two screens are looked up separately. Without a player the section has
// "present" false and none of the player's values, yet "bars" and "damageScreen" are still
// written.
void WriteVitals(hearth::World& world, nlohmann::json& section) {
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  section["present"] = player != nullptr;
  if (player != nullptr) {
    section["health"] = player->Health.Get();
    section["stamina"] = player->Stamina.Get();
    section["thirst"] = player->Thirst.Get();
    section["hunger"] = player->Hunger.Get();
    section["defence"] = player->Defense.Get();
    // Derived from health, not from a flag of its own: a health of exactly 0 already counts as not
    // alive.
    section["alive"] = player->Health.Get() > 0;
  }
  section["bars"] = Bars(world);
  section["damageScreen"] = DamageScreen(world);
}

StateSection vitals("vitals", WriteVitals);

}  // namespace
}  // namespace app
