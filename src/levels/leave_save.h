#pragma once
/// The save a level makes before the player leaves it: for the map, on quit, when the window
/// closes and when the application goes to the background.

namespace hearth {
class World;
}

namespace Emberwild {

/// The level's full save, its buildings and felled trees and its mined stones, in one commit.
/// False, with the store as it was, when the scene is no level (no inventory controller) or
/// the store refused the save (the log says why).
bool SaveLevelBeforeLeaving(hearth::World& world);

}  // namespace Emberwild
