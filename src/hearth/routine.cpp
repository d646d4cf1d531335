/*
 * Starts coroutines for a behaviour, runs each to its next wait and resumes it in the frame phase
 * which that wait asks for. An awaiter records its wait in the RoutineState; Resume goes through
 * the states and runs those that IsReady accepts. When a child ends, Finish carries on its waiting
 * parent within the same call. Kill ends a routine, but its state stays listed until Compact
 * erases it, because passes and running routines still refer to it.
 */
#include "hearth/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/world.h"

namespace hearth {
namespace {
// A resumed time wait may land a rounding error short of its target; do not lose a frame to it.
constexpr double kTimeTolerance = 1e-7;

// Start sets this pointer before the first resume, so it is valid whenever an awaiter suspends.
RoutineState& StateOf(Routine::Handle handle) { return *handle.promise().state; }
}  // namespace

void Routine::promise_type::unhandled_exception() {
  // Rethrows to learn the type. The exception goes no further: the coroutine then counts as
  // finished, and a parent waiting on it continues.
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string("[Routine] - A routine ended with an exception: ") + error.what());
  } catch (...) {
    Log::Error("[Routine] - A routine ended with an unknown exception.");
  }
}

// Destroys a routine that was never started; Start empties the handle when it takes the coroutine
// over.
Routine::~Routine() {
  if (m_Handle) m_Handle.destroy();
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

bool Routine::Awaiter::await_suspend(Routine::Handle parent) {
  RoutineState& parentState = StateOf(parent);
  // An owner destroyed meanwhile has stopped the parent: it suspends here to be ended.
  if (!parentState.owner) return true;
  RoutineHandle started = parentState.scheduler->Start(*parentState.owner, std::move(child), &parentState);
  if (!started) return false;  // finished at once: carry on
  // Set only after Start has run the child to its first wait. A child that ends sooner finds no
  // waiting parent to resume, and returning false above lets the parent carry on without
  // suspending.
  parentState.wait = RoutineWait::Child;
  return true;
}

void WaitSeconds::await_suspend(Routine::Handle handle) const {
  RoutineState& state = StateOf(handle);
  state.wait = RoutineWait::Seconds;
  state.wakeTime = state.scheduler->GetWorld().GetClock().now + seconds;
}

void NextFrame::await_suspend(Routine::Handle handle) const {
  RoutineState& state = StateOf(handle);
  state.wait = RoutineWait::NextFrame;
  // IsReady wants a higher count, so a wait begun in frame 7 is not met by a later pass of frame
  // 7, only from frame 8 on.
  state.frame = state.scheduler->GetWorld().GetClock().frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle handle) const { StateOf(handle).wait = RoutineWait::EndOfFrame; }

void WaitUntil::await_suspend(Routine::Handle handle) const {
  RoutineState& state = StateOf(handle);
  state.wait = RoutineWait::Until;
  state.until = condition;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& state : m_States)
    if (state->handle) state->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine, RoutineState* parent) {
  // From here the state owns the coroutine, and the emptied Routine destroys nothing.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  auto state = std::make_unique<RoutineState>();
  state->handle = handle;
  state->scheduler = this;
  state->owner = &owner;
  // Ids begin at 1, since 0 means no routine.
  state->id = ++m_NextId;
  state->parent = parent;
  handle.promise().state = state.get();
  // Stays valid when m_States grows, because each state has its own allocation.
  RoutineState& started = *state;
  m_ById.emplace(started.id, &started);
  m_States.push_back(std::move(state));
  ++owner.m_RoutineCount;
  if (parent != nullptr) parent->child = &started;
  Run(started);
  // Read before CompactIfIdle, which may free the state. A routine that ended in its first run
  // yields the empty handle.
  RoutineHandle result{started.finished || started.stopped ? 0 : started.id};
  CompactIfIdle();
  return result;
}

void RoutineScheduler::Run(RoutineState& state) {
  state.wait = RoutineWait::None;
  state.running = true;
  // Counts nested runs, since a routine may start others; the list is not compacted until the
  // outermost returns.
  ++m_RunningDepth;
  state.handle.resume();
  --m_RunningDepth;
  state.running = false;
  if (state.finished) {  // killed while it ran
    if (state.handle) state.handle.destroy();
    state.handle = {};
    return;
  }
  // Stop only marks a running routine; it is ended here, once it has suspended.
  if (state.stopped) {
    Kill(state);
  } else if (state.handle.done()) {
    Finish(state);
  }
}

void RoutineScheduler::Finish(RoutineState& state) {
  // Fetched first because Kill clears the link.
  RoutineState* parent = state.parent;
  Kill(state);
  // A parent waiting on this child continues in the same phase.
  if (parent != nullptr && !parent->stopped && parent->wait == RoutineWait::Child) {
    parent->child = nullptr;
    if (!parent->running) Run(*parent);
  }
}

void RoutineScheduler::Kill(RoutineState& state) {
  if (state.finished) return;
  // Set before anything is destroyed: destructors of the coroutine's locals may call back into the
  // scheduler, and a second Kill then returns at once.
  state.finished = true;
  state.stopped = true;
  if (state.child != nullptr) {
    // Cuts the link first so the child no longer refers to this state. A running child is only
    // marked, and its own Run ends it.
    state.child->parent = nullptr;
    if (!state.child->running) Kill(*state.child);
    else state.child->stopped = true;
    state.child = nullptr;
  }
  if (state.parent != nullptr && state.parent->child == &state) state.parent->child = nullptr;
  state.parent = nullptr;
  // The owner may be gone already, and its count with it.
  if (Behaviour* owner = state.owner.Get()) --owner->m_RoutineCount;
  // A coroutine must not be destroyed while it executes; Run does it after the resume returns.
  if (!state.running && state.handle) {
    state.handle.destroy();
    state.handle = {};
  }
  m_NeedsCompact = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  auto found = m_ById.find(handle.id);
  if (found == m_ById.end() || found->second->finished) return;
  RoutineState& state = *found->second;
  state.stopped = true;
  if (!state.running) Kill(state);
  CompactIfIdle();
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  if (owner.m_RoutineCount == 0) return;
  // Goes by index and rereads the size, as destructors run by Kill may start routines and grow the
  // list.
  for (std::size_t i = 0; i < m_States.size(); ++i) {
    RoutineState& state = *m_States[i];
    if (state.owner.Get() != &owner || state.finished) continue;
    state.stopped = true;
    if (!state.running) Kill(state);
  }
  CompactIfIdle();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  auto found = m_ById.find(handle.id);
  return found != m_ById.end() && !found->second->finished && !found->second->stopped;
}

bool RoutineScheduler::IsReady(const RoutineState& state, RoutinePhase phase) const {
  const Clock& clock = m_World.GetClock();
  switch (state.wait) {
    case RoutineWait::Seconds:
      // A wake time of 2.0 is met at 1.99999995, which is 5e-8 short and within the tolerance.
      return phase == RoutinePhase::AfterUpdate && clock.now + kTimeTolerance >= state.wakeTime;
    case RoutineWait::NextFrame:
      return phase == RoutinePhase::AfterUpdate && clock.frameCount > state.frame;
    case RoutineWait::EndOfFrame:
      return phase == RoutinePhase::EndOfFrame;
    case RoutineWait::Until:
      // The phase is tested first, so the condition is not called at the end of the frame.
      return phase == RoutinePhase::AfterUpdate && state.until();
    // A parent is resumed by Finish, not by a pass.
    case RoutineWait::Child:
    case RoutineWait::None:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(RoutinePhase phase) {
  // Routines started while resuming have already run to their first wait.
  const std::size_t count = m_States.size();
  // Holds off CompactIfIdle, so the indices and the count taken above stay valid.
  m_Resuming = true;
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState& state = *m_States[i];
    if (state.finished || state.running || !IsReady(state, phase)) continue;
    Run(state);
  }
  m_Resuming = false;
  if (m_NeedsCompact) Compact();
}

void RoutineScheduler::CompactIfIdle() {
  // Only when no pass or running routine holds a place in the list.
  if (m_NeedsCompact && !m_Resuming && m_RunningDepth == 0) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(m_States, [this](const std::unique_ptr<RoutineState>& state) {
    if (!state->finished || state->running) return false;
    // Done before the state is freed, so the map keeps no dangling pointer; the old handle then
    // reads as not running.
    m_ById.erase(state->id);
    return true;
  });
  m_NeedsCompact = false;
}

}  // namespace hearth
