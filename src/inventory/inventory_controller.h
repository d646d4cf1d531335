#pragma once
/// The level's inventory controller: owner of the item collections and of the level's saves.

#include <string>

#include "framework/singleton_behaviour.h"

namespace Emberwild {

/// One per level scene. Its save name prefixes every stored key of the level.
class InventoryController : public SingletonBehaviour<InventoryController> {
  HEARTH_TYPE(InventoryController, hearth::Behaviour)
 public:
  /// The level's save name ("Forest", "Snow"), set in the scene.
  std::string SceneName;
};

}  // namespace Emberwild
