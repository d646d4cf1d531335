#pragma once
/// The framework window: a panel that opens and closes with a short fade and scale.
///
/// A closed window stays active (its routines and children go on) but is not interactive:
/// its canvas group neither takes the pointer nor lets its widgets be used. What opens it:
/// - a button or code: Open, Close, Toggle (bound handlers);
/// - a followed state (FollowState): on every change, the open trigger decides, with 0 as
///   the closed state: InventoryOpened opens on any other value, SpecificState only on
///   m_TriggerState, and Manual closes;
/// - polled conditions (AddTrigger): "open while it holds" (OpenWhile) or "toggle each time it
///   becomes true" (ToggleOnRise), e.g. a named input button once input exists.

#include <functional>
#include <vector>

#include "framework/event_primitives.h"
#include "hearth/canvas_group.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"

namespace Emberwild {

/// An animated panel; it uses the CanvasGroup of its object, adding one when there is none.
class Window : public hearth::Behaviour {
  HEARTH_TYPE(Window, hearth::Behaviour)
 public:
  /// How a change of the followed state opens the window.
  enum class OpenTrigger { InventoryOpened = 0, SpecificState = 1, Manual = 2 };
  /// What a polled condition does.
  enum class TriggerAction { OpenWhile, ToggleOnRise };

  /// Open from the moment the window is created; closed otherwise.
  bool m_OpenOnStart = false;
  OpenTrigger m_OpenTrigger = OpenTrigger::Manual;
  /// The state value a SpecificState window opens on.
  int m_TriggerState = 0;
  /// Seconds of the fade and scale, unscaled by the game's time scale; 0 changes at once.
  float m_AnimationDuration = 0.15f;
  /// Scale of the closed window, as a fraction of its scale in the scene.
  float m_ClosedScale = 0.9f;

  /// Sent with the new state when the window opens or closes.
  Message<bool> OpenChanged;

  bool IsOpen() const { return m_IsOpen; }
  void Open() { SetOpen(true); }
  void Close() { SetOpen(false); }
  void Toggle() { SetOpen(!m_IsOpen); }
  /// Opens or closes, animated unless `instant` (or the window is inactive); nothing when already so.
  void SetOpen(bool open, bool instant = false);

  /// Follows an observable state until StopFollowing or the window's end. `owner` is the object
  /// that holds the state, so that a state destroyed first is not touched; none means it outlives the window.
  template <class E>
  void FollowState(Value<E>& state, const hearth::Object* owner = nullptr) {
    StopFollowing();
    Callback<void()> listener([this, &state] { ApplyState(static_cast<int>(state.Get())); });
    state.AddChangeListener(listener);
    std::shared_ptr<bool> alive = owner != nullptr ? owner->LifeToken() : nullptr;
    m_StopFollowing = [&state, listener, alive] {
      if (alive == nullptr || *alive) state.RemoveChangeListener(listener);
    };
  }
  void StopFollowing();
  /// Applies the open trigger to a new value of the followed state.
  void ApplyState(int state);

  /// Adds a condition read every frame; an OpenWhile condition also applies at once.
  void AddTrigger(std::function<bool()> condition, TriggerAction action);

  /// The group the window fades; made on first use.
  hearth::CanvasGroup& Group();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Trigger {
    std::function<bool()> condition;
    TriggerAction action = TriggerAction::OpenWhile;
    bool last = false;
  };
  hearth::Routine C_Animate(float toAlpha, float toScale);
  void Show(float alpha, float scale);
  float ScaleFactor() const;

  bool m_IsOpen = false;
  bool m_Prepared = false;
  hearth::Ref<hearth::CanvasGroup> m_Group;
  hearth::Vector3 m_SceneScale = hearth::Vector3::One();
  hearth::RoutineHandle m_Animation;
  std::function<void()> m_StopFollowing;
  std::vector<Trigger> m_Triggers;
};

}  // namespace Emberwild

template <>
struct hearth::EnumNames<Emberwild::Window::OpenTrigger> {
  static std::span<const std::pair<const char*, int>> Get();
};
