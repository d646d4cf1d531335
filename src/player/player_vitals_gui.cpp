/*
 * Shows four of the player's vitals as bar fills, driven by change listeners instead of a check
 * every frame. The first frame writes the labels, keeps the player's hub in `m_Listened`, adds one
 * listener per vital and then runs the four handlers once by hand. Each handler reads the current
 * value from `m_Listened` and hands it to `Fill`. Destruction takes the same listeners off the
 * same hub.
 */
#include "player/player_vitals_gui.h"

#include "framework/language.h"
#include "hearth/field_codec.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

namespace {
using Listener = Value<float>::ChangeListener;

struct Label {
  // A pointer to member, so the constant table can name a label field without an instance;
  // `WriteLabels` applies it to `this`.
  hearth::Ref<hearth::Text> PlayerVitalsGUI::*field;
  const char* chinese;
  const char* english;
};

// The bar labels, in both languages.
constexpr Label kLabels[] = {
    {&PlayerVitalsGUI::m_HealthLabel, "生命", "Health"},
    {&PlayerVitalsGUI::m_StaminaLabel, "体力", "Stamina"},
    {&PlayerVitalsGUI::m_ThirstLabel, "口渴", "Thirst"},
    {&PlayerVitalsGUI::m_HungerLabel, "饥饿", "Hunger"},
};

// Turns a value on the 0 to 100 scale into a fill: 45 gives 0.45. A bar that is not assigned is
// skipped.
void Fill(const hearth::Ref<hearth::Image>& bar, const Value<float>& value) {
  // SetFillAmount clamps to 0..1.
  if (bar) bar->SetFillAmount(value.Get() / 100);
}
}  // namespace

HEARTH_REGISTER(PlayerVitalsGUI) {
  fields.Add("m_HealthBar", &PlayerVitalsGUI::m_HealthBar);
  fields.Add("m_StaminaBar", &PlayerVitalsGUI::m_StaminaBar);
  fields.Add("m_ThirstBar", &PlayerVitalsGUI::m_ThirstBar);
  fields.Add("m_HungerBar", &PlayerVitalsGUI::m_HungerBar);
  fields.Add("m_HealthLabel", &PlayerVitalsGUI::m_HealthLabel);
  fields.Add("m_StaminaLabel", &PlayerVitalsGUI::m_StaminaLabel);
  fields.Add("m_ThirstLabel", &PlayerVitalsGUI::m_ThirstLabel);
  fields.Add("m_HungerLabel", &PlayerVitalsGUI::m_HungerLabel);
}

// ---------------------------------------------------------------------------------------
// First frame

void PlayerVitalsGUI::Start() {
  // Comes before the hub lookup, so the labels are written even when there is no player.
  WriteLabels();
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // Must be set before the handlers run below: they read through `m_Listened` and do nothing while
  // it is empty.
  m_Listened = player;
  player->Health.AddChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Health>(this));
  player->Stamina.AddChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Stamina>(this));
  player->Thirst.AddChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Thirst>(this));
  player->Hunger.AddChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Hunger>(this));
  // The bars show the values from the start, not only from their first change.
  OnChanged_Health();
  OnChanged_Stamina();
  OnChanged_Thirst();
  OnChanged_Hunger();
}

void PlayerVitalsGUI::WriteLabels() {
  const bool english = PrefersEnglish(GetWorld().Prefs());
  for (const Label& label : kLabels) {
    const hearth::Ref<hearth::Text>& text = this->*label.field;
    if (text) text->m_Text = english ? label.english : label.chinese;
  }
}

void PlayerVitalsGUI::OnDestroy() {
  // Empty when `Start` found no player, in which case no listener was added. Each removal binds
  // the same method and object as its counterpart in `Start`; a vital added there needs its
  // removal here.
  if (!m_Listened) return;
  m_Listened->Health.RemoveChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Health>(this));
  m_Listened->Stamina.RemoveChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Stamina>(this));
  m_Listened->Thirst.RemoveChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Thirst>(this));
  m_Listened->Hunger.RemoveChangeListener(Listener::Bind<&PlayerVitalsGUI::OnChanged_Hunger>(this));
}

// ---------------------------------------------------------------------------------------
// Handlers

void PlayerVitalsGUI::OnChanged_Health() {
  if (m_Listened) Fill(m_HealthBar, m_Listened->Health);
}
void PlayerVitalsGUI::OnChanged_Stamina() {
  if (m_Listened) Fill(m_StaminaBar, m_Listened->Stamina);
}
void PlayerVitalsGUI::OnChanged_Thirst() {
  if (m_Listened) Fill(m_ThirstBar, m_Listened->Thirst);
}
void PlayerVitalsGUI::OnChanged_Hunger() {
  if (m_Listened) Fill(m_HungerBar, m_Listened->Hunger);
}

}  // namespace Emberwild
