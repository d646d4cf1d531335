#pragma once
// Keeps the world's running routines and resumes them in the frame's routine phases.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "hearth/object.h"
#include "hearth/routine.h"

namespace hearth {

class World;

/// What a suspended routine waits for.
enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, Until, Child };

struct RoutineState {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;
  // A handle: a routine may destroy its own owner and still run on to its next wait.
  Ref<Behaviour> owner;
  std::uint64_t id = 0;
  RoutineWait wait = RoutineWait::None;
  double wakeTime = 0;
  int frame = 0;
  std::function<bool()> until;
  RoutineState* child = nullptr;
  RoutineState* parent = nullptr;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

/// The frame phase in which routines are resumed.
enum class RoutinePhase { AfterUpdate, EndOfFrame };

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : m_World(world) {}
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine, RoutineState* parent = nullptr);
  void Stop(RoutineHandle handle);
  void StopAll(Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  void Resume(RoutinePhase phase);
  std::size_t Count() const { return m_States.size(); }

  /// The state of the routine that is running now (awaiters record their wait there).
  World& GetWorld() const { return m_World; }

 private:
  bool IsReady(const RoutineState& state, RoutinePhase phase) const;
  void Run(RoutineState& state);
  void Finish(RoutineState& state);
  void Kill(RoutineState& state);
  void Compact();
  void CompactIfIdle();

  World& m_World;
  std::vector<std::unique_ptr<RoutineState>> m_States;
  std::unordered_map<std::uint64_t, RoutineState*> m_ById;
  std::uint64_t m_NextId = 0;
  bool m_NeedsCompact = false;
  bool m_Resuming = false;
  int m_RunningDepth = 0;
};

}  // namespace hearth
