#pragma once
/// The event primitives through which the parts of the game talk: observable values,
/// activities, attempts and messages.
///
/// Listener and tryer lists follow one set of rules (see delegate.h): callbacks run in the
/// order of addition, duplicates run once per addition, a removal takes the most recent
/// occurrence, and a notification runs over the list as it stood when it began.
/// The primitives belong to their owner and are neither copied nor moved: others hold them
/// by reference. The argument-less forms are spelled `Attempt<>` and `Message<>`.

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/delegate.h"

namespace hearth {
template <class T>
class Ref;
}  // namespace hearth

namespace Emberwild {

// ---------------------------------------------------------------------------------------
// Reference-like types

/// True for types that refer to an object and have a null state: `Value` compares them by
/// identity and treats null specially. Specialise it for other handle types.
template <class T>
struct IsReferenceLike : std::false_type {};
template <class U>
struct IsReferenceLike<U*> : std::true_type {};
template <class U>
struct IsReferenceLike<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct IsReferenceLike<hearth::Ref<U>> : std::true_type {};

template <class T>
inline constexpr bool kIsReferenceLike = IsReferenceLike<T>::value;

/// The address a reference-like value designates, null when it designates nothing (or an
/// object that is gone). Handles with `Get()` or `get()` work as they are; specialise for others.
template <class T>
struct ReferenceAddress {
  static const void* Of(const T& reference) noexcept {
    if constexpr (std::is_pointer_v<T>) {
      return static_cast<const void*>(reference);
    } else if constexpr (requires { reference.Get(); }) {
      return static_cast<const void*>(reference.Get());
    } else {
      return static_cast<const void*>(reference.get());
    }
  }
};

namespace detail {

template <class T>
bool SameValue(const T& a, const T& b) {
  if constexpr (kIsReferenceLike<T>) {
    return ReferenceAddress<T>::Of(a) == ReferenceAddress<T>::Of(b);
  } else {
    return a == b;
  }
}

template <class T>
bool IsNullReference(const T& value) {
  if constexpr (kIsReferenceLike<T>) {
    return ReferenceAddress<T>::Of(value) == nullptr;
  } else {
    return false;
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Value

/// An observable value: listeners hear of changes after they happen and read the values themselves.
template <class T>
class Value {
 public:
  using ChangeListener = Callback<void()>;
  /// Gets (lastValue, newValue) and returns the value to keep.
  using Filter = Callback<T(T, T)>;

  /// Both the current and the last value start as `initialValue`.
  explicit Value(T initialValue) : m_CurrentValue(initialValue), m_LastValue(std::move(initialValue)) {}
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  const T& Get() const noexcept { return m_CurrentValue; }
  /// The value that was current before the most recent set.
  const T& GetLastValue() const noexcept { return m_LastValue; }

  /// Whether the current value equals `value`; a null reference is never equal to anything.
  bool Is(const T& value) const {
    if (detail::IsNullReference(m_CurrentValue)) return false;
    return detail::SameValue(m_CurrentValue, value);
  }

  void AddChangeListener(ChangeListener listener) { m_Set.Add(std::move(listener)); }
  void RemoveChangeListener(const ChangeListener& listener) { m_Set.Remove(listener); }

  /// Replaces the filter; an empty one removes it.
  void SetFilter(Filter filter) { m_Filter = std::move(filter); }

  /// Sets the value and tells the listeners if it changed (a null last reference always counts as a change).
  void Set(T value) {
    Assign(std::move(value));
    if (m_Set.Empty()) return;
    const bool lastWasNull = detail::IsNullReference(m_LastValue);
    if (lastWasNull || !detail::SameValue(m_LastValue, m_CurrentValue)) m_Set.Send();
  }

  /// Sets the value and tells the listeners even if it did not change.
  void SetAndForceUpdate(T value) {
    Assign(std::move(value));
    m_Set.Send();
  }

  /// Sets the value and tells no one.
  void SetAndDontUpdate(T value) { Assign(std::move(value)); }

 private:
  void Assign(T value) {
    m_LastValue = std::move(m_CurrentValue);
    m_CurrentValue = std::move(value);
    if (!m_Filter) return;
    // A copy, so that a filter which replaces itself is not destroyed while it runs.
    const Filter filter = m_Filter;
    m_CurrentValue = filter.Invoke(m_LastValue, m_CurrentValue);
  }

  CallbackList<void()> m_Set;
  Filter m_Filter;
  T m_CurrentValue;
  T m_LastValue;
};

// ---------------------------------------------------------------------------------------
// Activity

/// Something that starts and stops, each transition subject to the veto of its tryers.
class Activity {
 public:
  using TryerDelegate = Callback<bool()>;
  using Listener = Callback<void()>;

  Activity() = default;
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  /// Whether the activity is running; only the activity's own operations change it.
  bool Active() const noexcept { return m_Active; }

  void AddStartTryer(TryerDelegate tryer) { m_StartTryers.Add(std::move(tryer)); }
  void AddStopTryer(TryerDelegate tryer) { m_StopTryers.Add(std::move(tryer)); }
  void RemoveStartTryer(const TryerDelegate& tryer) { m_StartTryers.Remove(tryer); }
  void RemoveStopTryer(const TryerDelegate& tryer) { m_StopTryers.Remove(tryer); }
  void AddStartListener(Listener listener) { m_OnStart.Add(std::move(listener)); }
  void AddStopListener(Listener listener) { m_OnStop.Add(std::move(listener)); }
  void RemoveStartListener(const Listener& listener) { m_OnStart.Remove(listener); }
  void RemoveStopListener(const Listener& listener) { m_OnStop.Remove(listener); }

  /// Starts when every start tryer agrees. Without start tryers it refuses and logs a warning.
  bool TryStart();
  /// Stops when every stop tryer agrees. Without stop tryers it refuses silently.
  bool TryStop();
  /// Starts without asking anyone; nothing happens if already active.
  void ForceStart();
  /// Stops without asking anyone; nothing happens if not active.
  void ForceStop();

 private:
  bool m_Active = false;
  CallbackList<bool()> m_StartTryers;
  CallbackList<bool()> m_StopTryers;
  CallbackList<void()> m_OnStart;
  CallbackList<void()> m_OnStop;
};

// ---------------------------------------------------------------------------------------
// Attempt

/// A one-shot action with arguments: it needs a tryer that agrees, then its listeners hear of it.
template <class... Args>
class Attempt {
  static constexpr bool kEditable = (!std::is_reference_v<Args> && ...);

 public:
  using GenericTryerDelegate = Callback<bool(Args...)>;
  /// A tryer that may rewrite the arguments it agrees to (a vitals scaling a change by its defence).
  using EditingTryerDelegate = Callback<bool(Args&...)>;
  using Listener = Callback<void(Args...)>;

  Attempt() = default;
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;

  /// Replaces the tryer (of either kind); an empty one removes it.
  void SetTryer(GenericTryerDelegate tryer) {
    m_Tryer = std::move(tryer);
    m_EditingTryer = {};
  }
  /// Replaces the tryer (of either kind) with one that edits a copy of the arguments; the
  /// listeners then hear the copy as the tryer left it. An empty one removes the tryer.
  void SetEditingTryer(EditingTryerDelegate tryer)
  requires kEditable
  {
    m_EditingTryer = std::move(tryer);
    m_Tryer = {};
  }
  void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
  void RemoveListener(const Listener& listener) { m_Listeners.Remove(listener); }

  /// False without a tryer or when it refuses; otherwise calls the listeners with the same
  /// arguments (as an editing tryer left them).
  bool Try(detail::CallArg<Args>... args) {
    if constexpr (kEditable) {
      if (m_EditingTryer) return TryEditing(args...);
    }
    if (!m_Tryer) return false;
    const GenericTryerDelegate tryer = m_Tryer;
    if (!tryer.Invoke(args...)) return false;
    m_Listeners.Send(args...);
    return true;
  }

 private:
  bool TryEditing(detail::CallArg<Args>... args)
  requires kEditable
  {
    std::tuple<std::remove_cv_t<Args>...> edited(args...);
    const EditingTryerDelegate tryer = m_EditingTryer;
    if (!std::apply([&tryer](auto&... each) { return tryer.Invoke(each...); }, edited)) return false;
    std::apply([this](const auto&... each) { m_Listeners.Send(each...); }, edited);
    return true;
  }

  GenericTryerDelegate m_Tryer;
  EditingTryerDelegate m_EditingTryer;
  CallbackList<void(Args...)> m_Listeners;
};

/// A one-shot action without arguments: it succeeds unless a tryer is set and refuses.
template <>
class Attempt<> {
 public:
  using TryerDelegate = Callback<bool()>;
  using Listener = Callback<void()>;

  Attempt() = default;
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;

  /// Replaces the tryer; an empty one removes it.
  void SetTryer(TryerDelegate tryer) { m_Tryer = std::move(tryer); }
  void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
  void RemoveListener(const Listener& listener) { m_Listeners.Remove(listener); }

  /// False when the tryer refuses; otherwise (also with no tryer) calls the listeners and answers true.
  bool Try() {
    if (m_Tryer) {
      const TryerDelegate tryer = m_Tryer;
      if (!tryer.Invoke()) return false;
    }
    m_Listeners.Send();
    return true;
  }

 private:
  TryerDelegate m_Tryer;
  CallbackList<void()> m_Listeners;
};

// ---------------------------------------------------------------------------------------
// Message

/// A broadcast: every listener hears each `Send`, in the order they were added.
template <class... Args>
class Message {
 public:
  using Listener = Callback<void(Args...)>;

  Message() = default;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
  void RemoveListener(const Listener& listener) { m_Listeners.Remove(listener); }

  void Send(detail::CallArg<Args>... message) const { m_Listeners.Send(message...); }

 private:
  CallbackList<void(Args...)> m_Listeners;
};

}  // namespace Emberwild
