#pragma once
/// An object that outlives scene changes and shows its panel while the forest level is the scene.

#include "hearth/component.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// On a root object. Its scene may be loaded again (the map, every time the player comes
/// back): the copy kept first stays and each later one removes itself, so the panel is
/// never doubled.
class Dontdestroy : public hearth::Behaviour {
  HEARTH_TYPE(Dontdestroy, hearth::Behaviour)
 public:
  /// Shown while "forest2" is the active scene; never hidden by this component.
  hearth::Ref<hearth::GameObject> gui;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Emberwild
