/*
 * Checks the handler calls named in content when they are read, and runs them by name when a
 * widget reports. Reading verifies the component type and the handler against the type registry,
 * but whether the target really carries that component is found out at the call. The widget's
 * value travels as text, which the bound handler takes as its argument.
 */
#include "hearth/ui_widget_event.h"

#include <charconv>
#include <fmt/format.h>

#include "hearth/log.h"

namespace hearth {

HEARTH_STRUCT_FIELDS(PersistentCall) {
  fields.Add("m_Target", &PersistentCall::m_Target);
  fields.Add("m_Component", &PersistentCall::m_Component);
  fields.Add("m_Handler", &PersistentCall::m_Handler);
  fields.Add("m_Argument", &PersistentCall::m_Argument);
}

namespace detail {

std::string EventValueText(bool value) { return value ? "true" : "false"; }

std::string EventValueText(float value) {
  char buffer[32];
  // Gives the shortest text that reads back as the same float, whatever the locale: 0.5f becomes
  // "0.5" and 1.0f becomes "1".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

void InvokePersistentCall(const PersistentCall& call, const std::string& value) {
  auto fail = [&call](const std::string& why) {
    Log::Error("[WidgetEvent] - " + call.m_Component + "." + call.m_Handler + ": " + why);
  };
  GameObject* target = call.m_Target.Get();
  if (target == nullptr) return fail("the target object is missing");
  const TypeInfo* type = TypeRegistry::Find(call.m_Component);
  Component* component = type != nullptr ? target->GetComponent(*type) : nullptr;
  if (component == nullptr) return fail(fmt::format("'{}' has no such component", target->Path()));
  const TypeInfo* owner = nullptr;
  // The handler may be declared by a base type; `owner` receives that type, and the component
  // pointer is cast to it before the invoke.
  const HandlerInfo* handler = component->GetType().FindHandler(call.m_Handler, &owner);
  if (handler == nullptr) return fail("no such handler");
  std::vector<std::string> args;
  // A handler without parameters gets no argument, even when the call has an m_Argument set.
  if (!handler->parameterTypes.empty()) args.push_back(call.m_Argument.empty() ? value : call.m_Argument);
  std::string error;
  if (!handler->invoke(owner->Cast(component), args, error)) fail(error + " on '" + target->Path() + "'");
}

void ReadPersistentCalls(const ContentNode& node, std::vector<PersistentCall>& calls, ReadContext& context) {
  FieldCodec<std::vector<PersistentCall>>::Read(node, calls, context);
  if (!node.IsArray()) return;
  // Calls and content elements are paired by index, so the loop stops at the shorter of the two.
  for (std::size_t i = 0; i < calls.size() && i < node.Size(); ++i) {
    const PersistentCall& call = calls[i];
    ContentNode element = node.At(i);
    if (!element.IsObject()) continue;
    // Reading goes on after this fault, so a wrong component or handler in the same call is
    // reported too.
    if (!element.Has("m_Target") || element.Get("m_Target").IsNull()) context.Fail(element, "a call needs an m_Target");
    const TypeInfo* type = TypeRegistry::Find(call.m_Component);
    if (type == nullptr || !type->IsA(Component::StaticType())) {
      context.Fail(element, "unknown component type '" + call.m_Component + "'");
      continue;
    }
    // Whether the target has it is known only once references resolve: the check looks.
    context.NoteName("call", element, call.m_Component);
    const HandlerInfo* handler = type->FindHandler(call.m_Handler);
    if (handler == nullptr) {
      context.Fail(element, type->Name() + " has no handler '" + call.m_Handler + "'");
    } else if (handler->parameterTypes.size() > 1) {
      context.Fail(element, type->Name() + "." + call.m_Handler + " takes more than one argument");
    }
  }
}

}  // namespace detail
}  // namespace hearth
