#pragma once
/// The record of one gunshot, which creatures listen for.

#include "hearth/math.h"
#include "hearth/object.h"

namespace Emberwild {

class EntityEventHandler;

/// Where a shot was fired and by whom.
struct Gunshot {
  hearth::Vector3 Position;
  hearth::Ref<EntityEventHandler> EntityThatShot;
};

}  // namespace Emberwild
