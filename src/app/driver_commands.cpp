// The driver's own commands: the world's seed and frame rate, the preferences store, scenes,
// time steps, the state and its checks, the log and quit. The "time" and "scene" state
// sections they go with are in state.cpp.
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/driver.h"
#include "app/expect.h"
#include "app/recording.h"
#include "app/state.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/world.h"

namespace app {
namespace {

// ---------------------------------------------------------------- world and store

// The driver's own commands take the context, so the world does not flush after them: a
// destroy a scene's load asked for still waits for the frame's end.
bool Seed(CommandContext& context, const CommandArgs& args, std::string& error) {
  // The number is read before the world is touched, so a bad word leaves the generator as it was.
  // The minimum of 0 means the cast to unsigned changes no value.
  long long seed = 0;
  if (args.size() != 1) return Usage(error, "usage: seed N (a whole number from 0)");
  if (!ReadInt(args[0], seed, error, 0)) return false;
  context.World().GetRandom().Seed(static_cast<std::uint64_t>(seed));
  return true;
}

// Changes only the option that Step and Advance read on each command, so the new rate holds for
// later frames. The lower bound keeps Advance from dividing by zero: 1 gives steps of a second,
// 1000 of a millisecond.
bool Fps(CommandContext& context, const CommandArgs& args, std::string& error) {
  double fps = 0;
  if (args.size() != 1) return Usage(error, "usage: fps N (frames a second, 1 to 1000)");
  if (!ReadFloat(args[0], fps, error, 1, 1000)) return false;
  context.Options().framesPerSecond = fps;
  return true;
}

// Swaps the world's whole preferences store. The new store is made first and handed over only when
// that worked, so a failed command leaves the world on the store it had.
bool Prefs(CommandContext& context, const CommandArgs& args, std::string& error) {
  hearth::World& world = context.World();
  if (args.size() == 1 && args[0] == "memory") {
    world.SetPreferences(std::make_unique<hearth::MemoryPreferences>());
    return true;
  }
  constexpr const char* kUsage = "usage: prefs memory | prefs file PATH | prefs snapshot NAME";
  if (args.size() != 2 || (args[0] != "file" && args[0] != "snapshot")) return Usage(error, kUsage);
  if (!ReadName(args[1], error)) return false;
  if (args[0] == "snapshot") {
    auto snapshot = ReadStoreSnapshot(context.Options().scriptFolder, args[1], error);
    if (!snapshot) return false;
    world.SetPreferences(std::move(snapshot));
    return true;
  }
  const std::string& path = args[1];
  std::string problem;
  auto store = hearth::SqlitePreferences::Open(path, &problem);
  if (!store) {
    error = "cannot open the preferences store '" + path + "': " + problem;
    return false;
  }
  world.SetPreferences(std::move(store));
  return true;
}

// The kind picks both the parser and the stored type: `set-pref int K 5` and `set-pref string K 5`
// store different values, which get-pref tells apart by "kind".
bool SetPref(CommandContext& context, const CommandArgs& args, std::string& error) {
  constexpr const char* kUsage = "usage: set-pref int|float|string KEY VALUE";
  if (args.size() != 3) return Usage(error, kUsage);
  if (!ReadName(args[1], error)) return false;
  const std::string& key = args[1];
  hearth::Preferences& prefs = context.World().Prefs();
  const std::string& kind = args[0];
  bool stored = false;
  if (kind == "int") {
    std::int32_t value = 0;
    if (!ReadInt(args[2], value, error)) return false;
    stored = prefs.SetInt(key, value);
  } else if (kind == "float") {
    float value = 0;
    if (!ReadFloat(args[2], value, error)) return false;
    stored = prefs.SetFloat(key, value);
  } else if (kind == "string") {
    stored = prefs.SetString(key, args[2]);
  } else {
    return Usage(error, kUsage);
  }
  if (!stored) error = "the preferences store refused the write: " + prefs.LastError();
  return stored;
}

// Tries int, then float; std::get throws for anything but a string, so a further kind in
// PreferenceValue would need its own line before the last.
nlohmann::json PrefValueJson(const hearth::PreferenceValue& value) {
  if (const int* i = std::get_if<int>(&value)) return {{"kind", "int"}, {"value", *i}};
  if (const float* f = std::get_if<float>(&value)) return {{"kind", "float"}, {"value", *f}};
  return {{"kind", "string"}, {"value", std::get<std::string>(value)}};
}

// An unset key is an answer, not an error: it prints kind "absent" with no value, and the script
// goes on.
bool GetPref(CommandContext& context, const CommandArgs& args, std::string& error) {
  if (args.size() != 1) return Usage(error, "usage: get-pref KEY");
  if (!ReadName(args[0], error)) return false;
  const std::string& key = args[0];
  nlohmann::json out = {{"pref", key}};
  if (auto value = context.World().Prefs().Find(key)) out.update(PrefValueJson(*value));
  else out["kind"] = "absent";
  context.Print(out);
  return true;
}

// ---------------------------------------------------------------- scenes and time

bool Load(CommandContext& context, const CommandArgs& args, std::string& error) {
  if (args.size() != 1) return Usage(error, "usage: load SCENE");
  if (!ReadName(args[0], error)) return false;
  const std::string& scene = args[0];
  hearth::World& world = context.World();
  if (world.LoadSceneNow(scene)) return true;
  // One load can fail for several reasons; they are joined with "; " so a single message shows
  // them together.
  std::string reasons;
  for (const hearth::ContentError& reason : world.LastContentErrors())
    reasons += (reasons.empty() ? "" : "; ") + reason.ToString();
  error = "cannot load scene '" + scene + "': " + reasons;
  return false;
}

// The script's budget, when the program that embeds the driver set one.
bool WithinBudget(CommandContext& context, long long frames, std::string& error) {
  // All of the request must fit: with a budget of 1000 and 900 run, 100 more frames pass and 101
  // are refused. Comparing with budget - run leaves no sum of run + frames to overflow. Callers
  // ask before they raise framesRun.
  const long long budget = context.Options().frameBudget;
  const long long run = context.Record().framesRun;
  if (budget <= 0 || frames <= budget - run) return true;
  error = "the script's budget of " + std::to_string(budget) + " frames is spent (" + std::to_string(run) + " run, " +
          std::to_string(frames) + " asked)";
  return false;
}

// Counts the frames towards the budget and runs them; it checks no limit itself, so Step and
// Frames do that first. Unlike Frame, it neither sets the screen size nor calls Input::BeginFrame.
void Advance(CommandContext& context, long long frames) {
  context.Record().framesRun += frames;
  const double delta = 1.0 / context.Options().framesPerSecond;
  for (long long i = 0; i < frames; ++i) context.World().Step(delta);
}

// A hostile script cannot hold the driver for long: no one line runs more than the cap.
bool Step(CommandContext& context, const CommandArgs& args, std::string& error) {
  double seconds = 0;
  if (args.size() != 1) return Usage(error, "usage: step SECONDS (0 to 86400)");
  if (!ReadFloat(args[0], seconds, error, 0, 86400)) return false;
  const double fps = context.Options().framesPerSecond;
  // Rounds to the nearest whole frame: at 60 frames a second, 0.5 s is 30 frames, 0.01 s (0.6) is
  // 1 and 0.005 s (0.3) is none.
  const long long frames = std::llround(seconds * fps);
  if (!WithinBudget(context, frames, error)) return false;
  // The range of seconds does not hold the cap by itself: 86400 s at 60 frames a second is
  // 5,184,000 frames. A refused step runs no frame at all.
  if (frames > kMaxFramesPerCommand) {
    error = fmt::format("{} s at {} frames a second is {} frames; one command runs at most {}", seconds, fps, frames,
                        kMaxFramesPerCommand);
    return false;
  }
  Advance(context, frames);
  return true;
}

// One frame as the window runs it: the window's size (when `screen` gave one), the input of
// frames past dropped, then the step, so a recording plays its frames as they were played.
bool Frame(CommandContext& context, const CommandArgs& args, std::string& error) {
  // The step is the given time itself, not 1 / framesPerSecond, so `fps` has no effect here and
  // frames of uneven length can be played back.
  double seconds = 0;
  if (args.size() != 1) return Usage(error, "usage: frame SECONDS (one frame of that time step, 0 to 1)");
  if (!ReadFloat(args[0], seconds, error, 0, 1) || !WithinBudget(context, 1, error)) return false;
  ScriptRecord& record = context.Record();
  // The same order as the window's own frame in Session::Step: size, BeginFrame, then the step.
  // Another order could let a replay part from the session it recorded.
  if (record.windowWidth > 0) hearth::Screen::SetSize(record.windowWidth, record.windowHeight);
  ++record.framesRun;
  hearth::Input::BeginFrame();
  context.World().Step(seconds);
  return true;
}

// A recording says so on its first command, so that its end is checked: a recording without
// its final state-hash was cut short.
bool Recording(CommandContext& context, const CommandArgs& args, std::string& error) {
  int version = 0;
  if (args.size() != 1) return Usage(error, "usage: recording VERSION (the first command of a recorded session)");
  if (!ReadInt(args[0], version, error, 1)) return false;
  if (version > kRecordingVersion) {
    error = fmt::format("the recording is of format {}; this game plays format {} and older", version, kRecordingVersion);
    return false;
  }
  ScriptRecord& record = context.Record();
  // The count already includes this command, so 1 means that nothing ran before it.
  if (record.commandsRun != 1) {
    error = "a recording says so on the first command of its script, not after others";
    return false;
  }
  // From here on the script must end with its state-hash check, or Driver::End makes the run an
  // error.
  record.recording = true;
  return true;
}

// The biggest window a screen can have (ParseSize takes the same).
constexpr int kMostScreenPixels = 8192;

// Both numbers are read before anything is set, so a bad height leaves no half-changed size. The
// size is also kept in the record, where Frame takes it up again before its step.
bool ScreenSize(CommandContext& context, const CommandArgs& args, std::string& error) {
  int width = 0, height = 0;
  if (args.size() != 2) return Usage(error, "usage: screen WIDTH HEIGHT (pixels, 1 to 8192 each)");
  if (!ReadInt(args[0], width, error, 1, kMostScreenPixels) || !ReadInt(args[1], height, error, 1, kMostScreenPixels))
    return false;
  context.Record().windowWidth = width;
  context.Record().windowHeight = height;
  hearth::Screen::SetSize(width, height);
  return true;
}

// The display's density, for a script that lays out as a given monitor or phone would.
bool ScreenDpi(CommandContext&, const CommandArgs& args, std::string& error) {
  double dpi = 0;
  if (args.size() != 1) return Usage(error, "usage: screen-dpi DPI (20 to 2000 dots per inch, or 0 for unknown)");
  if (!ReadFloat(args[0], dpi, error, 0, 2000)) return false;
  // Closes the gap that ReadFloat's range leaves: 0 passes as unknown and 20 passes, but 19.5 is
  // refused.
  if (dpi != 0 && dpi < 20) return Usage(error, "a display of fewer than 20 dots per inch is no display; 0 is unknown");
  hearth::Screen::SetDpi(static_cast<float>(dpi));
  return true;
}

// Stands in for a phone's notch and system bars: the distance kept clear at each edge.
bool SafeArea(CommandContext&, const CommandArgs& args, std::string& error) {
  double insets[4] = {};
  if (args.size() != 4) return Usage(error, "usage: safe-area LEFT BOTTOM RIGHT TOP (pixels kept clear at each edge)");
  // All four are read before any is set, so one bad word leaves the old insets in place.
  for (int i = 0; i < 4; ++i)
    if (!ReadFloat(args[i], insets[i], error, 0, kMostScreenPixels)) return false;
  hearth::Screen::SetSafeInsets(static_cast<float>(insets[0]), static_cast<float>(insets[1]),
                                static_cast<float>(insets[2]), static_cast<float>(insets[3]));
  return true;
}

bool Frames(CommandContext& context, const CommandArgs& args, std::string& error) {
  long long frames = 0;
  if (args.size() != 1) return Usage(error, "usage: frames N (0 to 1000000)");
  // The cap is ReadInt's upper bound here, so WithinBudget sees only a count already in range; 0
  // is valid and runs nothing.
  if (!ReadInt(args[0], frames, error, 0, kMaxFramesPerCommand) || !WithinBudget(context, frames, error)) return false;
  Advance(context, frames);
  return true;
}

// ---------------------------------------------------------------- state, checks, log

bool State(CommandContext& context, const CommandArgs& args, std::string& error) {
  // Prints the state and keeps a copy for `expect`, which checks that copy and not the live world:
  // after a step, `state` must run again or expect still sees the old values.
  if (args.size() > 1) return Usage(error, "usage: state [SECTION]");
  if (args.size() == 1 && !ReadName(args[0], error)) return false;
  const std::string section = args.empty() ? "" : args[0];
  nlohmann::json state;
  if (!WriteState(context.World(), section, state)) {
    std::string known;
    for (const std::string& name : StateSectionNames()) known += (known.empty() ? "" : ", ") + name;
    error = "unknown state section '" + section + "' (one of: " + known + ")";
    return false;
  }
  ScriptRecord& record = context.Record();
  if (section.empty()) {
    record.lastState = state;
  } else {
    // One section is merged into the copy: `state time` then `state scene` leaves both to be
    // checked, each as old as its own command. Without an earlier state the merge starts from an
    // empty object.
    if (!record.hasState || !record.lastState.is_object()) record.lastState = nlohmann::json::object();
    record.lastState[section] = state[section];
  }
  record.hasState = true;
  context.Print(state);
  return true;
}

// A failed check is no error: the script goes on and the exit code tells.
bool Expect(CommandContext& context, const CommandArgs& args, std::string& error) {
  if (args.size() != 3) return Usage(error, "usage: expect PATH OP VALUE");
  ScriptRecord& record = context.Record();
  if (!record.hasState) return Usage(error, "expect checks the last state: run 'state' first");
  // A path that cannot be followed counts as a failed check, but an unknown operator on a value
  // that was found returns false and stops the script. The path comes first, so a bad operator on
  // a missing path is only a failed check.
  const nlohmann::json* actual = LookUpPath(record.lastState, args[0], error);
  bool passed = false;
  if (actual != nullptr && !CheckValue(*actual, args[1], args[2], passed, error)) return false;
  if (actual != nullptr && passed) return true;
  ++record.failedExpects;
  nlohmann::json report = {{"expect", "failed"}, {"line", record.line}, {"path", args[0]},
                           {"op", args[1]},      {"value", args[2]}};
  if (actual != nullptr) report["actual"] = *actual;
  else report["reason"] = error;
  // LookUpPath may have left its reason here, and the report has taken it; the command succeeds,
  // so it must not hand back an error text.
  error.clear();
  context.Print(report);
  return true;
}

bool Log(CommandContext& context, const CommandArgs& args, std::string& error) {
  if (!args.empty()) return Usage(error, "log takes no arguments");
  const hearth::LogCapture* log = context.Log();
  if (log == nullptr) return Usage(error, "no log is captured here");
  nlohmann::json lines = nlohmann::json::array();
  const auto& captured = log->Lines();
  // A reference to the record's mark, so that `log` prints only what came since the last one: with
  // 5 lines captured and 3 printed, it prints the last two and moves the mark to 5. With nothing
  // new it still prints an empty array.
  std::size_t& printed = context.Record().logPrinted;
  for (std::size_t i = printed; i < captured.size(); ++i)
    lines.push_back({{"level", hearth::LogLevelName(captured[i].level)}, {"text", captured[i].text}});
  printed = captured.size();
  context.Print({{"log", lines}});
  return true;
}

bool Quit(CommandContext& context, const CommandArgs& args, std::string& error) {
  if (!args.empty()) return Usage(error, "quit takes no arguments");
  // Only raises a flag and returns true, so leaving early is no error.
  context.Record().quit = true;
  return true;
}

// Each entry ties a script's word to its function in the registry the driver uses when its options
// name none. The word is the string, which can differ from the function's name, as "screen" does
// for ScreenSize.
const CommandEntry s_Seed("seed", Seed);
const CommandEntry s_Fps("fps", Fps);
const CommandEntry s_Prefs("prefs", Prefs);
const CommandEntry s_SetPref("set-pref", SetPref);
const CommandEntry s_GetPref("get-pref", GetPref);
const CommandEntry s_Load("load", Load);
const CommandEntry s_Step("step", Step);
const CommandEntry s_Frames("frames", Frames);
const CommandEntry s_Frame("frame", Frame);
const CommandEntry s_Recording("recording", Recording);
const CommandEntry s_Screen("screen", ScreenSize);
const CommandEntry s_ScreenDpi("screen-dpi", ScreenDpi);
const CommandEntry s_SafeArea("safe-area", SafeArea);
const CommandEntry s_State("state", State);
const CommandEntry s_Expect("expect", Expect);
const CommandEntry s_Log("log", Log);
const CommandEntry s_Quit("quit", Quit);

}  // namespace
}  // namespace app
