// A recorded minute of play in the forest: how many bytes its recording takes, and how much
// faster than the player's own pace the headless driver plays it again.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/recording.h"
#include "hearth/screen.h"
#include "hearth/world.h"

namespace {

namespace fs = std::filesystem;
using Fed = hearth::sdl::FedInput;
using Kind = hearth::sdl::FedInput::Kind;

// What a player busy in the forest gives the window in frame `frame`: the view turned on most
// frames, walking with runs, jumps, swings, a hotbar number now and then and the wheel.
std::vector<Fed> PlayerInput(int frame) {
  std::vector<Fed> fed;
  const auto key = [&](hearth::KeyCode code, bool down) { fed.push_back({.kind = Kind::Key, .key = code, .down = down}); };
  if (frame % 600 == 30) key(hearth::KeyCode::W, true);
  if (frame % 600 == 560) key(hearth::KeyCode::W, false);
  if (frame % 240 == 100) key(hearth::KeyCode::LeftShift, true);
  if (frame % 240 == 190) key(hearth::KeyCode::LeftShift, false);
  if (frame % 420 == 200) key(hearth::KeyCode::Space, true);
  if (frame % 420 == 206) key(hearth::KeyCode::Space, false);
  if (frame % 120 == 60) key(hearth::KeyCode::Mouse0, true);
  if (frame % 120 == 66) key(hearth::KeyCode::Mouse0, false);
  if (frame % 600 == 300) fed.push_back({.kind = Kind::Text, .text = std::to_string(1 + frame / 600 % 4)});
  if (frame % 300 == 150) fed.push_back({.kind = Kind::Scroll, .value = -1});
  if (frame % 10 < 6) {
    const float dx = 4.0f * std::sin(static_cast<float>(frame) * 0.05f);
    fed.push_back({.kind = Kind::MouseBy, .position = {dx, 0.25f * std::cos(static_cast<float>(frame) * 0.11f)}});
  }
  return fed;
}

// A clock as uneven as a real one: 1/60 s, give or take two milliseconds, in whole microseconds.
double FrameSeconds(int frame) { return std::round((1.0 / 60 + 0.002 * std::sin(frame * 0.37)) * 1e6) / 1e6; }

// The recording of `seconds` of play, made while the same lines run, so its state hash is right.
struct Recorded {
  fs::path script;
  double seconds = 0;
  std::uintmax_t bytes = 0;
};

Recorded Record(const fs::path& folder, double seconds) {
  Recorded recorded;
  app::RecordingPaths paths;
  std::string error;
  if (!app::PlanRecording(folder / "minute.ews", paths, error)) return recorded;
  std::ostringstream out;
  app::Driver driver(out, {});
  app::SessionRecorder recorder;
  if (!recorder.Start(paths, driver.World(), 0, error)) return recorded;
  hearth::Screen::SetSize(1280, 720);
  recorder.Load("forest2");
  driver.RunLine("load forest2", 0);
  int line = 0;
  for (int frame = 0; recorded.seconds < seconds; ++frame) {
    for (const Fed& fed : PlayerInput(frame)) {
      recorder.Fed(fed);
      for (const std::string& text : app::FedLines(fed)) driver.RunLine(text, ++line);
    }
    const double step = FrameSeconds(frame);
    recorder.Frame(step, 1280, 720);
    driver.RunLine("frame " + app::ScriptWord(step), ++line);
    recorded.seconds += step;
  }
  recorder.Finish(driver.World());
  recorded.script = paths.script;
  recorded.bytes = fs::file_size(paths.script);
  return recorded;
}

void BM_Replay_RecordedMinuteInTheForest(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("emberwild-replay-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const Recorded recorded = Record(folder, 60);
  if (recorded.script.empty()) {
    state.SkipWithError("the recording could not be made");
    return;
  }
  std::ifstream file(recorded.script);
  std::stringstream text;
  text << file.rdbuf();
  const std::string script = text.str();
  for (auto _ : state) {
    std::ostringstream out;
    app::Driver driver(out, {.scriptFolder = folder});
    std::istringstream in(script);
    if (driver.Run(in) != app::kDriverOk) {
      state.SkipWithError("the replay did not reach the recorded state");
      break;
    }
  }
  // Recorded seconds played per second of replay: the speed over real time.
  state.counters["times_real_time"] = benchmark::Counter(recorded.seconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_minute"] = static_cast<double>(recorded.bytes) * 60 / recorded.seconds;
  fs::remove_all(folder);
}
BENCHMARK(BM_Replay_RecordedMinuteInTheForest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
