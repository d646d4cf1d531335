/*
 * Registers the base interactable type with no content fields of its own.
 */
#include "framework/interactable_object.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(InteractableObject) {}

}  // namespace Emberwild
