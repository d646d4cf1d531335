/*
 * Checks the four building blocks for state and events: a value that reports changes, an activity
 * that can be started and stopped, an attempt that one tryer may veto, and a message that is
 * simply broadcast. The tests share a pattern: attach small lambdas that record what they see,
 * trigger the object, then compare the record with the expected order. Tryers decide first and
 * listeners hear only about what went through. The message tests at the end also fix what happens
 * when the listener list changes, or the message itself is destroyed, while a send is running.
 */
#include "framework/event_primitives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hearth/log.h"
#include "hearth/math.h"
#include "hearth/object.h"

namespace Emberwild {
namespace {

// The test counts log entries by this text, so rewording the warning in the code under test means
// changing it here too.
constexpr std::string_view kNoTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity "
    "can start, it won't start).";

// ---------------------------------------------------------------------------------------
// Value

enum class Setter { Set, SetAndForceUpdate, SetAndDontUpdate };

// Turns a table entry into a call, so that one loop can run the three setters through the same
// checks.
void Apply(Value<int>& value, Setter setter, int next) {
  switch (setter) {
    case Setter::Set:
      value.Set(next);
      break;
    case Setter::SetAndForceUpdate:
      value.SetAndForceUpdate(next);
      break;
    case Setter::SetAndDontUpdate:
      value.SetAndDontUpdate(next);
      break;
  }
}

// Set notifies only on a change, the forced setter notifies in both cases, and the silent one in
// neither. All three move the previous value into the last value, even when the new value equals
// it.
TEST(Value, EachSetterNotifiesAsItsRuleSaysAndAlwaysRecordsTheLastValue) {
  struct Case {
    const char* name;
    Setter setter;
    int next;
    int expectedCalls;
  };
  const Case cases[] = {
      {"Set, same value", Setter::Set, 5, 0},
      {"Set, new value", Setter::Set, 9, 1},
      {"SetAndForceUpdate, same value", Setter::SetAndForceUpdate, 5, 1},
      {"SetAndForceUpdate, new value", Setter::SetAndForceUpdate, 9, 1},
      {"SetAndDontUpdate, same value", Setter::SetAndDontUpdate, 5, 0},
      {"SetAndDontUpdate, new value", Setter::SetAndDontUpdate, 9, 0},
  };
  for (const Case& c : cases) {
    Value<int> value(1);
    value.SetAndDontUpdate(5);  // so that the last value (1) differs from the current one
    int calls = 0;
    value.AddChangeListener([&] { ++calls; });
    value.AddChangeListener([&] { ++calls; });

    Apply(value, c.setter, c.next);

    // Two listeners are attached, so one notification counts as two calls. A setter that reached
    // only the first listener would give 1 and fail.
    EXPECT_EQ(calls, 2 * c.expectedCalls) << c.name;
    EXPECT_EQ(value.Get(), c.next) << c.name;
    EXPECT_EQ(value.GetLastValue(), 5) << c.name;
  }
}

TEST(Value, ListenersReadTheNewAndTheLastValue) {
  Value<float> value(1.5f);
  std::vector<std::pair<float, float>> seen;
  value.AddChangeListener([&] { seen.emplace_back(value.Get(), value.GetLastValue()); });

  value.Set(2.5f);
  value.Set(4.0f);

  EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{2.5f, 1.5f}, {4.0f, 2.5f}}));
}

// The filter runs before the value is stored and receives the current value and the requested one.
// Here it gets 100 and -20 and returns 0, so 0 is what is kept. Since 0 differs from 100, the
// listener still runs once.
TEST(Value, FilterGetsLastAndNewValueAndDecidesWhatIsKept) {
  Value<int> health(100);
  std::vector<std::pair<int, int>> filtered;
  health.SetFilter([&](int last, int next) {
    filtered.emplace_back(last, next);
    return next < 0 ? 0 : next;
  });
  int calls = 0;
  health.AddChangeListener([&] { ++calls; });

  health.Set(-20);

  EXPECT_EQ(filtered, (std::vector<std::pair<int, int>>{{100, -20}}));
  EXPECT_EQ(health.Get(), 0);
  EXPECT_EQ(health.GetLastValue(), 100);
  EXPECT_EQ(calls, 1);
}

// The change test uses the filtered result, not the requested value: 8 is turned back into 3,
// which equals the current 3, so no listener runs.
TEST(Value, FilterThatKeepsThePreviousValueMakesSetSilent) {
  Value<int> locked(3);
  locked.SetFilter([](int last, int) { return last; });
  int calls = 0;
  locked.AddChangeListener([&] { ++calls; });

  locked.Set(8);

  EXPECT_EQ(locked.Get(), 3);
  EXPECT_EQ(calls, 0);
}

TEST(Value, EmptyFilterRemovesTheFilter) {
  Value<int> value(0);
  value.SetFilter([](int, int) { return 42; });
  // If the old filter were still in place, the value below would read 42 instead of 7.
  value.SetFilter(nullptr);
  value.Set(7);
  EXPECT_EQ(value.Get(), 7);
}

TEST(Value, IsComparesByTheTypesEquality) {
  Value<hearth::Vector3> position(hearth::Vector3(1, 2, 3));
  EXPECT_TRUE(position.Is(hearth::Vector3(1, 2, 3)));
  EXPECT_FALSE(position.Is(hearth::Vector3(1, 2, 4)));
}

TEST(Value, ChangeListenerCanBeRemoved) {
  Value<bool> flag(false);
  int calls = 0;
  // The callback is kept in a variable because removal needs an equal one, and a second callback
  // made from the same lambda would not be equal.
  const Value<bool>::ChangeListener listener([&] { ++calls; });
  flag.AddChangeListener(listener);
  flag.RemoveChangeListener(listener);
  flag.Set(true);
  EXPECT_EQ(calls, 0);
}

// Two objects with the same weight look alike, which lets the tests tell identity from equality of
// content.
struct Thing : hearth::Object {
  explicit Thing(int w) : weight(w) {}
  int weight = 0;
};

// Every reference-like kind the game stores: a raw pointer, a shared pointer and an engine handle.
template <class R>
struct References;

// A raw pointer owns nothing, so the vector keeps the objects alive for the length of a test.
// Holding them through unique_ptr also keeps their addresses fixed when the vector grows.
template <>
struct References<Thing*> {
  std::vector<std::unique_ptr<Thing>> things;
  Thing* Make(int weight) { return things.emplace_back(new Thing(weight)).get(); }
  static Thing* Null() { return nullptr; }
};

template <>
struct References<std::shared_ptr<Thing>> {
  static std::shared_ptr<Thing> Make(int weight) { return std::make_shared<Thing>(weight); }
  static std::shared_ptr<Thing> Null() { return nullptr; }
};

// The engine handle does not keep its object alive either: it reads as null once the object is
// gone. The vector must therefore own the objects here as well.
template <>
struct References<hearth::Ref<Thing>> {
  std::vector<std::unique_ptr<Thing>> things;
  hearth::Ref<Thing> Make(int weight) { return things.emplace_back(new Thing(weight)).get(); }
  static hearth::Ref<Thing> Null() { return nullptr; }
};

template <class R>
class ReferenceValue : public ::testing::Test {
 protected:
  References<R> refs;
};

using ReferenceKinds = ::testing::Types<Thing*, std::shared_ptr<Thing>, hearth::Ref<Thing>>;
// The suite is built once per reference kind, so the typed tests below must hold for all three. A
// new kind needs its own References specialization with Make and Null.
TYPED_TEST_SUITE(ReferenceValue, ReferenceKinds);

// Null does not equal even null. A value that holds null therefore notifies when it is set to null
// again, unlike a plain value set to what it already holds.
TYPED_TEST(ReferenceValue, NullIsNeverEqualAndANullLastValueAlwaysCountsAsAChange) {
  Value<TypeParam> held(this->refs.Null());
  int calls = 0;
  held.AddChangeListener([&] { ++calls; });

  EXPECT_FALSE(held.Is(this->refs.Null()));
  held.Set(this->refs.Null());
  EXPECT_EQ(calls, 1);
}

TYPED_TEST(ReferenceValue, EqualityIsIdentity) {
  const TypeParam first = this->refs.Make(1);
  const TypeParam twin = this->refs.Make(1);
  Value<TypeParam> held(first);
  int calls = 0;
  held.AddChangeListener([&] { ++calls; });

  EXPECT_TRUE(held.Is(first));
  EXPECT_FALSE(held.Is(twin)) << "an equal-looking object is another object";
  // The count climbs step by step: the same object gives 0, its twin makes it 1, and null makes it
  // 2.
  held.Set(first);
  EXPECT_EQ(calls, 0);
  held.Set(twin);
  EXPECT_EQ(calls, 1);
  held.Set(this->refs.Null());
  EXPECT_EQ(calls, 2);
}

// Destroying the object turns the stored handle and the test's own handle into null. The null rule
// then applies, so the two no longer count as equal and Set notifies although the same handle is
// passed.
TEST(Value, EngineHandleToADestroyedObjectReadsAsNull) {
  auto thing = std::make_unique<Thing>(1);
  const hearth::Ref<Thing> handle(thing.get());
  Value<hearth::Ref<Thing>> held(handle);
  thing.reset();

  EXPECT_FALSE(held.Is(handle));
  int calls = 0;
  held.AddChangeListener([&] { ++calls; });
  held.Set(handle);
  EXPECT_EQ(calls, 1) << "the last value is now null, so setting counts as a change";
}

// ---------------------------------------------------------------------------------------
// Activity

// An activity whose tryers answer from a script and record who was asked.
struct ScriptedActivity {
  Activity activity;
  std::vector<std::string> log;

  // The lambdas capture this, so a scripted activity must stay where it is once its tryers or
  // listeners are attached; moving or copying it would leave them pointing at the old one.
  void StartTryers(std::vector<bool> answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
      // Indexing a vector<bool> yields a proxy into the vector, not a bool. The cast stores a real
      // copy; a captured proxy would refer to the answers parameter after it has gone.
      activity.AddStartTryer([this, i, answer = static_cast<bool>(answers[i])] {
        log.push_back("start tryer " + std::to_string(i));
        return answer;
      });
    }
  }
  void StopTryers(std::vector<bool> answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
      activity.AddStopTryer([this, i, answer = static_cast<bool>(answers[i])] {
        log.push_back("stop tryer " + std::to_string(i));
        return answer;
      });
    }
  }
  // The state is read inside the listener, at the moment of the call, so the log shows whether the
  // activity had already switched when listeners were told.
  void Listen() {
    activity.AddStartListener([this] { log.push_back(activity.Active() ? "started, active" : "started, inactive"); });
    activity.AddStopListener([this] { log.push_back(activity.Active() ? "stopped, active" : "stopped, inactive"); });
  }
};

using Log = std::vector<std::string>;

TEST(Activity, StartsInactive) { EXPECT_FALSE(Activity().Active()); }

TEST(Activity, TryStartWithoutTryersRefusesAndWarnsOncePerCall) {
  hearth::LogCapture capture;
  ScriptedActivity a;
  a.Listen();

  EXPECT_FALSE(a.activity.TryStart());
  EXPECT_FALSE(a.activity.TryStart());

  EXPECT_FALSE(a.activity.Active());
  EXPECT_EQ(capture.Count(hearth::LogLevel::Warning, kNoTryerWarning), 2u);
  // The total equals the count of the expected warning, which shows that nothing else was logged.
  EXPECT_EQ(capture.Lines().size(), 2u);
  EXPECT_TRUE(a.log.empty());
}

// In the first case the second tryer refuses, so the third, though it would agree, leaves no
// entry. Listeners appear in the log only after all tryers have agreed.
TEST(Activity, TryStartAsksTryersInOrderUntilOneRefuses) {
  struct Case {
    std::vector<bool> answers;
    bool started;
    Log log;
  };
  const Case cases[] = {
      {{true, false, true}, false, {"start tryer 0", "start tryer 1"}},
      {{false, true}, false, {"start tryer 0"}},
      {{true, true}, true, {"start tryer 0", "start tryer 1", "started, active"}},
  };
  for (const Case& c : cases) {
    ScriptedActivity a;
    a.StartTryers(c.answers);
    a.Listen();

    EXPECT_EQ(a.activity.TryStart(), c.started);
    EXPECT_EQ(a.activity.Active(), c.started);
    EXPECT_EQ(a.log, c.log);
  }
}

TEST(Activity, TryStopAsksTryersInOrderUntilOneRefuses) {
  struct Case {
    std::vector<bool> answers;
    bool stopped;
    Log log;
  };
  const Case cases[] = {
      {{true, false, true}, false, {"stop tryer 0", "stop tryer 1"}},
      {{true, true}, true, {"stop tryer 0", "stop tryer 1", "stopped, inactive"}},
  };
  for (const Case& c : cases) {
    ScriptedActivity a;
    a.StopTryers(c.answers);
    // The forced start comes before Listen, so its own "started" entry does not end up in the log
    // being compared.
    a.activity.ForceStart();
    a.Listen();

    EXPECT_EQ(a.activity.TryStop(), c.stopped);
    EXPECT_EQ(a.activity.Active(), !c.stopped);
    EXPECT_EQ(a.log, c.log);
  }
}

// Stopping is tried first, while the activity is still inactive; then it is started and starting
// is tried again. The attached tryers would agree, so an empty log proves that they were not
// consulted.
TEST(Activity, StartWhileActiveAndStopWhileInactiveChangeNothingAndAskNoOne) {
  hearth::LogCapture capture;
  ScriptedActivity a;
  a.StartTryers({true});
  a.StopTryers({true});
  a.Listen();

  EXPECT_FALSE(a.activity.TryStop());
  a.activity.ForceStop();
  EXPECT_TRUE(a.log.empty());

  a.activity.ForceStart();
  // Drops the entry of the one real start, so that whatever shows up afterwards comes from the
  // repeated ones.
  a.log.clear();
  EXPECT_FALSE(a.activity.TryStart());
  a.activity.ForceStart();
  EXPECT_TRUE(a.log.empty());
  EXPECT_TRUE(a.activity.Active());
  EXPECT_TRUE(capture.Lines().empty());
}

// The refusal matches starting without tryers, but here no warning is logged.
TEST(Activity, TryStopWithoutStopTryersRefusesSilently) {
  hearth::LogCapture capture;
  ScriptedActivity a;
  a.activity.ForceStart();
  a.Listen();

  EXPECT_FALSE(a.activity.TryStop());

  EXPECT_TRUE(a.activity.Active());
  EXPECT_TRUE(a.log.empty());
  EXPECT_TRUE(capture.Lines().empty());
}

// Both tryers would refuse, and neither leaves a log entry: the forced calls go around them but
// still notify the listeners.
TEST(Activity, ForcedTransitionsAskNoTryerAndListenersSeeTheNewState) {
  ScriptedActivity a;
  a.StartTryers({false});
  a.StopTryers({false});
  a.Listen();

  a.activity.ForceStart();
  a.activity.ForceStop();

  EXPECT_EQ(a.log, (Log{"started, active", "stopped, inactive"}));
}

// The tryer starts the activity and then agrees. The outer TryStart must notice that the activity
// is already active: it returns false and does not notify again, so a false result does not mean
// that the activity is inactive.
TEST(Activity, TryerThatForcesTheStartItselfDoesNotGetTheListenersCalledTwice) {
  ScriptedActivity a;
  a.activity.AddStartTryer([&] {
    a.activity.ForceStart();
    return true;
  });
  a.Listen();

  EXPECT_FALSE(a.activity.TryStart());

  EXPECT_TRUE(a.activity.Active());
  EXPECT_EQ(a.log, (Log{"started, active"}));
}

// ---------------------------------------------------------------------------------------
// Attempt

enum class Tryer { None, Refuses, Agrees };

// With no arguments a missing tryer counts as consent. The test after this one shows the opposite
// default for an attempt with arguments.
TEST(Attempt, WithoutArgumentsOnlyARefusingTryerStopsIt) {
  struct Case {
    Tryer tryer;
    bool result;
  };
  const Case cases[] = {{Tryer::None, true}, {Tryer::Refuses, false}, {Tryer::Agrees, true}};
  for (const Case& c : cases) {
    Attempt<> attempt;
    if (c.tryer != Tryer::None) attempt.SetTryer([answer = c.tryer == Tryer::Agrees] { return answer; });
    int calls = 0;
    attempt.AddListener([&] { ++calls; });

    EXPECT_EQ(attempt.Try(), c.result) << static_cast<int>(c.tryer);
    EXPECT_EQ(calls, c.result ? 1 : 0) << static_cast<int>(c.tryer);
  }
}

// A missing tryer refuses here, so an attempt with arguments reaches its listeners only once a
// tryer has been set.
TEST(Attempt, WithArgumentsOnlyAnAgreeingTryerLetsItThrough) {
  struct Case {
    Tryer tryer;
    bool result;
  };
  const Case cases[] = {{Tryer::None, false}, {Tryer::Refuses, false}, {Tryer::Agrees, true}};
  for (const Case& c : cases) {
    Attempt<int> attempt;
    std::vector<int> asked;
    if (c.tryer != Tryer::None) {
      attempt.SetTryer([&asked, answer = c.tryer == Tryer::Agrees](int v) {
        asked.push_back(v);
        return answer;
      });
    }
    std::vector<int> heard;
    attempt.AddListener([&](int v) { heard.push_back(v); });

    EXPECT_EQ(attempt.Try(4), c.result) << static_cast<int>(c.tryer);
    EXPECT_EQ(heard, c.result ? std::vector<int>{4} : std::vector<int>{}) << static_cast<int>(c.tryer);
    // The tryer is asked exactly once per attempt and gets the same argument the listeners would
    // get.
    EXPECT_EQ(asked, c.tryer == Tryer::None ? std::vector<int>{} : std::vector<int>{4});
  }
}

TEST(Attempt, TwoArgumentsReachTheTryerAndTheListeners) {
  Attempt<int, std::string> attempt;
  std::vector<std::pair<int, std::string>> seen;
  attempt.SetTryer([&](int n, const std::string& s) {
    seen.emplace_back(n, "tryer " + s);
    return true;
  });
  // This listener takes the string by value while the tryer takes it by reference; both forms must
  // fit the same signature.
  attempt.AddListener([&](int n, std::string s) { seen.emplace_back(n, "listener " + s); });

  EXPECT_TRUE(attempt.Try(3, "Stone"));

  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{3, "tryer Stone"}, {3, "listener Stone"}}));
}

TEST(Attempt, SetTryerReplacesTheOldOne) {
  Attempt<> attempt;
  attempt.SetTryer([] { return false; });
  attempt.SetTryer([] { return true; });
  EXPECT_TRUE(attempt.Try());
  attempt.SetTryer([] { return false; });
  EXPECT_FALSE(attempt.Try());
}

// The first Try still returns the old tryer's answer, although that tryer has been replaced by
// then; the replacement answers from the second Try on. The running tryer must therefore be kept
// alive until it returns.
TEST(Attempt, TryerMayReplaceItselfWhileRunning) {
  Attempt<int> attempt;
  std::string text(64, 'z');
  attempt.SetTryer([&attempt, text](int) {
    attempt.SetTryer([](int) { return false; });
    return text.size() == 64;  // still reads its own state after being replaced
  });
  EXPECT_TRUE(attempt.Try(1));
  EXPECT_FALSE(attempt.Try(1));
}

// ---------------------------------------------------------------------------------------
// Message and the list rules

struct Recorder {
  std::vector<std::string> calls;
  void A() { calls.push_back("A"); }
  void B() { calls.push_back("B"); }
  // A new callback is built on each call, yet it equals earlier ones because the object and the
  // method are the same. Tests can therefore remove a listener with r.OnA() without having kept
  // the one they added.
  Callback<void()> OnA() { return Callback<void()>::Bind<&Recorder::A>(this); }
  Callback<void()> OnB() { return Callback<void()>::Bind<&Recorder::B>(this); }
};

// There is nothing to compare; the test passes if sending to an empty list returns normally.
TEST(Message, SendWithoutListenersDoesNothing) {
  Message<> message;
  message.Send();
  Message<int> typed;
  typed.Send(1);
}

TEST(Message, ListenersHearEverySendInTheOrderTheyWereAdded) {
  Message<std::string> message;
  std::vector<std::string> heard;
  message.AddListener([&](const std::string& s) { heard.push_back("first " + s); });
  message.AddListener([&](const std::string& s) { heard.push_back("second " + s); });

  message.Send("wolf");
  message.Send("bear");

  EXPECT_EQ(heard, (std::vector<std::string>{"first wolf", "second wolf", "first bear", "second bear"}));
}

// The first send runs A twice. One removal takes away one of the two entries, so the second send
// adds a third call.
TEST(Message, DuplicateListenerRunsOncePerAdditionUntilRemoved) {
  Recorder r;
  Message<> message;
  message.AddListener(r.OnA());
  message.AddListener(r.OnA());

  message.Send();
  message.RemoveListener(r.OnA());
  message.Send();

  EXPECT_EQ(r.calls, (std::vector<std::string>{"A", "A", "A"}));
}

// From A, B, A the last A goes, leaving A, B. Removing the first one instead would leave B, A.
TEST(Message, RemovalTakesTheMostRecentOccurrence) {
  Recorder r;
  Message<> message;
  message.AddListener(r.OnA());
  message.AddListener(r.OnB());
  message.AddListener(r.OnA());

  message.RemoveListener(r.OnA());
  message.Send();

  EXPECT_EQ(r.calls, (std::vector<std::string>{"A", "B"}));
}

TEST(Message, RemovingAnAbsentListenerDoesNothing) {
  Recorder r;
  Message<> message;
  message.AddListener(r.OnA());
  message.RemoveListener(r.OnB());
  // A callback made on the spot from a lambda matches no stored entry, so this removal has no
  // effect.
  message.RemoveListener([] {});
  message.Send();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"A"}));
}

TEST(Message, LambdaListenerIsRemovedThroughItsCallback) {
  int calls = 0;
  Message<> message;
  const Message<>::Listener listener([&] { ++calls; });
  message.AddListener(listener);
  message.RemoveListener(listener);
  message.Send();
  EXPECT_EQ(calls, 0);
}

TEST(Message, ListenerAddedDuringSendRunsFromTheNextSend) {
  Recorder r;
  Message<> message;
  bool added = false;
  message.AddListener([&] {
    // The flag limits the test to one addition; otherwise the second send would add B again.
    if (!added) message.AddListener(r.OnB());
    added = true;
    r.calls.push_back("adder");
  });

  message.Send();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"adder"}));
  message.Send();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"adder", "adder", "B"}));
}

// A send runs the listeners that were present when it began, so B runs once even though it has
// just been removed. In the second send only the remover is left, and its repeated removal finds
// nothing.
TEST(Message, ListenerRemovedDuringSendStillRunsInThatSend) {
  Recorder r;
  Message<> message;
  message.AddListener([&] { message.RemoveListener(r.OnB()); });
  message.AddListener(r.OnB());

  message.Send();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"B"}));
  message.Send();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"B"}));
}

TEST(Message, SendThatDestroysTheMessageFinishesTheListenersItBeganWith) {
  auto message = std::make_unique<Message<>>();
  int later = 0;
  // The first listener destroys the message in the middle of its own send. The second must still
  // run, so Send cannot depend on the message object for the rest of its loop.
  message->AddListener([&] { message.reset(); });
  message->AddListener([&] { ++later; });

  message->Send();

  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(later, 1);
}

// The outer listener adds "late" and then sends again. The nested send starts from the current
// list and runs it, while the outer send continues with the list it began with. That gives one
// entry, not none or two.
TEST(Message, NestedSendSeesChangesMadeBeforeIt) {
  Recorder r;
  Message<int> message;
  message.AddListener([&](int depth) {
    // Ends the recursion: the nested send passes 1, so this listener neither adds nor sends again.
    if (depth > 0) return;
    message.AddListener([&](int) { r.calls.push_back("late"); });
    message.Send(1);
  });

  message.Send(0);

  EXPECT_EQ(r.calls, (std::vector<std::string>{"late"}));
}

}  // namespace
}  // namespace Emberwild
