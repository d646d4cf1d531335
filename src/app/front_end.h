#pragma once
// The windowed front ends: the game in a window, a screenshot, the frame figures.

#include <cstdint>
#include <functional>
#include <string>

namespace app {

/// A stand-in for the player and the clock (tests, benchmarks): called before each frame of
/// the game in a window, it may push SDL events for the frame and sets its time step; false
/// closes the window.
using PlayerStandIn = std::function<bool(int frame, double& seconds)>;

/// What the windowed front ends start with.
struct FrontEndOptions {
  std::string contentRoot;  ///< empty: the default content folder
  std::string dataDir;      ///< empty: the default save folder (screenshots and figures: in memory)
  std::uint64_t seed = 0;
  std::string scene;        ///< empty: the boot scene (screenshots: none unless the script loads one)
  int width = 1280;         ///< window or picture size
  int height = 720;
  std::string screenshot;   ///< PNG to write
  double after = 0;         ///< seconds stepped before the picture
  std::string script;       ///< driver script run before the picture
  int benchFrames = 0;      ///< frames measured by the frame figures
  std::string record;       ///< the game: write the session to this driver script (NAME.ews)
  std::string replay;       ///< driver script played in the window at its recorded pace
  PlayerStandIn standIn;    ///< the game: plays instead of the player and the clock
  bool gles = false;        ///< draw on OpenGL ES 3.0, as phones do (always on Android)
};

/// Whether the environment asks for OpenGL ES: EMBERWILD_GLES set, and not to 0.
bool EnvironmentAsksGles();

/// Reads "WxH" (each 16 to 8192); false on anything else.
bool ParseSize(const std::string& text, int& width, int& height);
/// The game in a window until it is closed; the process exit code.
int RunGame(const FrontEndOptions& options);
/// Plays a driver script (a recording) in a window at the pace of its frames; the script's exit code.
int RunReplay(const FrontEndOptions& options);
/// Renders one frame offscreen and writes it as a PNG; the process exit code.
int RunScreenshot(const FrontEndOptions& options);
/// Prints the median and 99th percentile frame times of the renderer and of the game logic.
int RunBenchFrames(const FrontEndOptions& options);

}  // namespace app
