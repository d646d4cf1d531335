/*
 * Checks the callback type and the callback list built on it. Callbacks are bound to methods, free
 * functions and lambdas, then compared, called and copied. The list tests rely on that equality,
 * because removal finds an entry by comparing callbacks. Small helper types with distinct return
 * values show which function a call reached.
 */
#include "framework/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Emberwild {
namespace {

struct Base {
  virtual ~Base() = default;
  virtual int Answer() { return 1; }
  int Fixed() { return 10; }
};

struct Derived : Base {
  int Answer() override { return 2; }
  int Other() { return 20; }
};

struct Left {
  virtual ~Left() = default;
  int padding = 0;
};

// Derived from two bases, so that a pointer to the second one differs from the object's address.
struct Mixed : Left, Base {};

int Seven() { return 7; }
int Eight() { return 8; }

using IntCallback = Callback<int()>;

struct IdentityCase {
  const char* name;
  IntCallback a;
  IntCallback b;
  bool equal;
};

// Methods and free functions compare by what they point at, while a functor compares by the one
// stored instance: copying the callback keeps it equal, but wrapping the same lambda again does
// not.
TEST(Callback, EqualExactlyWhenTargetAndFunctionAreEqual) {
  Derived x;
  Derived y;
  Mixed mixed;
  const auto lambda = [] { return 3; };
  const IntCallback fromLambda(lambda);
  const IntCallback copyOfLambda = fromLambda;

  const std::vector<IdentityCase> cases = {
      {"same object and method", IntCallback::Bind<&Derived::Other>(&x), IntCallback::Bind<&Derived::Other>(&x), true},
      {"compile-time and run-time binding", IntCallback::Bind<&Derived::Other>(&x),
       IntCallback::Bind(&x, &Derived::Other), true},
      {"other object", IntCallback::Bind<&Derived::Other>(&x), IntCallback::Bind<&Derived::Other>(&y), false},
      {"other method", IntCallback::Bind<&Base::Fixed>(&x), IntCallback::Bind<&Derived::Other>(&x), false},
      {"base method through derived and base pointers", IntCallback::Bind<&Base::Fixed>(&mixed),
       IntCallback::Bind<&Base::Fixed>(static_cast<Base*>(&mixed)), true},
      {"same free function", IntCallback(&Seven), IntCallback::Bind<&Seven>(), true},
      {"other free function", IntCallback(&Seven), IntCallback(&Eight), false},
      {"copies of one functor callback", fromLambda, copyOfLambda, true},
      {"two callbacks made from one lambda", fromLambda, IntCallback(lambda), false},
      {"empty callbacks", IntCallback(), IntCallback(nullptr), true},
      {"empty and bound", IntCallback(), IntCallback(&Seven), false},
  };
  for (const IdentityCase& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    // Equality is checked in both directions, so a comparison that depends on which side is empty
    // or bound would show up.
    EXPECT_EQ(c.b == c.a, c.equal) << c.name;
  }
}

TEST(Callback, CallsReachTheirTargets) {
  Derived derived;
  Mixed mixed;
  Base* asBase = &derived;

  EXPECT_EQ(IntCallback::Bind<&Base::Answer>(asBase)(), 2) << "virtual call dispatches";
  EXPECT_EQ(IntCallback::Bind(asBase, &Base::Answer)(), 2);
  // Base is the second base of Mixed, so the pointer must be shifted to the Base part before the
  // call.
  EXPECT_EQ(IntCallback::Bind<&Base::Fixed>(&mixed)(), 10) << "object adjusted to the declaring base";
  EXPECT_EQ(IntCallback::Bind(&mixed, &Base::Fixed)(), 10);
  EXPECT_EQ(IntCallback(&Seven)(), 7);
  EXPECT_EQ(IntCallback([] { return 5; })(), 5);
}

TEST(Callback, CopiesOfAFunctorShareItsState) {
  int calls = 0;
  // The counter lives inside the functor. With shared state the two calls set calls to 1 and then
  // 2; if the copy had its own counter, both would set it to 1.
  const Callback<void()> counter([&calls, seen = 0]() mutable { calls = ++seen; });
  const Callback<void()> copy = counter;

  counter();
  copy();

  EXPECT_EQ(calls, 2);
}

TEST(Callback, NullTargetsGiveEmptyCallbacks) {
  Derived* none = nullptr;
  // A typed null pointer is used here, so the function-pointer constructor is tested rather than
  // the one that takes nullptr.
  int (*noFunction)() = nullptr;

  EXPECT_FALSE(IntCallback());
  EXPECT_FALSE(IntCallback(noFunction));
  EXPECT_FALSE(IntCallback::Bind<&Derived::Other>(none));
  EXPECT_FALSE(IntCallback::Bind(none, &Derived::Other));
  EXPECT_TRUE(IntCallback(&Seven));
}

TEST(CallbackList, EmptyCallbacksAreNotAdded) {
  CallbackList<void()> list;
  list.Add(nullptr);
  list.Add(Callback<void()>());
  EXPECT_TRUE(list.Empty());
}

TEST(CallbackList, EachListenerGetsTheWholeArgumentEvenIfAnEarlierOneTakesItByValue) {
  // Longer than any small-string buffer, so a moved-from string would read empty.
  const std::string text(64, 'x');
  std::vector<std::string> received;
  CallbackList<void(std::string)> list;
  // Both listeners take the string by value and move it away, so handing the sender's own argument
  // to the first would leave nothing for the second.
  list.Add([&](std::string s) { received.push_back(std::move(s)); });
  list.Add([&](std::string s) { received.push_back(std::move(s)); });

  list.Send(std::string(text));

  EXPECT_EQ(received, (std::vector<std::string>{text, text}));
}

TEST(CallbackList, AllAgreeStopsAskingAtTheFirstRefusal) {
  std::vector<int> asked;
  CallbackList<bool(int)> tryers;
  // The factors 1, 2 and 3 identify who was asked: for 5, the record 5, 10 shows that the third
  // was never reached.
  tryers.Add([&](int v) {
    asked.push_back(v * 1);
    return true;
  });
  tryers.Add([&](int v) {
    asked.push_back(v * 2);
    return false;
  });
  tryers.Add([&](int v) {
    asked.push_back(v * 3);
    return true;
  });

  EXPECT_FALSE(tryers.AllAgree(5));
  EXPECT_EQ(asked, (std::vector<int>{5, 10}));
  // A list with nobody to refuse agrees.
  EXPECT_TRUE(CallbackList<bool(int)>().AllAgree(5));
}

// The original goes from one entry to two and then to none, while the copy keeps its single entry.
// The one counted call therefore comes from the copy.
TEST(CallbackList, ACopySharesNothingThatTheOriginalChangesLater) {
  int calls = 0;
  const Callback<void()> count([&] { ++calls; });
  CallbackList<void()> original;
  original.Add(count);
  const CallbackList<void()> copy = original;

  original.Add(count);
  original.Remove(count);
  original.Remove(count);

  copy.Send();
  original.Send();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(original.Count(), 0);
}

}  // namespace
}  // namespace Emberwild
