#pragma once
/// A sleeping bag: at night the player lies down in it and sleeps through to the morning;
/// the place beside it becomes where the player comes back after a death.

#include "framework/interactable_object.h"
#include "framework/interaction_subject.h"
#include "hearth/math.h"

namespace Emberwild {

/// On the object the view ray hits; the offsets are local to it.
class SleepingBag : public InteractableObject, public IPromptSubject {
  HEARTH_TYPE(SleepingBag, InteractableObject)
 public:
  /// Beside the bag: where the player stands up, and later comes back.
  hearth::Vector3 m_SpawnPosOffset{0, 0.3f, 0};
  /// Where the player lies, and how it is turned there (Euler angles).
  hearth::Vector3 m_SleepPosOffset{0, 0, 0};
  hearth::Vector3 m_SleepRotOffset{0, 0, 0};

  /// The world points of the offsets, and the lying rotation.
  hearth::Vector3 SpawnPosOffset() const;
  hearth::Vector3 SleepPosition() const;
  hearth::Quaternion SleepRotation() const;

  /// At night, and while the player is awake, asks the player to sleep here.
  void OnInteract(PlayerEventHandler& player) override;
  PromptSubject DescribeForPrompt() const override;
};

}  // namespace Emberwild
