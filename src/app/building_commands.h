#pragma once
// The driver's building commands: choose a piece for the preview, aim, turn it, place it and
// bring pieces down. A refusal by the game (no materials, a red preview) is no error: the
// "preview" state section shows it.

#include <string>

namespace hearth {
class World;
}

namespace app {

/// What the last `place` in this world did: "placed", "refused", or "" before any.
const std::string& LastPlaceOutcome(const hearth::World& world);
/// A new script's world starts with no place, even made where an earlier script's one was.
void ForgetLastPlace();

}  // namespace app
