#pragma once
/// The line under the crosshair: what interacting would do with the object ahead.

#include <optional>
#include <span>
#include <string>

#include "framework/interaction_subject.h"

namespace hearth {
class GameObject;
}

namespace Emberwild {

/// The prompt for one subject; nothing for `Kind::None`. Door and sleep texts are Chinese
/// in both languages; a pick-up names its item, with " x N" from two items up.
std::optional<std::string> PromptText(const PromptSubject& subject);

/// The subject of highest kind among the object's prompt subjects (pick-up before door,
/// door before sleeping bag, sleeping bag before lamp); `Kind::None` when it has none.
PromptSubject FindPromptSubject(const hearth::GameObject& object);

/// Whether a component of the object opens a screen of the inventory.
bool HasInventoryTrigger(const hearth::GameObject& object);

/// Whether the object carries a creature's hit box. Hit boxes are found by their registered
/// type name, so the tint works as soon as that type exists; until then it finds none.
bool HasCreatureHitBox(const hearth::GameObject& object);

}  // namespace Emberwild
