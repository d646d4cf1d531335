#pragma once
// What the game asks of the program around it: to end. The window ends its loop at the
// next frame; the headless driver reports the request in its state.

namespace hearth {

struct Application {
  /// Asks the program to end after this frame.
  static void Quit();
  static bool QuitRequested();
  /// A new run (a driver, a test) starts with no request.
  static void ResetQuit();
};

}  // namespace hearth
