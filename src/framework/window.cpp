/*
 * Opens and closes a panel by fading its canvas group and scaling its transform. Awake sets the
 * first state directly and sends no message; after that handlers, the followed state and polled
 * triggers all go through SetOpen. It switches input, then jumps or animates to the final look,
 * and last sends OpenChanged.
 */
#include "framework/window.h"

#include <algorithm>
#include <array>

#include "hearth/game_object.h"
#include "hearth/time.h"

namespace {
constexpr std::array<std::pair<const char*, int>, 3> kOpenTriggers{
    {{"InventoryOpened", 0}, {"SpecificState", 1}, {"Manual", 2}}};
}  // namespace

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::Window::OpenTrigger>::Get() {
  return kOpenTriggers;
}

namespace Emberwild {

HEARTH_REGISTER(Window) {
  fields.Add("m_OpenOnStart", &Window::m_OpenOnStart);
  fields.Add("m_OpenTrigger", &Window::m_OpenTrigger);
  fields.Add("m_TriggerState", &Window::m_TriggerState);
  fields.Add("m_AnimationDuration", &Window::m_AnimationDuration);
  fields.Add("m_ClosedScale", &Window::m_ClosedScale);
  fields.Handler("Open", &Window::Open);
  fields.Handler("Close", &Window::Close);
  fields.Handler("Toggle", &Window::Toggle);
}

// ---------------------------------------------------------------- lifecycle

// At creation rather than on the first frame, so that a closed window never takes a click.
void Window::Awake() {
  Group();
  m_IsOpen = m_OpenOnStart;
  Group().m_Interactable = m_IsOpen;
  Group().m_BlocksRaycasts = m_IsOpen;
  Show(m_IsOpen ? 1.0f : 0.0f, m_IsOpen ? 1.0f : m_ClosedScale);
}

void Window::Update() {
  for (std::size_t i = 0; i < m_Triggers.size(); ++i) {
    const bool now = m_Triggers[i].condition();
    // Only a change acts, so a window closed by hand while its OpenWhile condition holds stays
    // closed until the condition goes false and then true again.
    if (now == m_Triggers[i].last) continue;
    m_Triggers[i].last = now;
    if (m_Triggers[i].action == TriggerAction::OpenWhile)
      SetOpen(now);
    else if (now)
      Toggle();
  }
}

// A window switched off mid-animation is left as it was asked to be, not halfway.
void Window::OnDisable() {
  if (!IsRunning(m_Animation)) return;
  StopRoutine(m_Animation);
  Show(m_IsOpen ? 1.0f : 0.0f, m_IsOpen ? 1.0f : m_ClosedScale);
}

// The listener made by FollowState holds a bare pointer to this window, so it has to be removed
// before the window goes.
void Window::OnDestroy() { StopFollowing(); }

// ---------------------------------------------------------------- opening and closing

hearth::CanvasGroup& Window::Group() {
  if (!m_Prepared) {
    m_Prepared = true;
    // Read once, before Show first writes the scale; reading it again later would take an already
    // shrunken scale as the full one.
    m_SceneScale = GetTransform().LocalScale();
    m_Group = GetComponent<hearth::CanvasGroup>();
    if (!m_Group) m_Group = GetGameObject().AddComponent<hearth::CanvasGroup>();
  }
  return *m_Group;
}

void Window::SetOpen(bool open, bool instant) {
  if (open == m_IsOpen) return;
  m_IsOpen = open;
  hearth::CanvasGroup& group = Group();
  // Input follows the new state before the animation starts, so a closing window takes no clicks
  // while it fades.
  group.m_Interactable = open;
  group.m_BlocksRaycasts = open;
  // Two running animations would both write the alpha and scale, so the old one ends first.
  StopRoutine(m_Animation);
  const float alpha = open ? 1.0f : 0.0f;
  const float scale = open ? 1.0f : m_ClosedScale;
  if (instant || m_AnimationDuration <= 0 || !IsActiveAndEnabled())
    Show(alpha, scale);
  else
    m_Animation = StartRoutine(C_Animate(alpha, scale));
  // Listeners find IsOpen already changed, but the animation may still be under way.
  OpenChanged.Send(open);
}

void Window::Show(float alpha, float scale) {
  Group().m_Alpha = alpha;
  GetTransform().SetLocalScale(m_SceneScale * scale);
}

float Window::ScaleFactor() const {
  const hearth::Vector3 scale = GetTransform().LocalScale();
  // Show scales all axes by the same factor, so x is enough to recover it; a zero x cannot be
  // divided by and counts as full scale.
  return m_SceneScale.x != 0 ? scale.x / m_SceneScale.x : 1.0f;
}

hearth::Routine Window::C_Animate(float toAlpha, float toScale) {
  // Starts from the current look, so a reversal does not jump: closing at alpha 0.4 fades from 0.4
  // to 0, over the full duration.
  const float fromAlpha = Group().m_Alpha;
  const float fromScale = ScaleFactor();
  float elapsed = 0;
  while (elapsed < m_AnimationDuration) {
    co_await hearth::NextFrame();
    elapsed += hearth::Time::UnscaledDeltaTime();
    // A long frame can pass the end: 0.2 s of 0.15 s would give 1.33, and the cap stops the look
    // from overshooting.
    const float k = std::min(elapsed / m_AnimationDuration, 1.0f);
    Show(fromAlpha + (toAlpha - fromAlpha) * k, fromScale + (toScale - fromScale) * k);
  }
}

// ---------------------------------------------------------------- triggers

void Window::StopFollowing() {
  if (m_StopFollowing) m_StopFollowing();
  m_StopFollowing = nullptr;
}

void Window::ApplyState(int state) {
  switch (m_OpenTrigger) {
    case OpenTrigger::InventoryOpened:
      SetOpen(state != 0);
      break;
    case OpenTrigger::SpecificState:
      SetOpen(state == m_TriggerState);
      break;
    case OpenTrigger::Manual:
      SetOpen(false);
      break;
  }
}

void Window::AddTrigger(std::function<bool()> condition, TriggerAction action) {
  Trigger trigger{std::move(condition), action, false};
  // Taking the present value as the last one means that a ToggleOnRise condition which already
  // holds does not toggle until it has fallen and risen again.
  trigger.last = trigger.condition();
  if (action == TriggerAction::OpenWhile) SetOpen(trigger.last);
  m_Triggers.push_back(std::move(trigger));
}

}  // namespace Emberwild
