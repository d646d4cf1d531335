/*
 * Checks how a tip window and its label follow calls to showtips and closetips. Most calls go
 * through the handler table by name, with their arguments as strings, so the registration is
 * tested along with the behaviour. Showing sets the text and activates the window; closing clears
 * the text and deactivates it, whatever state the window was in before.
 */
#include "framework/tipsys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

class TipsysTest : public ::testing::Test {
 public:
  // Does the wiring that a scene would otherwise supply; the label sits under the window.
  TipsysTest() {
    label.GetTransform().SetParent(&window.GetTransform());
    tips->Tipwindow = &window;
    tips->tipText = text;
  }

  /// Calls a handler by name, as a button or the driver does.
  void Press(const char* handler, std::vector<std::string> args = {}) {
    // A failed ASSERT here leaves only Press, not the calling test, which then goes on to its own
    // checks.
    const hearth::HandlerInfo* info = Tipsys::StaticType().FindHandler(handler);
    ASSERT_NE(info, nullptr) << handler;
    std::string error;
    ASSERT_TRUE(info->invoke(tips, args, error)) << error;
  }

  // The members below are created through the world, and text through label, so this order of
  // declaration must be kept.
  hearth::World world;
  hearth::GameObject& window = world.CreateGameObject("Tip Window");
  hearth::GameObject& label = world.CreateGameObject("Label");
  hearth::Text* text = label.AddComponent<hearth::Text>();
  Tipsys* tips = world.CreateGameObject("Tips").AddComponent<Tipsys>();
};

TEST_F(TipsysTest, EachSequenceLeavesTheWindowAsTheLastCallSays) {
  struct Case {
    const char* name;
    bool startsShown;
    std::function<void(TipsysTest&)> calls;
    bool shown;
    const char* text;
  };
  const Case cases[] = {
      {"two tips in one frame show the second", false,
       [](TipsysTest& t) {
         t.Press("showtips", {"Task 1 completed"});
         t.Press("showtips", {"You have to put Building Plan in your hand"});
       },
       true, "You have to put Building Plan in your hand"},
      {"a tip on a shown window replaces the text", true, [](TipsysTest& t) { t.Press("showtips", {"Picked up"}); },
       true, "Picked up"},
      {"closing a hidden window keeps it hidden and clears the text", false,
       [](TipsysTest& t) { t.Press("closetips"); }, false, ""},
      {"closing a shown window hides it", true, [](TipsysTest& t) { t.Press("closetips"); }, false, ""},
      {"an empty tip shows an empty window", false, [](TipsysTest& t) { t.Press("showtips", {""}); }, true, ""},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so window and text are set afresh; "old tip" shows whether a
    // call really replaced or cleared the text.
    window.SetActive(c.startsShown);
    text->m_Text = "old tip";

    c.calls(*this);

    EXPECT_EQ(window.ActiveSelf(), c.shown) << c.name;
    EXPECT_EQ(text->m_Text, c.text) << c.name;
  }
}

// The first frame must leave the hidden window and the scene's own text alone, and still the
// component can be found through Instance().
TEST_F(TipsysTest, NothingIsDoneOnTheFirstFrame) {
  window.SetActive(false);
  text->m_Text = "from the scene";

  world.Step(1.0 / 60);

  EXPECT_FALSE(window.ActiveSelf());
  EXPECT_EQ(text->m_Text, "from the scene");
  EXPECT_EQ(Tipsys::Instance(), tips);
}

// A missing label stops the whole call, so the window is not shown without its text. Two calls
// give a single warning.
TEST_F(TipsysTest, WithoutItsLabelItWarnsOnceAndTouchesNothing) {
  hearth::LogCapture capture;
  tips->tipText = nullptr;
  window.SetActive(false);

  tips->showtips("one");
  tips->showtips("two");

  EXPECT_FALSE(window.ActiveSelf());
  EXPECT_EQ(capture.Count(hearth::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace Emberwild
