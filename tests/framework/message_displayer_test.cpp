/*
 * Checks a list of on-screen messages that wait, fade and then disappear. Pushing a message clones
 * an inactive template line into a container, and the displayer moves the clones along as the
 * world steps. The tests read the result through Lines() and through the object tree, where the
 * template counts as a child too. The timings assume a delay of 3 s and a fade of 0.3 alpha per
 * second, so a fully opaque line lives for about 6.3 s.
 */
#include "framework/message_displayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

constexpr double kFrame = 1.0 / 60;
// One frame of fading, the most the stepped clock can be off by.
constexpr float kTolerance = 0.3f * kFrame + 1e-4f;

class MessageDisplayerTest : public ::testing::Test {
 protected:
  // Builds the template the displayer expects: a line with a CanvasGroup for its alpha and a child
  // label with the text. It is left inactive, which is how tests tell it from the lines pushed
  // later.
  MessageDisplayerTest() {
    line.GetTransform().SetParent(&list.GetTransform());
    line.AddComponent<hearth::CanvasGroup>();
    hearth::GameObject& label = world.CreateGameObject("Label");
    label.GetTransform().SetParent(&line.GetTransform());
    label.AddComponent<hearth::Text>();
    line.SetActive(false);
    displayer->m_MessageTemplate = &line;
  }

  void Run(double seconds) {
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) world.Step(kFrame);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const MessageLine& shown : displayer->Lines()) texts.push_back(shown.text);
    return texts;
  }

  // Members are initialised in the order they are declared: the world must come before the objects
  // it creates, and list before the component added to it.
  hearth::World world;
  hearth::GameObject& list = world.CreateGameObject("Messages");
  hearth::GameObject& line = world.CreateGameObject("Line");
  MessageDisplayer* displayer = list.AddComponent<MessageDisplayer>();
};

TEST_F(MessageDisplayerTest, ALineStaysForTheDelayThenFadesAtTheSpeedAndIsDestroyedAtZero) {
  displayer->PushMessage("Hello", hearth::Color::White());
  // One child is the template, the other the new line.
  ASSERT_EQ(list.GetTransform().ChildCount(), 2);

  Run(2.9);
  ASSERT_EQ(displayer->Lines().size(), 1u);
  EXPECT_EQ(displayer->Lines()[0].alpha, 1);

  Run(1.1);  // 1 s into the fade
  ASSERT_EQ(displayer->Lines().size(), 1u);
  EXPECT_NEAR(displayer->Lines()[0].alpha, 0.7f, kTolerance);

  Run(2.2);  // 3.2 s into the fade: 0.04 left
  ASSERT_EQ(displayer->Lines().size(), 1u);
  EXPECT_NEAR(displayer->Lines()[0].alpha, 0.04f, kTolerance);

  // This brings the fade to 3.4 s. Alpha reaches zero after 1 / 0.3, about 3.33 s, so the line is
  // gone by now.
  Run(0.2);
  EXPECT_TRUE(displayer->Lines().empty());
  EXPECT_EQ(list.GetTransform().ChildCount(), 1) << "only the template is left";
  EXPECT_FALSE(line.ActiveSelf()) << "the template stays inactive";
}

// The pushed alpha goes to the line as a whole, and the text colour itself stays opaque. Only a
// colour with all four parts at zero selects the base colour; black with some alpha, or white with
// none, is taken as given.
TEST_F(MessageDisplayerTest, TheColourGivesTheTextItsRgbAndTheLineItsAlpha) {
  displayer->m_BaseColor = hearth::Color(0.2f, 0.4f, 0.6f, 0.8f);
  struct Case {
    const char* name;
    hearth::Color pushed;
    hearth::Color text;
    float alpha;
  };
  const Case cases[] = {
      {"transparent black means the base colour", hearth::Color(0, 0, 0, 0), hearth::Color(0.2f, 0.4f, 0.6f, 1), 0.8f},
      {"half-transparent red", hearth::Color(1, 0, 0, 0.5f), hearth::Color(1, 0, 0, 1), 0.5f},
      {"opaque black is black", hearth::Color(0, 0, 0, 1), hearth::Color(0, 0, 0, 1), 1},
      {"half-transparent black is black", hearth::Color(0, 0, 0, 0.5f), hearth::Color(0, 0, 0, 1), 0.5f},
      {"transparent white is invisible white", hearth::Color(1, 1, 1, 0), hearth::Color(1, 1, 1, 1), 0},
  };
  for (const Case& c : cases) displayer->PushMessage(c.name, c.pushed);

  const std::vector<MessageLine> lines = displayer->Lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  // No frame has run since the pushes, so the alphas can be compared exactly.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, cases[i].name);
    EXPECT_EQ(lines[i].color, cases[i].text) << cases[i].name;
    EXPECT_EQ(lines[i].alpha, cases[i].alpha) << cases[i].name;
  }
}

TEST_F(MessageDisplayerTest, AnInvisibleLineIsDestroyedWhenItsDelayEnds) {
  displayer->PushMessage("unseen", hearth::Color(1, 1, 1, 0));

  Run(2.9);
  EXPECT_EQ(displayer->Lines().size(), 1u);
  Run(0.2);
  EXPECT_TRUE(displayer->Lines().empty());
}

TEST_F(MessageDisplayerTest, LinesAreAddedLastAndLeaveInTheOrderTheyCame) {
  displayer->PushMessage("first");
  Run(1);
  displayer->PushMessage("second", hearth::Color::Clear(), 48);
  displayer->PushMessage("third");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second", "third"}));
  const hearth::Transform& container = list.GetTransform();
  ASSERT_EQ(container.ChildCount(), 4);
  // Child 0 is the template and child 1 the first message, so the second message is child 2.
  EXPECT_EQ(container.GetChild(2)->GetComponentInChildren<hearth::Text>()->m_Text, "second");
  EXPECT_EQ(displayer->Lines()[1].lineHeight, 48);
  // The height is the row's: the label keeps its own line spacing.
  EXPECT_EQ(container.GetChild(2)->GetComponentInChildren<hearth::Text>()->m_LineHeight, 1);

  Run(5.5);  // first: 6.5 s old, gone; the others: 5.5 s old, fading
  EXPECT_EQ(Texts(), (std::vector<std::string>{"second", "third"}));
}

TEST_F(MessageDisplayerTest, LinesGoUnderTheContainerWhenOneIsSet) {
  hearth::GameObject& panel = world.CreateGameObject("Panel");
  displayer->m_Container = &panel.GetTransform();

  displayer->PushMessage("here");

  ASSERT_EQ(panel.GetTransform().ChildCount(), 1);
  EXPECT_TRUE(panel.GetTransform().GetChild(0)->GetGameObject().ActiveSelf());
  // Only the template is left under the displayer's own object; the new line went to the panel
  // alone.
  EXPECT_EQ(list.GetTransform().ChildCount(), 1);
}

// On a widget list, lines take rows from the bottom up, newest lowest; a taller line height takes
// a taller row (no height, or one that is no number, the template's), and lines past the list's
// top are hidden until older ones leave.
TEST_F(MessageDisplayerTest, OnAWidgetListLinesStackFromTheBottomInsteadOfOverprinting) {
  hearth::GameObject& canvasObject = world.CreateGameObject("Canvas");
  canvasObject.AddComponent<hearth::Canvas>()->SetReferenceResolution({0, 0});
  list.GetTransform().SetParent(&canvasObject.GetTransform(), false);
  auto* listRect = list.AddComponent<hearth::RectTransform>();
  // With anchors and pivot at the lower left, the position set below is the list's bottom left
  // corner. The list then covers 100 to 200 vertically.
  listRect->SetAnchorMin({0, 0});
  listRect->SetAnchorMax({0, 0});
  listRect->SetPivot({0, 0});
  listRect->SetAnchoredPosition({20, 100});
  listRect->SetSizeDelta({300, 100});
  line.AddComponent<hearth::RectTransform>()->SetSizeDelta({300, 30});

  displayer->PushMessage("thirsty", hearth::Color::Clear(), 30);
  displayer->PushMessage("hungry", hearth::Color::Clear(), 45);
  displayer->PushMessage("cold", hearth::Color::Clear(), std::nanf(""));  // the template's 30
  displayer->PushMessage("tired");
  // Worked from the bottom at 100: "tired" takes 100 to 130 and "cold" 130 to 160. "hungry" would
  // reach 205, past the top at 200, so it is hidden although it starts inside the list. "thirsty"
  // sits above it at 205.
  struct Row {
    const char* text;
    float bottom, height;
    bool shown;
  } rows[] = {
      {"tired", 100, 30, true}, {"cold", 130, 30, true}, {"hungry", 160, 45, false}, {"thirsty", 205, 30, false}};
  for (const Row& row : rows) {
    hearth::GameObject* found = nullptr;
    // Inactive children are skipped because the template is under the same parent and has a label
    // too.
    for (hearth::Transform* child : list.GetTransform().Children())
      if (child->GetGameObject().ActiveSelf() && child->GetComponentInChildren<hearth::Text>()->m_Text == row.text)
        found = &child->GetGameObject();
    ASSERT_NE(found, nullptr) << row.text;
    const hearth::Rect rect = found->GetComponent<hearth::RectTransform>()->ScreenRect();
    EXPECT_NEAR(rect.x, 20, 1e-3) << row.text;
    EXPECT_NEAR(rect.width, 300, 1e-3) << row.text;
    EXPECT_NEAR(rect.y, row.bottom, 1e-3) << row.text;
    EXPECT_NEAR(rect.height, row.height, 1e-3) << row.text;
    // A hidden line keeps its active object and its place in the stack; only its text component is
    // switched off.
    EXPECT_EQ(found->GetComponentInChildren<hearth::Text>()->IsEnabled(), row.shown) << row.text;
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{"thirsty", "hungry", "cold", "tired"}));

  // The first three fade out together; the newest then stands alone at the bottom.
  Run(1);
  displayer->PushMessage("rested");
  // The first four are now 6.5 s old and gone. "rested" is 5.5 s old, still fading, and has moved
  // down to the bottom row.
  Run(5.5);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"rested"}));
  for (hearth::Transform* child : list.GetTransform().Children()) {
    if (!child->GetGameObject().ActiveSelf() || child->GetComponentInChildren<hearth::Text>()->m_Text != "rested")
      continue;
    EXPECT_NEAR(child->GetComponent<hearth::RectTransform>()->ScreenRect().y, 100, 1e-3);
    EXPECT_TRUE(child->GetComponentInChildren<hearth::Text>()->IsEnabled());
  }
}

// Two pushes give a single warning, so a missing template does not fill the log.
TEST_F(MessageDisplayerTest, WithoutATemplateItWarnsOnceAndShowsNothing) {
  hearth::LogCapture capture;
  displayer->m_MessageTemplate = nullptr;

  displayer->PushMessage("one");
  displayer->PushMessage("two");

  EXPECT_TRUE(displayer->Lines().empty());
  EXPECT_EQ(capture.Count(hearth::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace Emberwild
