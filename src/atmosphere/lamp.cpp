/*
 * Switches one light by the time of day and by hand, playing a sound for either. Start subscribes
 * to the clock's State unless the mode is Manual, then applies the current state once; OnDestroy
 * undoes the subscription. The two other modes run the same code, and a switch by hand holds until
 * the next change the lamp listens to.
 */
#include "atmosphere/lamp.h"

#include "atmosphere/time_of_day.h"
#include "hearth/log.h"

namespace Emberwild {

HEARTH_REGISTER(Lamp) {
  fields.Add("m_Mode", &Lamp::m_Mode);
  fields.Add("m_Light", &Lamp::m_Light);
  fields.Add("m_AudioSource", &Lamp::m_AudioSource);
  fields.Add("m_ToggleAudio", &Lamp::m_ToggleAudio);
  fields.Handler("Interact", &Lamp::Interact);
}

namespace {
constexpr const char* kNoLight = "No Light component assigned to this Lamp!";

}  // namespace

bool Lamp::State() const { return m_Light && m_Light->IsEnabled(); }

void Lamp::Start() {
  TimeOfDay* clock = TimeOfDay::Instance();
  if (m_Mode != Mode::Manual && clock != nullptr) {
    clock->State.AddChangeListener(Callback<void()>::Bind<&Lamp::OnChanged_TimeOfDay>(this));
    m_Listening = true;
  }
  // A restored lamp keeps the state it was saved with until the next change of day and night.
  if (!m_KeepState) OnChanged_TimeOfDay();
}

void Lamp::OnDestroy() {
  if (!m_Listening) return;
  if (TimeOfDay* clock = TimeOfDay::Instance())
    clock->State.RemoveChangeListener(Callback<void()>::Bind<&Lamp::OnChanged_TimeOfDay>(this));
  m_Listening = false;
}

void Lamp::OnChanged_TimeOfDay() {
  if (!HasLight()) return;
  const TimeOfDay* clock = TimeOfDay::Instance();
  // Without a clock the light goes out, as it does by day.
  m_Light->SetEnabled(clock != nullptr && clock->State.Is(ET::TimeOfDay::Night));
  m_ToggleAudio.Play(SelectionMethod::RandomlyButExcludeLast, m_AudioSource.Get(), 1);
}

void Lamp::OnInteract(PlayerEventHandler& player) {
  (void)player;
  Interact();
}

void Lamp::Interact() {
  if (!HasLight()) return;
  m_Light->SetEnabled(!m_Light->IsEnabled());
  m_ToggleAudio.Play(SelectionMethod::RandomlyButExcludeLast, m_AudioSource.Get(), 1);
}

void Lamp::SetLit(bool lit) {
  // Matters when set before Start, which then skips its first look at the clock; a listening lamp
  // still follows later changes of day and night.
  m_KeepState = true;
  if (m_Light) m_Light->SetEnabled(lit);
}

PromptSubject Lamp::DescribeForPrompt() const {
  PromptSubject subject;
  subject.kind = PromptSubject::Kind::Lamp;
  subject.lampOn = State();
  return subject;
}

bool Lamp::HasLight() {
  if (m_Light) return true;
  hearth::Log::Error(kNoLight);
  return false;
}

}  // namespace Emberwild
