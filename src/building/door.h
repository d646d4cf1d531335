#pragma once
/// A building's door: the leaf swings open or shut when the player uses it, no more often
/// than its threshold allows.

#include "framework/interactable_object.h"
#include "framework/interaction_subject.h"
#include "framework/sound_player.h"
#include "hearth/collider.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/routine.h"
#include "hearth/transform.h"

namespace Emberwild::Building {

/// On the object the view ray hits (the leaf's collider); `m_Model` is the part that turns.
class Door : public InteractableObject, public IPromptSubject {
  HEARTH_TYPE(Door, InteractableObject)
 public:
  /// The swinging leaf (its hinge).
  hearth::Ref<hearth::Transform> m_Model;
  /// Off while the leaf swings.
  hearth::Ref<hearth::Collider> m_Collider;
  /// The leaf's local Euler angles when shut and when open.
  hearth::Vector3 m_ClosedRotation{0, 0, 0};
  hearth::Vector3 m_OpenRotation{0, 0, 0};
  float m_AnimationSpeed = 1;
  /// Least game-clock seconds between two uses.
  float m_InteractionThreeshold = 1;
  SoundPlayer m_DoorOpen;
  SoundPlayer m_DoorClose;

  bool Open() const { return m_Open; }
  /// Whether the leaf is on its way.
  bool Swinging() const;
  /// Starts a swing towards the other position, unless the last use was within the threshold.
  void OnInteract(PlayerEventHandler& player) override;
  /// The use without a player, for bound controls.
  void Interact();
  /// Puts the door open or shut at once, without a swing or a sound (a restored building).
  void SetOpen(bool open);
  PromptSubject DescribeForPrompt() const override;

 private:
  hearth::Routine C_Swing(bool open);
  void SetColliderEnabled(bool enabled);

  bool m_Open = false;
  double m_NextTimeCanInteract = 0;
  hearth::RoutineHandle m_Swing;
};

}  // namespace Emberwild::Building
