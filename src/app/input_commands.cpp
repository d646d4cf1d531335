// The driver's keys, mouse, wheel, typed text and fingers, fed to hearth::Input as a window would;
// and the input state section.
#include <nlohmann/json.hpp>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/state.h"
#include "app/state_json.h"
#include "hearth/input.h"
#include "hearth/world.h"

namespace app {
namespace {

bool KeyCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  hearth::KeyCode key = hearth::KeyCode::None;
  if (args.size() != 2 || (args[1] != "down" && args[1] != "up" && args[1] != "tap")) {
    error = "usage: key NAME down|up|tap (NAME as in content/input.json: E, Tab, Space, LeftShift, Mouse0, ...)";
    return false;
  }
  if (!hearth::ParseKeyCode(args[0], key) || key == hearth::KeyCode::None) {
    error = "unknown key '" + args[0] + "' (E, Alpha1, Space, Tab, Escape, LeftShift, Mouse0, Mouse1, ...)";
    return false;
  }
  hearth::Input::SetKey(key, args[1] != "up");
  if (args[1] == "tap") hearth::Input::SetKey(key, false);
  return true;
}

bool MouseMoveCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float dx = 0, dy = 0;
  if (args.size() != 2) {
    error = "usage: mouse-move DX DY (screen units right and up)";
    return false;
  }
  if (!ReadFloat(args[0], dx, error) || !ReadFloat(args[1], dy, error)) return false;
  hearth::Input::MoveMouseBy({dx, dy});
  return true;
}

// A wheel gives a few steps a frame; a larger turn than this is no wheel.
constexpr float kMostWheelSteps = 1000;

bool ScrollCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float steps = 0;
  if (args.size() != 1) {
    error = "usage: scroll STEPS (mouse wheel steps for the next frame, up positive, -1000 to 1000)";
    return false;
  }
  if (!ReadFloat(args[0], steps, error, -kMostWheelSteps, kMostWheelSteps)) return false;
  hearth::Input::Scroll(steps);
  return true;
}

bool TypeCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: type TEXT";
    return false;
  }
  hearth::Input::AddText(args[0]);
  return true;
}

bool TouchCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  int finger = 0;
  float x = 0, y = 0;
  const bool known = args.size() == 4 && (args[0] == "down" || args[0] == "move" || args[0] == "up");
  if (!known) {
    error = "usage: touch down|move|up ID X Y (a finger beside the pointer; screen units, origin bottom left)";
    return false;
  }
  if (!ReadInt(args[1], finger, error) || !ReadFloat(args[2], x, error) || !ReadFloat(args[3], y, error)) return false;
  if (args[0] == "down")
    hearth::Input::TouchDown(finger, {x, y});
  else if (args[0] == "move")
    hearth::Input::TouchMove(finger, {x, y});
  else
    hearth::Input::TouchUp(finger, {x, y});
  return true;
}

const char* PhaseName(hearth::TouchPhase phase) {
  switch (phase) {
    case hearth::TouchPhase::Began: return "began";
    case hearth::TouchPhase::Moved: return "moved";
    case hearth::TouchPhase::Stationary: return "stationary";
    case hearth::TouchPhase::Ended: return "ended";
    case hearth::TouchPhase::Canceled: return "canceled";
  }
  return "";
}

void WriteInput(hearth::World&, nlohmann::json& section) {
  section["mapping"] = hearth::Input::Map() != nullptr;
  section["cursorLocked"] = hearth::Input::CursorLocked();
  section["mousePresent"] = hearth::Input::MousePresent();
  section["touchSeen"] = hearth::Input::TouchSeen();
  nlohmann::json keys = nlohmann::json::array();
  for (int i = 1; i < static_cast<int>(hearth::KeyCode::Count); ++i)
    if (hearth::Input::GetKey(static_cast<hearth::KeyCode>(i))) keys.push_back(hearth::KeyCodeName(static_cast<hearth::KeyCode>(i)));
  section["keys"] = keys;
  nlohmann::json touches = nlohmann::json::array();
  for (const hearth::Touch& touch : hearth::Input::Touches())
    touches.push_back({{"id", touch.fingerId}, {"position", Json(touch.position)}, {"phase", PhaseName(touch.phase)}});
  section["touches"] = touches;
}

CommandEntry key("key", KeyCommand);
CommandEntry mouseMove("mouse-move", MouseMoveCommand);
CommandEntry scroll("scroll", ScrollCommand);
CommandEntry type("type", TypeCommand);
CommandEntry touch("touch", TouchCommand);
StateSection inputSection("input", WriteInput);

}  // namespace
}  // namespace app
