// The widgets' driver commands: call a bound handler, click, press and move the pointer, and
// drag; their state section "ui" is in state_ui.cpp.
#include <string>

#include "app/command_args.h"
#include "app/commands.h"
#include "hearth/type_registry.h"
#include "hearth/ui_driver.h"
#include "hearth/world.h"

namespace app {
namespace {

// Runs in stages: the object by path, the component by type name, then the handler by name. Each
// stage has its own error text and ends the command, so the handler runs only when all three were
// found. Arguments after the third belong to the handler and may be absent.
bool Call(hearth::World& world, const CommandArgs& args, std::string& error) {
  if (args.size() < 3) return Usage(error, "usage: call OBJECTPATH COMPONENT HANDLER [ARGS]");
  if (!ReadName(args[0], error) || !ReadName(args[1], error) || !ReadName(args[2], error)) return false;
  const std::string& path = args[0];
  const std::string& typeName = args[1];
  const std::string& handlerName = args[2];
  // Inactive objects are included, so a handler can be called on a hidden widget. Click and Drag
  // use Find instead and accept active objects only.
  hearth::GameObject* object = world.FindIncludingInactive(path);
  if (object == nullptr) {
    error = "no object '" + path + "'";
    return false;
  }
  const hearth::TypeInfo* type = hearth::TypeRegistry::Find(typeName);
  // An unknown type name and a component the object lacks both end as null and share one error.
  // The type has to be tested first because GetComponent takes it by reference.
  hearth::Component* component = type != nullptr ? object->GetComponent(*type) : nullptr;
  if (component == nullptr) {
    error = "'" + path + "' has no component '" + typeName + "'";
    return false;
  }
  // FindHandler also fills in the type that owns the handler. The component is cast to that type
  // before the call, because invoke takes an untyped target and must get the pointer its owner
  // expects.
  const hearth::TypeInfo* owner = nullptr;
  const hearth::HandlerInfo* handler = component->GetType().FindHandler(handlerName, &owner);
  if (handler == nullptr) {
    error = typeName + " has no handler '" + handlerName + "'";
    return false;
  }
  // The result and its text are declared outside the block below, so they outlive the deferral,
  // which ends at the closing brace.
  std::string problem;
  bool done = false;
  {
    // A handler that loads a scene must finish before its own scene is freed under it.
    hearth::World::DeferSceneLoads defer(world);
    // The first three arguments are cut off: "call Menu Panel Show 1 2" passes [1, 2], and a call
    // with three arguments passes an empty list.
    done = handler->invoke(owner->Cast(component), CommandArgs(args.begin() + 3, args.end()), problem);
  }
  if (done) return true;
  // A deferred scene load may have freed the component by now, so the message is built from the
  // command's arguments and the handler's text, without touching the component or its object.
  error = typeName + "." + handlerName + ": " + problem;
  return false;
}

// Finding the object is only the first condition. ClickWidget can still refuse, and its reason is
// appended to the path in the error.
bool Click(hearth::World& world, const CommandArgs& args, std::string& error) {
  if (args.size() != 1) return Usage(error, "usage: click OBJECTPATH");
  if (!ReadName(args[0], error)) return false;
  const std::string& path = args[0];
  hearth::GameObject* object = world.Find(path);
  if (object == nullptr) {
    error = "no active object '" + path + "'";
    return false;
  }
  std::string problem;
  if (hearth::ClickWidget(*object, problem)) return true;
  error = "cannot click '" + path + "': " + problem;
  return false;
}

// pointer down|move|up X Y [left|right|middle]
bool PointerWith(const char* usage, const CommandArgs& args, std::string& error) {
  hearth::Vector2 at;
  // A move takes exactly three arguments because it has no button, so "move 10 20 left" matches
  // neither form and gets the usage text. "down 10 20" and "up 10 20 right" both match the second
  // form.
  const bool moving = args.size() == 3 && args[0] == "move";
  const bool pressing = (args.size() == 3 || args.size() == 4) && (args[0] == "down" || args[0] == "up");
  if (!moving && !pressing) return Usage(error, usage);
  if (!ReadFloat(args[1], at.x, error) || !ReadFloat(args[2], at.y, error)) return false;
  // The left button stands when no fourth argument is given. A name that cannot be parsed is an
  // error and does not fall back to left.
  hearth::PointerButton button = hearth::PointerButton::Left;
  if (args.size() == 4 && !hearth::ParsePointerButton(args[3], button)) {
    error = "unknown pointer button '" + args[3] + "' (left, right, middle)";
    return false;
  }
  std::string problem;
  // The checks above leave only "down" and "up" besides a move, so the last branch is surely "up".
  // A new action word must be added both there and here.
  const bool done = moving ? hearth::PointerMoveTo(at, problem)
                    : args[0] == "down" ? hearth::PointerDownAt(at, button, problem)
                                        : hearth::PointerUpAt(at, button, problem);
  if (done) return true;
  error = args[0] + ": " + problem;
  return false;
}

// Shares all parsing with PointerEvent; the two differ in their usage text and in the first
// parameter, World here and CommandContext there, which decides how the command is run.
bool Pointer(hearth::World&, const CommandArgs& args, std::string& error) {
  return PointerWith("usage: pointer down|up X Y [left|right|middle] | pointer move X Y", args, error);
}

// The window's own pointer: a context command, so what its handlers destroy waits for the
// end of the next frame, as it does in the window.
bool PointerEvent(CommandContext&, const CommandArgs& args, std::string& error) {
  return PointerWith("usage: pointer-event down|up X Y [left|right|middle] | pointer-event move X Y", args, error);
}

bool Drag(hearth::World& world, const CommandArgs& args, std::string& error) {
  if (args.size() != 2 && args.size() != 3) return Usage(error, "usage: drag FROMPATH TOPATH [left|right|middle]");
  if (!ReadName(args[0], error) || !ReadName(args[1], error)) return false;
  const std::string& fromPath = args[0];
  const std::string& toPath = args[1];
  hearth::GameObject* from = world.Find(fromPath);
  hearth::GameObject* to = world.Find(toPath);
  if (from == nullptr || to == nullptr) {
    // When both ends are missing, the error names the first path only.
    error = "no active object '" + args[from == nullptr ? 0 : 1] + "'";
    return false;
  }
  hearth::PointerButton button = hearth::PointerButton::Left;
  if (args.size() == 3 && !hearth::ParsePointerButton(args[2], button)) {
    error = "unknown pointer button '" + args[2] + "' (left, right, middle)";
    return false;
  }
  std::string problem;
  // Both objects and the button are settled before this call, so a bad argument never leaves a
  // drag half done. A refusal is reported under the path where the drag starts.
  if (hearth::DragWidget(*from, *to, button, problem)) return true;
  error = "cannot drag '" + fromPath + "': " + problem;
  return false;
}

const CommandEntry s_Call("call", Call);
const CommandEntry s_Click("click", Click);
const CommandEntry s_Pointer("pointer", Pointer);
const CommandEntry s_PointerEvent("pointer-event", PointerEvent);
const CommandEntry s_Drag("drag", Drag);

}  // namespace
}  // namespace app
