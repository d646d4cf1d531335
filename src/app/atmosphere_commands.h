#pragma once
// The driver's view of the time of day: its state section and the clock command.

#include <string>

namespace hearth {
class World;
}

namespace app {

/// Moves the scene's time of day to `hour` (any number; 24 wraps to 0) through its
/// normalised-time setter, hour / 24; the lights and the state follow at the next frame.
/// False, with `error` set, when there is no time of day or the hour is not a number.
bool SetTimeOfDayHour(hearth::World& world, double hour, std::string& error);

}  // namespace app
