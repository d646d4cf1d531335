/*
 * Answers the static Time calls from the clock of whichever world is current at that moment.
 * Nothing is kept here, so the setters change that world's clock alone.
 */
#include "hearth/time.h"

#include "hearth/world.h"

namespace hearth {
namespace {
Clock& CurrentClock() { return World::Current().GetClock(); }
}  // namespace

float Time::DeltaTime() {
  const Clock& clock = CurrentClock();
  return static_cast<float>(clock.inFixedStep ? clock.fixedDelta : clock.delta);
}
float Time::UnscaledDeltaTime() { return static_cast<float>(CurrentClock().unscaledDelta); }
float Time::Now() { return static_cast<float>(CurrentClock().now); }
double Time::NowAsDouble() { return CurrentClock().now; }
float Time::FixedDeltaTime() { return static_cast<float>(CurrentClock().fixedDelta); }
// Zero, a negative value or NaN falls back to 0.02, so the step stays above 0.
void Time::SetFixedDeltaTime(float seconds) { CurrentClock().fixedDelta = seconds > 0 ? seconds : 0.02; }
float Time::TimeScale() { return CurrentClock().timeScale; }
void Time::SetTimeScale(float scale) { CurrentClock().timeScale = scale < 0 ? 0 : scale; }
int Time::FrameCount() { return CurrentClock().frameCount; }
float Time::RealtimeSinceStartup() { return static_cast<float>(CurrentClock().realtime); }

}  // namespace hearth
