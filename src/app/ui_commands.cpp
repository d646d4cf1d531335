// The widgets' driver commands: call a bound handler, click, press and move the pointer, and
// drag; their state section "ui" is in state_ui.cpp.
#include <charconv>
#include <cmath>
#include <string>

#include "app/commands.h"
#include "hearth/type_registry.h"
#include "hearth/ui_driver.h"
#include "hearth/world.h"

namespace app {
namespace {

bool ParseDouble(const std::string& text, double& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

bool Usage(std::string& error, const char* usage) {
  error = usage;
  return false;
}

bool Call(hearth::World& world, const CommandArgs& args, std::string& error) {
  if (args.size() < 3) return Usage(error, "usage: call OBJECTPATH COMPONENT HANDLER [ARGS]");
  hearth::GameObject* object = world.FindIncludingInactive(args[0]);
  if (object == nullptr) {
    error = "no object '" + args[0] + "'";
    return false;
  }
  const hearth::TypeInfo* type = hearth::TypeRegistry::Find(args[1]);
  hearth::Component* component = type != nullptr ? object->GetComponent(*type) : nullptr;
  if (component == nullptr) {
    error = "'" + args[0] + "' has no component '" + args[1] + "'";
    return false;
  }
  const hearth::TypeInfo* owner = nullptr;
  const hearth::HandlerInfo* handler = component->GetType().FindHandler(args[2], &owner);
  if (handler == nullptr) {
    error = args[1] + " has no handler '" + args[2] + "'";
    return false;
  }
  std::string problem;
  if (handler->invoke(owner->Cast(component), CommandArgs(args.begin() + 3, args.end()), problem)) return true;
  error = args[1] + "." + args[2] + ": " + problem;
  return false;
}

bool Click(hearth::World& world, const CommandArgs& args, std::string& error) {
  if (args.size() != 1) return Usage(error, "usage: click OBJECTPATH");
  hearth::GameObject* object = world.Find(args[0]);
  if (object == nullptr) {
    error = "no active object '" + args[0] + "'";
    return false;
  }
  std::string problem;
  if (hearth::ClickWidget(*object, problem)) return true;
  error = "cannot click '" + args[0] + "': " + problem;
  return false;
}

// pointer down|move|up X Y [left|right|middle]
bool Pointer(hearth::World&, const CommandArgs& args, std::string& error) {
  double x = 0, y = 0;
  const bool moving = args.size() == 3 && args[0] == "move";
  const bool pressing = (args.size() == 3 || args.size() == 4) && (args[0] == "down" || args[0] == "up");
  if ((!moving && !pressing) || !ParseDouble(args[1], x) || !ParseDouble(args[2], y))
    return Usage(error, "usage: pointer down|up X Y [left|right|middle] | pointer move X Y");
  hearth::PointerButton button = hearth::PointerButton::Left;
  if (args.size() == 4 && !hearth::ParsePointerButton(args[3], button)) {
    error = "unknown pointer button '" + args[3] + "' (left, right, middle)";
    return false;
  }
  const hearth::Vector2 at{static_cast<float>(x), static_cast<float>(y)};
  std::string problem;
  const bool done = moving ? hearth::PointerMoveTo(at, problem)
                    : args[0] == "down" ? hearth::PointerDownAt(at, button, problem)
                                        : hearth::PointerUpAt(at, button, problem);
  if (done) return true;
  error = args[0] + ": " + problem;
  return false;
}

bool Drag(hearth::World& world, const CommandArgs& args, std::string& error) {
  if (args.size() != 2 && args.size() != 3) return Usage(error, "usage: drag FROMPATH TOPATH [left|right|middle]");
  hearth::GameObject* from = world.Find(args[0]);
  hearth::GameObject* to = world.Find(args[1]);
  if (from == nullptr || to == nullptr) {
    error = "no active object '" + args[from == nullptr ? 0 : 1] + "'";
    return false;
  }
  hearth::PointerButton button = hearth::PointerButton::Left;
  if (args.size() == 3 && !hearth::ParsePointerButton(args[2], button)) {
    error = "unknown pointer button '" + args[2] + "' (left, right, middle)";
    return false;
  }
  std::string problem;
  if (hearth::DragWidget(*from, *to, button, problem)) return true;
  error = "cannot drag '" + args[0] + "': " + problem;
  return false;
}

const CommandEntry s_Call("call", Call);
const CommandEntry s_Click("click", Click);
const CommandEntry s_Pointer("pointer", Pointer);
const CommandEntry s_Drag("drag", Drag);

}  // namespace
}  // namespace app
