#pragma once
/// The owner of the screens: for now it knows the local player; the item containers come later.

#include "framework/singleton_behaviour.h"
#include "hearth/object.h"

namespace Emberwild {

class PlayerEventHandler;

/// The scene's one GUI controller.
class GUIController : public SingletonBehaviour<GUIController> {
  HEARTH_TYPE(GUIController, hearth::Behaviour)
 public:
  /// The local player's hub, taken from the game controller when this component is created.
  PlayerEventHandler* Player();

 protected:
  void Awake() override;

 private:
  hearth::Ref<PlayerEventHandler> m_Player;
};

}  // namespace Emberwild
