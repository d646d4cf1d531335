/*
 * Checks when routines resume and what ends them, by stepping a world at a fixed frame length.
 * Runner's routines append notes stamped with the frame number, and the tests compare those notes
 * with the expected frames and order. Further tests end routines by stopping them, by deactivating
 * or destroying their owner, even from inside the routine or during OnDestroy. The last test shows
 * that a scene load asked for in Update waits for the end of the frame.
 */
#include <gtest/gtest.h>

#include "hearth/log.h"
#include "hearth/recorder.h"
#include "hearth/routine_scheduler.h"
#include "hearth/world.h"

using hearth::GameObject;
using hearth::Routine;
using hearth::World;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs routines on demand and notes when each step happens.
class Runner : public hearth::Behaviour {
  HEARTH_TYPE(Runner, hearth::Behaviour)
 public:
  std::vector<std::string> notes;
  std::string sceneToLoad;

  // The frame number is part of the note, so one comparison checks both the order and the timing.
  void Note(const std::string& what) { notes.push_back(what + "@" + std::to_string(hearth::Time::FrameCount())); }

  Routine C_Seconds(double seconds, int steps) {
    for (int i = 0; i < steps; ++i) {
      co_await hearth::WaitSeconds(seconds);
      Note("tick");
    }
  }
  Routine C_NextFrame() {
    Note("begin");
    co_await hearth::NextFrame();
    Note("next");
  }
  Routine C_EndOfFrame() {
    co_await hearth::EndOfFrame();
    Note("end");
  }
  Routine C_Child() {
    Note("child-begin");
    co_await hearth::WaitSeconds(0.05);
    Note("child-end");
  }
  // Awaiting the child hands control to it; the parent goes on only when the child has finished.
  Routine C_Parent() {
    Note("parent-begin");
    co_await C_Child();
    Note("parent-end");
  }

 protected:
  void LateUpdate() override { notes.push_back("late@" + std::to_string(hearth::Time::FrameCount())); }
  void Update() override {
    if (sceneToLoad.empty()) return;
    hearth::SceneManager::LoadScene(sceneToLoad);
    // Cleared so that the load is asked for once, not on every later frame.
    sceneToLoad.clear();
    // Noted after the request on purpose: the old scene's name here shows that the load has not
    // happened yet.
    Note(hearth::SceneManager::GetActiveScene()->Name());
  }
};
HEARTH_REGISTER(Runner) {}

class RoutineTest : public ::testing::Test {
 protected:
  World world{hearth::WorldOptions{.contentRoot = hearth_test::TestContent()}};
  // The world owns the runner, so this reference is good only until a test destroys the object.
  Runner& runner = *world.CreateGameObject("Runner").AddComponent<Runner>();

  std::vector<std::string> Notes(std::string_view prefix) const {
    std::vector<std::string> matching;
    for (const std::string& note : runner.notes)
      if (note.starts_with(prefix)) matching.push_back(note);
    return matching;
  }
};

TEST_F(RoutineTest, TenthOfASecondStepsResumeEverySixFramesAtSixtyFramesASecond) {
  runner.StartRoutine(runner.C_Seconds(0.1, 3));
  for (int i = 0; i < 20; ++i) world.Step(kFrame);
  // 0.1 seconds at 60 frames a second is 6 frames, so 20 steps hold three ticks.
  EXPECT_EQ(Notes("tick"), (std::vector<std::string>{"tick@6", "tick@12", "tick@18"}));
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameWaits) {
  world.Step(kFrame);
  // The routine runs up to its first wait inside this call, so "begin" carries frame 1, before the
  // next step.
  runner.StartRoutine(runner.C_NextFrame());
  runner.StartRoutine(runner.C_EndOfFrame());
  world.Step(kFrame);
  // Within frame 2 the order is the next-frame wait, then LateUpdate, then the end-of-frame wait.
  EXPECT_EQ(runner.notes, (std::vector<std::string>{"late@1", "begin@1", "next@2", "late@2", "end@2"}));
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItFinishes) {
  runner.StartRoutine(runner.C_Parent());
  for (int i = 0; i < 4; ++i) world.Step(kFrame);
  // 0.05 seconds is 3 frames, and the parent goes on in the same frame in which its child ends.
  EXPECT_EQ(Notes("parent"), (std::vector<std::string>{"parent-begin@0", "parent-end@3"}));
  EXPECT_EQ(Notes("child"), (std::vector<std::string>{"child-begin@0", "child-end@3"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndDisablingDoesNot) {
  hearth::RoutineHandle handle = runner.StartRoutine(runner.C_Seconds(0.1, 100));
  runner.SetEnabled(false);
  for (int i = 0; i < 6; ++i) world.Step(kFrame);
  EXPECT_EQ(Notes("tick").size(), 1u) << "a disabled behaviour's routines keep running";

  runner.GetGameObject().SetActive(false);
  EXPECT_FALSE(runner.IsRunning(handle));
  runner.GetGameObject().SetActive(true);
  // Twelve frames would bring two more ticks if the routine had lived on or come back with the
  // object.
  for (int i = 0; i < 12; ++i) world.Step(kFrame);
  EXPECT_EQ(Notes("tick").size(), 1u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
  hearth::RoutineHandle first = runner.StartRoutine(runner.C_Seconds(0.1, 100));
  hearth::RoutineHandle second = runner.StartRoutine(runner.C_Seconds(0.1, 100));
  runner.StopRoutine(first);
  for (int i = 0; i < 6; ++i) world.Step(kFrame);
  EXPECT_FALSE(runner.IsRunning(first));
  EXPECT_TRUE(runner.IsRunning(second));
  // With both routines running there would be two ticks by frame 6.
  EXPECT_EQ(Notes("tick").size(), 1u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  // The parent is waiting on its child here, so both levels have to end with the owner.
  runner.StartRoutine(runner.C_Parent());
  world.DestroyImmediate(&runner.GetGameObject());
  EXPECT_EQ(world.Routines().Count(), 0u);
  // Further frames would resume a routine that was left behind on the destroyed object.
  for (int i = 0; i < 6; ++i) world.Step(kFrame);
}

// Destroys its own object from inside a routine, then keeps going to a wait or its end.
class SelfDestroyer : public hearth::Behaviour {
  HEARTH_TYPE(SelfDestroyer, hearth::Behaviour)
 public:
  Routine C_DestroyThenWait() {
    hearth::DestroyImmediate(&GetGameObject());
    co_await hearth::NextFrame();
  }
  Routine C_DestroyThenEnd() {
    hearth::DestroyImmediate(&GetGameObject());
    co_return;
  }
  Routine C_DestroyThenAwaitChild() {
    hearth::DestroyImmediate(&GetGameObject());
    co_await C_Wait();
  }
  Routine C_Wait() { co_await hearth::WaitSeconds(1); }
};
HEARTH_REGISTER(SelfDestroyer) {}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectEndsWithIt) {
  using Start = Routine (SelfDestroyer::*)();
  // Covers the three ways to go on after the destruction: a wait, the end of the routine, and a
  // child routine.
  for (Start start : {&SelfDestroyer::C_DestroyThenWait, &SelfDestroyer::C_DestroyThenEnd,
                      &SelfDestroyer::C_DestroyThenAwaitChild}) {
    auto* owner = world.CreateGameObject("Doomed").AddComponent<SelfDestroyer>();
    hearth::Ref<SelfDestroyer> alive(owner);
    // The first part runs inside StartRoutine, so the owner is already gone when it returns, and
    // the handle must be empty.
    EXPECT_FALSE(owner->StartRoutine((owner->*start)()));
    EXPECT_FALSE(alive);
    EXPECT_EQ(world.Routines().Count(), 0u);
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
  }
}

// In its OnDestroy, starts a routine on a behaviour of the same object that has already
// had its routines ended.
class LastWish : public hearth::Behaviour {
  HEARTH_TYPE(LastWish, hearth::Behaviour)
 public:
  hearth::Ref<Runner> m_Heir;

 protected:
  void OnDestroy() override {
    if (m_Heir) m_Heir->StartRoutine(m_Heir->C_Seconds(0.1, 3));
  }
};
HEARTH_REGISTER(LastWish) {}

TEST_F(RoutineTest, ARoutineStartedWhileItsOwnerIsBeingDestroyedEndsWithIt) {
  // Added after the Runner, which it holds by a handle that becomes empty once the Runner is gone.
  runner.GetGameObject().AddComponent<LastWish>()->m_Heir = &runner;
  world.Step(kFrame);
  world.DestroyImmediate(&runner.GetGameObject());
  // The routine started in OnDestroy must not outlive the destruction, even though its owner's
  // routines had been ended before.
  EXPECT_EQ(world.Routines().Count(), 0u);
  for (int i = 0; i < 12; ++i) world.Step(kFrame);
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartARoutine) {
  hearth::LogCapture log;
  runner.GetGameObject().SetActive(false);
  EXPECT_FALSE(runner.StartRoutine(runner.C_NextFrame()));
  EXPECT_TRUE(log.Contains(hearth::LogLevel::Warning, "inactive"));
  // Not even the part before the first wait ran, or "begin" would be noted.
  EXPECT_TRUE(runner.notes.empty());
}

TEST_F(RoutineTest, ASceneLoadAskedForDuringAFrameHappensAtItsEnd) {
  ASSERT_TRUE(world.LoadSceneNow("boot"));
  GameObject& keeper = world.CreateGameObject("Keeper");
  // Keeps the object through the scene change, so its notes can still be read afterwards.
  hearth::DontDestroyOnLoad(keeper);
  auto* switcher = keeper.AddComponent<Runner>();
  switcher->sceneToLoad = "camp";
  world.Step(kFrame);
  EXPECT_EQ(switcher->notes.front(), "boot@1") << "the scene stays until the frame ends";
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "camp");
}

}  // namespace
