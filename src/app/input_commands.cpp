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

// Input is read by the next frame, so these take the context: nothing a line before them
// destroyed goes before that frame ends, as in the window, where input arrives between frames.

bool KeyCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  hearth::KeyCode key = hearth::KeyCode::None;
  if (args.size() != 2 || (args[1] != "down" && args[1] != "up" && args[1] != "tap")) {
    error = "usage: key NAME down|up|tap (NAME as in content/input.json: E, Tab, Space, LeftShift, Mouse0, ...)";
    return false;
  }
  // The second test also refuses text that parses to None, so SetKey below gets only a real key.
  // Nothing has been sent to Input by this point, so a bad name changes no key.
  if (!hearth::ParseKeyCode(args[0], key) || key == hearth::KeyCode::None) {
    error = "unknown key '" + args[0] + "' (E, Alpha1, Space, Tab, Escape, LeftShift, Mouse0, Mouse1, ...)";
    return false;
  }
  // Anything but "up" puts the key down, so "tap" goes down here and up on the next line, with no
  // frame between. "key Space down" makes only this call and leaves the key held until a later
  // "up" or release-all.
  hearth::Input::SetKey(key, args[1] != "up");
  if (args[1] == "tap") hearth::Input::SetKey(key, false);
  return true;
}

bool MouseMoveCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  float dx = 0, dy = 0;
  if (args.size() != 2) {
    error = "usage: mouse-move DX DY (screen units right and up)";
    return false;
  }
  // Both numbers must be read before the mouse moves. With a good DX and a bad DY the command
  // fails and the pointer stays where it was.
  if (!ReadFloat(args[0], dx, error) || !ReadFloat(args[1], dy, error)) return false;
  hearth::Input::MoveMouseBy({dx, dy});
  return true;
}

// A wheel gives a few steps a frame; a larger turn than this is no wheel.
constexpr float kMostWheelSteps = 1000;

bool ScrollCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  float steps = 0;
  if (args.size() != 1) {
    error = "usage: scroll STEPS (mouse wheel steps for the next frame, up positive, -1000 to 1000)";
    return false;
  }
  // The bounds go in with the text, so the range is checked while the number is read and before
  // anything reaches Input.
  if (!ReadFloat(args[0], steps, error, -kMostWheelSteps, kMostWheelSteps)) return false;
  hearth::Input::Scroll(steps);
  return true;
}

// The text has to arrive as a single argument. It is handed on unchanged, with no mapping to key
// codes, so typing sets no key down.
bool TypeCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: type TEXT";
    return false;
  }
  hearth::Input::AddText(args[0]);
  return true;
}

bool TouchCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  int finger = 0;
  float x = 0, y = 0;
  // Two shapes pass: "touch down 0 100 200" and the same with "pointer" as fifth word. "touch move
  // 0 100 200 pointer" is refused, because only a touch going down can carry the flag.
  const bool known = (args.size() == 4 && (args[0] == "down" || args[0] == "move" || args[0] == "up")) ||
                     (args.size() == 5 && args[0] == "down" && args[4] == "pointer");
  if (!known) {
    error = "usage: touch down|move|up ID X Y, or touch down ID X Y pointer (screen units, origin bottom left)";
    return false;
  }
  if (!ReadInt(args[1], finger, error) || !ReadFloat(args[2], x, error) || !ReadFloat(args[3], y, error)) return false;
  // The check above lets a fifth word through only if it is "pointer", so the count alone gives
  // the flag. By the same check, the last branch can only be "up".
  if (args[0] == "down")
    hearth::Input::TouchDown(finger, {x, y}, args.size() == 5);
  else if (args[0] == "move")
    hearth::Input::TouchMove(finger, {x, y});
  else
    hearth::Input::TouchUp(finger, {x, y});
  return true;
}

// ---------------------------------------------------------------- as the window feeds them

bool MouseCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  if (args.size() != 1 || (args[0] != "present" && args[0] != "absent"))
    return Usage(error, "usage: mouse present|absent (whether the platform has a mouse, as a desktop window has)");
  hearth::Input::SetMousePresent(args[0] == "present");
  return true;
}

// Takes a position, where mouse-move takes a distance: "mouse-at 100 50" given twice names the
// same point, while "mouse-move 100 50" given twice asks for 200 and 100.
bool MouseAtCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  float x = 0, y = 0;
  if (args.size() != 2) return Usage(error, "usage: mouse-at X Y (the mouse's position, screen units, origin bottom left)");
  if (!ReadFloat(args[0], x, error) || !ReadFloat(args[1], y, error)) return false;
  hearth::Input::MoveMouseTo({x, y});
  return true;
}

bool DeviceAxisCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  float value = 0;
  if (args.size() != 2) return Usage(error, "usage: device-axis NAME VALUE (holds a device axis, e.g. \"Gamepad Left X\" 0.5)");
  // The axis name is checked before the value is read, and the value has no bounds here.
  // SetDeviceAxis runs only if both succeed.
  if (!ReadName(args[0], error) || !ReadFloat(args[1], value, error)) return false;
  hearth::Input::SetDeviceAxis(args[0], value);
  return true;
}

bool ReleaseAllCommand(CommandContext&, const CommandArgs& args, std::string& error) {
  // Extra words are refused, so "release-all Space" is an error and does not let go of everything.
  if (!args.empty()) return Usage(error, "usage: release-all (every key and device axis let go, as when the window loses the focus)");
  hearth::Input::ReleaseAll();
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
  // Reached only by a value outside the named phases. The switch has no default, so a compiler
  // that warns about unhandled enumerators can point to a phase added later.
  return "";
}

// Reads hearth::Input alone. The world is a parameter because the section's function type has it.
void WriteInput(hearth::World&, nlohmann::json& section) {
  section["mapping"] = hearth::Input::Map() != nullptr;
  section["cursorLocked"] = hearth::Input::CursorLocked();
  section["mousePresent"] = hearth::Input::MousePresent();
  section["touchSeen"] = hearth::Input::TouchSeen();
  section["lastInputTouch"] = hearth::Input::LastInputWasTouch();
  nlohmann::json keys = nlohmann::json::array();
  // Value 0 is skipped and Count is the end mark, not a key. The names come out in enum order, not
  // in the order the keys were pressed.
  for (int i = 1; i < static_cast<int>(hearth::KeyCode::Count); ++i)
    if (hearth::Input::GetKey(static_cast<hearth::KeyCode>(i))) keys.push_back(hearth::KeyCodeName(static_cast<hearth::KeyCode>(i)));
  section["keys"] = keys;
  // Made as an array before the loop, so that with no finger down the section holds an empty list
  // and not null.
  nlohmann::json touches = nlohmann::json::array();
  for (const hearth::Touch& touch : hearth::Input::Touches())
    touches.push_back({{"id", touch.fingerId}, {"position", Json(touch.position)}, {"phase", PhaseName(touch.phase)}});
  section["touches"] = touches;
}

// Constructing these objects ties each command word to its handler. Nothing here refers to them
// again, so a new command needs its own entry as well as its function.
CommandEntry key("key", KeyCommand);
CommandEntry mouseMove("mouse-move", MouseMoveCommand);
CommandEntry scroll("scroll", ScrollCommand);
CommandEntry type("type", TypeCommand);
CommandEntry touch("touch", TouchCommand);
CommandEntry mouse("mouse", MouseCommand);
CommandEntry mouseAt("mouse-at", MouseAtCommand);
CommandEntry deviceAxis("device-axis", DeviceAxisCommand);
CommandEntry releaseAll("release-all", ReleaseAllCommand);
StateSection inputSection("input", WriteInput);

}  // namespace
}  // namespace app
