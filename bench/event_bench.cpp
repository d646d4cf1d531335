// The event primitives with a realistic number of listeners: what one notification costs.

#include <benchmark/benchmark.h>

#include <array>

#include "framework/event_primitives.h"

namespace {

using Emberwild::Activity;
using Emberwild::Callback;
using Emberwild::Message;
using Emberwild::Value;

constexpr int kListeners = 8;

// The handlers do next to nothing, so the time measured is mostly dispatch. The objects are global
// and keep their totals from one benchmark to the next, so a total is not the count of a single
// run.
struct Listener {
  int heard = 0;
  float sum = 0;
  void On_Ping() { ++heard; }
  void On_Amount(float amount) { sum += amount; }
  void OnChanged_Health() { ++heard; }
  bool TryStart_Run() {
    ++heard;
    return true;
  }
  void OnStart_Run() { ++heard; }
};

// Separate objects, as listeners on a hub are.
std::array<Listener, kListeners> g_Listeners;

// The member is a template argument of Bind, so the call target is fixed at compile time and only
// the object pointer is supplied at run time.
void BM_Message_BoundMembers(benchmark::State& state) {
  Message<> message;
  for (Listener& listener : g_Listeners) message.AddListener(Callback<void()>::Bind<&Listener::On_Ping>(&listener));
  for (auto _ : state) message.Send();
  // Using a total after the loop keeps the compiler from discarding the increments as dead work.
  benchmark::DoNotOptimize(g_Listeners[0].heard);
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_Message_BoundMembers);

// Here the member pointer is an ordinary argument, a run-time value; the rest matches the
// compile-time binding, so the two times compare directly.
void BM_Message_RuntimeBoundMembers(benchmark::State& state) {
  Message<> message;
  for (Listener& listener : g_Listeners) message.AddListener(Callback<void()>::Bind(&listener, &Listener::On_Ping));
  for (auto _ : state) message.Send();
  benchmark::DoNotOptimize(g_Listeners[0].heard);
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_Message_RuntimeBoundMembers);

void BM_Message_Lambdas(benchmark::State& state) {
  Message<> message;
  for (Listener& listener : g_Listeners) message.AddListener([&listener] { ++listener.heard; });
  for (auto _ : state) message.Send();
  benchmark::DoNotOptimize(g_Listeners[0].heard);
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_Message_Lambdas);

void BM_MessageFloat_BoundMembers(benchmark::State& state) {
  Message<float> message;
  for (Listener& listener : g_Listeners)
    message.AddListener(Callback<void(float)>::Bind<&Listener::On_Amount>(&listener));
  float amount = 0.5f;
  for (auto _ : state) {
    message.Send(amount);
    // Makes the compiler treat amount as possibly changed, so 0.5 can't be folded into the next
    // Send as a constant.
    benchmark::DoNotOptimize(amount);
  }
  benchmark::DoNotOptimize(g_Listeners[0].sum);
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_MessageFloat_BoundMembers);

// Alternates between two values, so every set is a change that notifies.
void BM_ValueFloat_SetChanged(benchmark::State& state) {
  Value<float> health(100.0f);
  for (Listener& listener : g_Listeners)
    health.AddChangeListener(Callback<void()>::Bind<&Listener::OnChanged_Health>(&listener));
  float next = 99.0f;
  for (auto _ : state) {
    health.Set(next);
    // Swaps 99 and 100: 199 - 99 = 100, then 199 - 100 = 99. The first Set puts 99 over the
    // initial 100, so it is a change too.
    next = 199.0f - next;
  }
  benchmark::DoNotOptimize(g_Listeners[0].heard);
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_ValueFloat_SetChanged);

// Setting the value it already has: the comparison only.
void BM_ValueFloat_SetUnchanged(benchmark::State& state) {
  Value<float> health(100.0f);
  for (Listener& listener : g_Listeners)
    health.AddChangeListener(Callback<void()>::Bind<&Listener::OnChanged_Health>(&listener));
  float same = 100.0f;
  for (auto _ : state) {
    // Hides that same equals the stored 100, so the comparison can't be settled at compile time.
    benchmark::DoNotOptimize(same);
    health.Set(same);
  }
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_ValueFloat_SetUnchanged);

// A start that every tryer allows, heard by the start listeners, then a forced stop.
void BM_Activity_TryStartForceStop(benchmark::State& state) {
  Activity run;
  for (Listener& listener : g_Listeners) {
    // Each listener is added twice, to allow the start and to hear it, so a granted start makes 16
    // calls and raises each heard by two.
    run.AddStartTryer(Callback<bool()>::Bind<&Listener::TryStart_Run>(&listener));
    run.AddStartListener(Callback<void()>::Bind<&Listener::OnStart_Run>(&listener));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(run.TryStart());
    // Stops the activity so that the next pass measures a real start again.
    run.ForceStop();
  }
  if (run.Active()) state.SkipWithError("still running");
  state.counters["tryers"] = kListeners;
  state.counters["listeners"] = kListeners;
}
BENCHMARK(BM_Activity_TryStartForceStop);

// The last tryer refuses: every tryer is asked, nothing starts.
void BM_Activity_TryStartRefused(benchmark::State& state) {
  Activity run;
  for (Listener& listener : g_Listeners) run.AddStartTryer(Callback<bool()>::Bind<&Listener::TryStart_Run>(&listener));
  // Added after the eight that allow, since a refusal placed earlier could end the asking before
  // the rest are reached.
  run.AddStartTryer([] { return false; });
  for (auto _ : state) benchmark::DoNotOptimize(run.TryStart());
  if (run.Active()) state.SkipWithError("started");
  state.counters["tryers"] = kListeners + 1;
}
BENCHMARK(BM_Activity_TryStartRefused);

}  // namespace

BENCHMARK_MAIN();
