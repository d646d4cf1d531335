#pragma once
// The world's clocks, read through static accessors as game code expects.

namespace hearth {

/// The frame clock of a world. The game clock counts from the start of the program.
struct Clock {
  double now = 0;          ///< game clock, seconds
  double delta = 0;        ///< seconds of the current frame, scaled
  double unscaledDelta = 0;
  double fixedDelta = 0.02;
  double fixedAccumulator = 0;
  double realtime = 0;
  float timeScale = 1;
  int frameCount = 0;
  bool inFixedStep = false;
};

/// Static view of the current world's clock.
struct Time {
  /// Seconds of this frame (the fixed step inside FixedUpdate).
  static float DeltaTime();
  static float UnscaledDeltaTime();
  /// The game clock in seconds.
  static float Now();
  static double NowAsDouble();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);
  static int FrameCount();
  static float RealtimeSinceStartup();
};

}  // namespace hearth
