#include "app/driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/commands.h"
#include "app/expect.h"
#include "app/inventory_commands.h"
#include "app/physics_commands.h"
#include "app/rewards_commands.h"
#include "app/script_lexer.h"
#include "app/state_atmosphere.h"
#include "app/state.h"
#include "hearth/ads.h"
#include "hearth/audio.h"
#include "hearth/preferences.h"
#include "hearth/ui_driver.h"
#include "hearth/world.h"

namespace app {
namespace {
bool ParseInt(const std::string& text, long long& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseDouble(const std::string& text, double& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// Commands of the game's features: each takes the words after its name.
using FeatureCommand = bool (*)(hearth::World&, const std::vector<std::string>&, std::string&);
struct FeatureEntry {
  const char* name;
  FeatureCommand run;
};
constexpr FeatureEntry kFeatureCommands[] = {
    {"add-item", AddItemCommand},           {"remove-item", RemoveItemCommand},
    {"open-inventory", OpenInventoryCommand}, {"close-inventory", CloseInventoryCommand},
    {"press-slot", PressSlotCommand},       {"release-slot", ReleaseSlotCommand},
    {"drag-slot", DragSlotCommand},         {"hold-key", HoldKeyCommand},
    {"ad", AdCommand},
    {"joystick", JoystickCommand},          {"look", LookCommand},
    {"teleport", TeleportCommand},
};

nlohmann::json PrefValueJson(const hearth::PreferenceValue& value) {
  if (const int* i = std::get_if<int>(&value)) return {{"kind", "int"}, {"value", *i}};
  if (const float* f = std::get_if<float>(&value)) return {{"kind", "float"}, {"value", *f}};
  return {{"kind", "string"}, {"value", std::get<std::string>(value)}};
}

std::unique_ptr<hearth::Preferences> OpenFileStore(const std::filesystem::path& path, std::string& error) {
  std::unique_ptr<hearth::SqlitePreferences> store = hearth::SqlitePreferences::Open(path, &error);
  return store;
}
}  // namespace

Driver::Driver(std::ostream& out, DriverOptions options)
    : m_Out(out),
      m_Options(std::move(options)),
      m_World(std::make_unique<hearth::World>(
          hearth::WorldOptions{.contentRoot = m_Options.contentRoot, .seed = m_Options.seed})) {
  // Services shared by the whole program start afresh for each script.
  hearth::Ads::Reset();
  hearth::Audio::Reset();
  if (!m_Options.dataDir.empty()) {
    std::string error;
    auto store = OpenFileStore(m_Options.dataDir / hearth::PreferencesFileName, error);
    if (store) m_World->SetPreferences(std::move(store));
    else {
      Print({{"error", "cannot open the preferences store: " + error}, {"line", 0}});
      m_Errored = true;
    }
  }
}

Driver::~Driver() {
  if (m_World) m_World->Quit();
}

int Driver::ExitCode() const {
  if (m_Errored) return kDriverError;
  return m_FailedExpects > 0 ? kDriverExpectFailed : kDriverOk;
}

int Driver::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (!m_Errored && !m_Quit && std::getline(script, line)) {
    if (!RunLine(line, ++number)) break;
  }
  return ExitCode();
}

bool Driver::RunLine(const std::string& line, int number) {
  m_Line = number;
  LexedLine lexed = LexLine(line);
  if (!lexed.error.empty()) return Fail(lexed.error);
  if (lexed.words.empty()) return true;
  return Execute(lexed.words) && !m_Quit;
}

bool Driver::Fail(const std::string& message) {
  Print({{"error", message}, {"line", m_Line}});
  m_Errored = true;
  return false;
}

void Driver::Print(const nlohmann::json& object) {
  m_Out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  m_Out.flush();
}

bool Driver::Execute(const Words& words) {
  const std::string& command = words[0];
  if (command == "seed") return CmdSeed(words);
  if (command == "fps") return CmdFps(words);
  if (command == "prefs") return CmdPrefs(words);
  if (command == "set-pref") return CmdSetPref(words);
  if (command == "get-pref") return CmdGetPref(words);
  if (command == "load") return CmdLoad(words);
  if (command == "step") return CmdStep(words);
  if (command == "frames") return CmdFrames(words);
  if (command == "call") return CmdCall(words);
  if (command == "click") return CmdClick(words);
  if (command == "pointer") return CmdPointer(words);
  if (command == "drag") return CmdDrag(words);
  if (command == "time") return CmdTime(words);
  if (command == "state") return CmdState(words);
  if (command == "log") return CmdLog(words);
  if (command == "expect") return CmdExpect(words);
  for (const FeatureEntry& feature : kFeatureCommands) {
    if (command != feature.name) continue;
    std::string error;
    if (!feature.run(*m_World, Words(words.begin() + 1, words.end()), error)) return Fail(command + ": " + error);
    m_World->FlushDestroyed();
    return true;
  }
  if (const CommandRunner* run = FindCommand(command)) {
    std::string error;
    if (!(*run)(*m_World, Words(words.begin() + 1, words.end()), error)) return Fail(command + ": " + error);
    m_World->FlushDestroyed();
    return true;
  }
  if (command == "raycast") {
    nlohmann::json printed;
    std::string error;
    if (!RaycastCommand(*m_World, Words(words.begin() + 1, words.end()), printed, error))
      return Fail("raycast: " + error);
    Print(printed);
    return true;
  }
  if (command == "quit") {
    if (words.size() != 1) return Fail("quit takes no arguments");
    m_Quit = true;
    return true;
  }
  return Fail("unknown command '" + command + "'");
}

void Driver::ForgetLog() {
  m_Log.Clear();
  m_LogPrinted = 0;
}

void Driver::Advance(int frames) {
  double delta = 1.0 / m_Options.framesPerSecond;
  for (int i = 0; i < frames; ++i) m_World->Step(delta);
}

bool Driver::CmdSeed(const Words& words) {
  long long seed = 0;
  if (words.size() != 2 || !ParseInt(words[1], seed) || seed < 0) return Fail("usage: seed N (a whole number >= 0)");
  m_World->GetRandom().Seed(static_cast<std::uint64_t>(seed));
  return true;
}

bool Driver::CmdFps(const Words& words) {
  double fps = 0;
  if (words.size() != 2 || !ParseDouble(words[1], fps) || fps < 1 || fps > 1000)
    return Fail("usage: fps N (frames a second, 1 to 1000)");
  m_Options.framesPerSecond = fps;
  return true;
}

bool Driver::CmdPrefs(const Words& words) {
  if (words.size() == 2 && words[1] == "memory") {
    m_World->SetPreferences(std::make_unique<hearth::MemoryPreferences>());
    return true;
  }
  if (words.size() == 3 && words[1] == "file") {
    std::string error;
    auto store = OpenFileStore(words[2], error);
    if (!store) return Fail("cannot open the preferences store '" + words[2] + "': " + error);
    m_World->SetPreferences(std::move(store));
    return true;
  }
  return Fail("usage: prefs memory | prefs file PATH");
}

bool Driver::CmdSetPref(const Words& words) {
  if (words.size() != 4) return Fail("usage: set-pref int|float|string KEY VALUE");
  hearth::Preferences& prefs = m_World->Prefs();
  const std::string& kind = words[1];
  bool stored = false;
  if (kind == "int") {
    long long value = 0;
    if (!ParseInt(words[3], value) || value < INT32_MIN || value > INT32_MAX) return Fail("not a 32-bit integer: " + words[3]);
    stored = prefs.SetInt(words[2], static_cast<int>(value));
  } else if (kind == "float") {
    double value = 0;
    if (!ParseDouble(words[3], value)) return Fail("not a number: " + words[3]);
    stored = prefs.SetFloat(words[2], static_cast<float>(value));
  } else if (kind == "string") {
    stored = prefs.SetString(words[2], words[3]);
  } else {
    return Fail("usage: set-pref int|float|string KEY VALUE");
  }
  if (!stored) return Fail("the preferences store refused the write: " + prefs.LastError());
  return true;
}

bool Driver::CmdGetPref(const Words& words) {
  if (words.size() != 2) return Fail("usage: get-pref KEY");
  nlohmann::json out = {{"pref", words[1]}};
  if (auto value = m_World->Prefs().Find(words[1])) out.update(PrefValueJson(*value));
  else out["kind"] = "absent";
  Print(out);
  return true;
}

bool Driver::CmdLoad(const Words& words) {
  if (words.size() != 2) return Fail("usage: load SCENE");
  if (m_World->LoadSceneNow(words[1])) return true;
  std::string reasons;
  for (const hearth::ContentError& error : m_World->LastContentErrors())
    reasons += (reasons.empty() ? "" : "; ") + error.ToString();
  return Fail("cannot load scene '" + words[1] + "': " + reasons);
}

bool Driver::CmdStep(const Words& words) {
  double seconds = 0;
  if (words.size() != 2 || !ParseDouble(words[1], seconds) || seconds < 0 || seconds > 86400)
    return Fail("usage: step SECONDS (0 to 86400)");
  Advance(static_cast<int>(std::llround(seconds * m_Options.framesPerSecond)));
  return true;
}

bool Driver::CmdFrames(const Words& words) {
  long long frames = 0;
  if (words.size() != 2 || !ParseInt(words[1], frames) || frames < 0 || frames > 10'000'000)
    return Fail("usage: frames N (0 to 10000000)");
  Advance(static_cast<int>(frames));
  return true;
}

bool Driver::CmdCall(const Words& words) {
  if (words.size() < 4) return Fail("usage: call OBJECTPATH COMPONENT HANDLER [ARGS]");
  hearth::GameObject* object = m_World->FindIncludingInactive(words[1]);
  if (object == nullptr) return Fail("no object '" + words[1] + "'");
  const hearth::TypeInfo* type = hearth::TypeRegistry::Find(words[2]);
  hearth::Component* component = type != nullptr ? object->GetComponent(*type) : nullptr;
  if (component == nullptr) return Fail("'" + words[1] + "' has no component '" + words[2] + "'");
  const hearth::TypeInfo* owner = nullptr;
  const hearth::HandlerInfo* handler = component->GetType().FindHandler(words[3], &owner);
  if (handler == nullptr) return Fail(words[2] + " has no handler '" + words[3] + "'");
  std::vector<std::string> args(words.begin() + 4, words.end());
  std::string error;
  if (!handler->invoke(owner->Cast(component), args, error)) return Fail(words[2] + "." + words[3] + ": " + error);
  m_World->FlushDestroyed();
  return true;
}

bool Driver::CmdClick(const Words& words) {
  if (words.size() != 2) return Fail("usage: click OBJECTPATH");
  hearth::GameObject* object = m_World->Find(words[1]);
  if (object == nullptr) return Fail("no active object '" + words[1] + "'");
  std::string error;
  if (!hearth::ClickWidget(*object, error)) return Fail("cannot click '" + words[1] + "': " + error);
  m_World->FlushDestroyed();
  return true;
}

bool Driver::CmdPointer(const Words& words) {
  // pointer down|move|up X Y [left|right|middle]
  double x = 0, y = 0;
  bool moving = words.size() == 4 && words[1] == "move";
  bool pressing = (words.size() == 4 || words.size() == 5) && (words[1] == "down" || words[1] == "up");
  if ((!moving && !pressing) || !ParseDouble(words[2], x) || !ParseDouble(words[3], y))
    return Fail("usage: pointer down|up X Y [left|right|middle] | pointer move X Y");
  hearth::PointerButton button = hearth::PointerButton::Left;
  if (words.size() == 5 && !hearth::ParsePointerButton(words[4], button))
    return Fail("unknown pointer button '" + words[4] + "' (left, right, middle)");
  hearth::Vector2 at{static_cast<float>(x), static_cast<float>(y)};
  std::string error;
  bool done = moving ? hearth::PointerMoveTo(at, error)
                     : words[1] == "down" ? hearth::PointerDownAt(at, button, error)
                                          : hearth::PointerUpAt(at, button, error);
  if (!done) return Fail("pointer " + words[1] + ": " + error);
  m_World->FlushDestroyed();
  return true;
}

bool Driver::CmdDrag(const Words& words) {
  if (words.size() != 3 && words.size() != 4) return Fail("usage: drag FROMPATH TOPATH [left|right|middle]");
  hearth::GameObject* from = m_World->Find(words[1]);
  hearth::GameObject* to = m_World->Find(words[2]);
  if (from == nullptr) return Fail("no active object '" + words[1] + "'");
  if (to == nullptr) return Fail("no active object '" + words[2] + "'");
  hearth::PointerButton button = hearth::PointerButton::Left;
  if (words.size() == 4 && !hearth::ParsePointerButton(words[3], button))
    return Fail("unknown pointer button '" + words[3] + "' (left, right, middle)");
  std::string error;
  if (!hearth::DragWidget(*from, *to, button, error)) return Fail("cannot drag '" + words[1] + "': " + error);
  m_World->FlushDestroyed();
  return true;
}

bool Driver::CmdTime(const Words& words) {
  double hour = 0;
  if (words.size() != 2 || !ParseDouble(words[1], hour)) return Fail("usage: time HOUR (0 to 24)");
  std::string error;
  if (!SetTimeOfDayHour(*m_World, hour, error)) return Fail("time: " + error);
  return true;
}

bool Driver::CmdState(const Words& words) {
  if (words.size() > 2) return Fail("usage: state [SECTION]");
  std::string section = words.size() == 2 ? words[1] : "";
  nlohmann::json state;
  if (!WriteState(*m_World, section, state)) {
    std::string known;
    for (const std::string& name : StateSectionNames()) known += (known.empty() ? "" : ", ") + name;
    return Fail("unknown state section '" + section + "' (one of: " + known + ")");
  }
  if (section.empty()) {
    m_LastState = state;
  } else {
    if (!m_HasState || !m_LastState.is_object()) m_LastState = nlohmann::json::object();
    m_LastState[section] = state[section];
  }
  m_HasState = true;
  Print(state);
  return true;
}

bool Driver::CmdLog(const Words& words) {
  if (words.size() != 1) return Fail("log takes no arguments");
  nlohmann::json lines = nlohmann::json::array();
  const auto& captured = m_Log.Lines();
  for (std::size_t i = m_LogPrinted; i < captured.size(); ++i)
    lines.push_back({{"level", hearth::LogLevelName(captured[i].level)}, {"text", captured[i].text}});
  m_LogPrinted = captured.size();
  Print({{"log", lines}});
  return true;
}

bool Driver::CmdExpect(const Words& words) {
  if (words.size() != 4) return Fail("usage: expect PATH OP VALUE");
  if (!m_HasState) return Fail("expect checks the last state: run 'state' first");
  std::string error;
  const nlohmann::json* actual = LookUpPath(m_LastState, words[1], error);
  bool passed = false;
  if (actual != nullptr && !CheckValue(*actual, words[2], words[3], passed, error)) return Fail(error);
  if (actual != nullptr && passed) return true;
  ++m_FailedExpects;
  nlohmann::json report = {{"expect", "failed"}, {"line", m_Line},   {"path", words[1]},
                           {"op", words[2]},     {"value", words[3]}};
  if (actual != nullptr) report["actual"] = *actual;
  else report["reason"] = error;
  Print(report);
  return true;
}

}  // namespace app
