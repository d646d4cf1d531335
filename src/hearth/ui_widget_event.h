#pragma once
// What a widget calls when it is used: handlers named in content, and listeners added in code.
//
// In content an event is a list of calls, each naming an object of the same file, one of its
// components and a bound handler of it (see HEARTH_REGISTER's `fields.Handler`):
//   "m_OnClick": [ { "m_Target": {"ref": "/Canvas/Tips"}, "m_Component": "Tipsys",
//                    "m_Handler": "closetips" } ]
// A handler takes no parameter or one. A call with an `m_Argument` passes that text; one
// without passes the widget's value (a toggle's true/false, a slider's number) or, for a
// button, the empty text. Calls run in order, then the code listeners in the order added.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"

namespace hearth {

/// A call named in content: a handler of a component of an object.
struct PersistentCall {
  Ref<GameObject> m_Target;
  /// The registered type name of the component.
  std::string m_Component;
  /// The bound handler's name.
  std::string m_Handler;
  /// The argument in text form; empty to pass the widget's value.
  std::string m_Argument;
  HEARTH_STRUCT(PersistentCall)
};

namespace detail {
/// Runs one content call; a missing target, component or handler or a bad argument is logged.
void InvokePersistentCall(const PersistentCall& call, const std::string& value);
/// Reads the calls and checks that each names a component type with a handler of at most one parameter.
void ReadPersistentCalls(const ContentNode& node, std::vector<PersistentCall>& calls, ReadContext& context);
std::string EventValueText(bool value);
std::string EventValueText(float value);
}  // namespace detail

/// A widget's event: content calls, then code listeners. `Args` is empty, `bool` or `float`.
template <class... Args>
class WidgetEvent {
  static_assert(sizeof...(Args) <= 1, "a widget event carries at most one value");

 public:
  using Listener = std::function<void(Args...)>;

  /// The calls set in content; copies of the widget copy them too.
  std::vector<PersistentCall> m_PersistentCalls;

  /// Adds a code listener; the number returned removes it. Code listeners are not copied with the widget.
  int AddListener(Listener listener) {
    m_Listeners.emplace_back(++m_LastId, std::move(listener));
    return m_LastId;
  }
  void RemoveListener(int id) {
    std::erase_if(m_Listeners, [id](const auto& entry) { return entry.first == id; });
  }
  void RemoveAllListeners() { m_Listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(m_Listeners.size()); }

  /// Runs every call and listener, over the lists as they are when it starts.
  void Invoke(Args... args) {
    // Both lists are copied first: a call may free the widget, and this event with it (a
    // button that loads another scene).
    const std::vector<PersistentCall> calls = m_PersistentCalls;
    const auto listeners = m_Listeners;
    const std::string value = ValueText(args...);
    for (const PersistentCall& call : calls) detail::InvokePersistentCall(call, value);
    for (const auto& entry : listeners) entry.second(args...);
  }

 private:
  static std::string ValueText() { return {}; }
  template <class V>
  static std::string ValueText(V value) {
    return detail::EventValueText(value);
  }

  std::vector<std::pair<int, Listener>> m_Listeners;
  int m_LastId = 0;
};

template <class... Args>
struct FieldCodec<WidgetEvent<Args...>> {
  static void Read(const ContentNode& node, WidgetEvent<Args...>& value, ReadContext& context) {
    detail::ReadPersistentCalls(node, value.m_PersistentCalls, context);
  }
  static void Copy(const WidgetEvent<Args...>& source, WidgetEvent<Args...>& target, const CloneMap& clones) {
    FieldCodec<std::vector<PersistentCall>>::Copy(source.m_PersistentCalls, target.m_PersistentCalls, clones);
  }
};

}  // namespace hearth
