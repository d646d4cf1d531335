#pragma once
/// The game controller's sound helpers and the last gunshot heard.

#include <memory>

#include "framework/event_primitives.h"
#include "framework/gunshot.h"
#include "hearth/component.h"

namespace Emberwild {

/// Sound helpers under the game controller; reached through `GameController::Audio()`.
class AudioUtils : public hearth::Behaviour {
  HEARTH_TYPE(AudioUtils, hearth::Behaviour)
 public:
  /// Set by a gun on every shot (a new record each time, so listeners hear every shot).
  Value<std::shared_ptr<Gunshot>> LastGunshot{nullptr};
};

}  // namespace Emberwild
