#pragma once
/// A lamp: the player switches its light by hand, and it lights at nightfall and goes out at
/// daybreak by itself unless it is a manual one.

#include <span>
#include <utility>

#include "framework/interactable_object.h"
#include "framework/interaction_subject.h"
#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/field_codec.h"
#include "hearth/light.h"
#include "hearth/object.h"

namespace Emberwild {

/// On the object the view ray hits; `m_Light` may sit anywhere.
class Lamp : public InteractableObject, public IPromptSubject {
  HEARTH_TYPE(Lamp, InteractableObject)
 public:
  /// What switches the lamp besides the player's hand at its first frame: every mode follows
  /// the time of day once then; `Manual` follows no later change.
  enum class Mode { TimeOfDay_Dependent = 0, Manual = 5, Both = 10 };

  Mode m_Mode = Mode::Both;
  hearth::Ref<hearth::Light> m_Light;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_ToggleAudio;

  /// The lamp has a light and it is switched on.
  bool State() const;
  /// Switches the light to the opposite.
  void OnInteract(PlayerEventHandler& player) override;
  /// The switch without a player, for bound controls.
  void Interact();
  /// Lights or puts out the lamp without a sound, and keeps that past its first frame (a
  /// restored building).
  void SetLit(bool lit);
  /// Whether the lamp listens to the time of day.
  bool Listening() const { return m_Listening; }
  PromptSubject DescribeForPrompt() const override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnChanged_TimeOfDay();
  bool HasLight();

  bool m_Listening = false;
  bool m_KeepState = false;
};

}  // namespace Emberwild

namespace hearth {
template <>
struct EnumNames<Emberwild::Lamp::Mode> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"TimeOfDay_Dependent", 0}, {"Manual", 5}, {"Both", 10}};
    return names;
  }
};
}  // namespace hearth
