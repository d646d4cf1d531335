#pragma once
// Stepped routines: C++20 coroutines owned by a behaviour and resumed by the world's frame.
//
//   hearth::Routine C_Burn() {
//     while (burning) { Step(); co_await hearth::WaitSeconds(0.1); }
//   }
//   StartRoutine(C_Burn());

#include <coroutine>
#include <cstdint>
#include <functional>

namespace hearth {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

/// The return type of a stepped routine.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine();

  /// Awaiting a routine runs it on the same behaviour and resumes once it has finished.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : m_Handle(handle) {}
  Handle Release() {
    Handle handle = m_Handle;
    m_Handle = {};
    return handle;
  }
  Handle m_Handle;
};

/// Identifies a started routine, for StopRoutine and IsRunning.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// Resumes after this many seconds of game time.
struct WaitSeconds {
  explicit WaitSeconds(double seconds_) : seconds(seconds_) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after everything has updated.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

/// Resumes in the first frame in which the condition holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> condition_) : condition(std::move(condition_)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

struct Routine::Awaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle parent);
  void await_resume() const noexcept {}
};

}  // namespace hearth
