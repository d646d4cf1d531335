/*
 * Checks the panel that asks what to do about a damaged save, from its text and buttons to the
 * pixels it draws. Each test builds a world and a panel over it, gives it a click, Enter or
 * Escape, and reads the answer from Choice(), which stays Undecided until then. The last two
 * constructor arguments say whether a last good copy can be offered and whether the text is
 * English. The screen size is shared by the whole process, so each test sets it before making its
 * world. The drawing test needs an OpenGL context and is skipped where none can be made.
 */
#include "app/damaged_save_panel.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hearth/gl/image.h"
#include "hearth/gl/ui_renderer.h"
#include "hearth/screen.h"
#include "hearth/sdl/gl_context.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"

namespace {

using app::DamagedSaveChoice;
using app::DamagedSavePanel;

struct Screen {
  Screen() { hearth::Screen::SetSize(1280, 720); }
};

// A button without a text child gives an empty string, so a lost label shows up as a failed
// comparison instead of a null dereference.
std::string LabelOf(hearth::GameObject* button) {
  const auto* label = button->GetComponentInChildren<hearth::Text>();
  return label != nullptr ? label->m_Text : "";
}

TEST(DamagedSavePanel, ClickingAChoiceIsThePlayersWord) {
  struct Case {
    bool clickContinue;
    DamagedSaveChoice chosen;
  };
  for (const Case c : {Case{true, DamagedSaveChoice::ContinueFromLastGood}, Case{false, DamagedSaveChoice::Quit}}) {
    Screen screen;
    hearth::World world;
    DamagedSavePanel panel(world, "rows out of order", true, true);
    // One frame passes before the click, and it must not decide anything by itself.
    world.Step(1.0 / 60);
    EXPECT_EQ(panel.Choice(), DamagedSaveChoice::Undecided);
    std::string error;
    // Both buttons can be dereferenced because this panel was told that a last good copy exists;
    // without one ContinueButton() is null.
    ASSERT_TRUE(hearth::ClickWidget(c.clickContinue ? *panel.ContinueButton() : *panel.QuitButton(), error)) << error;
    EXPECT_EQ(panel.Choice(), c.chosen);
  }
}

TEST(DamagedSavePanel, WithoutALastGoodCopyOnlyQuitIsOfferedAndEnterDoesNothing) {
  Screen screen;
  hearth::World world;
  DamagedSavePanel panel(world, "rows out of order", false, true);
  EXPECT_EQ(panel.ContinueButton(), nullptr);
  ASSERT_NE(panel.QuitButton(), nullptr);
  // With nothing to continue from, Enter must not fall back to quitting: the choice stays open
  // until Escape or the Quit button settles it.
  panel.OnEnter();
  EXPECT_EQ(panel.Choice(), DamagedSaveChoice::Undecided);
  panel.OnEscape();
  EXPECT_EQ(panel.Choice(), DamagedSaveChoice::Quit);
}

TEST(DamagedSavePanel, ShowsWhatIsWrongInThePlayersLanguage) {
  struct Case {
    bool english;
    const char* continueLabel;
    const char* quitLabel;
  };
  for (const Case c : {Case{true, "Continue from the last good copy", "Quit"}, Case{false, "从完好副本继续", "退出"}}) {
    Screen screen;
    hearth::World world;
    DamagedSavePanel panel(world, "the file is 8191 bytes", true, c.english);
    // Only the reason is searched for, since the message may put other words around it in either
    // language.
    EXPECT_NE(panel.Message()->m_Text.find("the file is 8191 bytes"), std::string::npos);
    EXPECT_EQ(LabelOf(panel.ContinueButton()), c.continueLabel);
    EXPECT_EQ(LabelOf(panel.QuitButton()), c.quitLabel);
    panel.OnEnter();
    EXPECT_EQ(panel.Choice(), DamagedSaveChoice::ContinueFromLastGood);
  }
}

TEST(DamagedSavePanel, TheWindowDrawsThePanelWithBothChoices) {
  constexpr int kWidth = 640, kHeight = 360;
  std::string error;
  auto context = hearth::sdl::HiddenGlContext::Create(kWidth, kHeight, true, &error);
  // The context comes first because the renderer's setup needs a current one. If either fails, the
  // test is skipped, not failed, so machines without a usable display driver still pass.
  if (!context || !hearth::gl::UiRenderer::Init(&error)) GTEST_SKIP() << "no OpenGL 3.3 context: " << error;
  // The layout size equals the framebuffer size, so a widget's screen position can be used
  // directly as a pixel position.
  hearth::Screen::SetSize(kWidth, kHeight);
  {
    // The inner block destroys the panel and its world before UiRenderer::Shutdown() runs below.
    hearth::World world;
    DamagedSavePanel panel(world, "cannot open preferences prefs.sqlite3: damaged database", true, true);
    world.Step(1.0 / 60);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    hearth::gl::UiRenderer::Render(world, kWidth, kHeight, 1);
    const hearth::gl::Image picture = hearth::gl::ReadFramebuffer(kWidth, kHeight);
    // Setting this variable to a file path keeps the drawn picture as a PNG for a person to look
    // at; the checks do not depend on it.
    if (const char* keep = std::getenv("EMBERWILD_KEEP_PICTURE")) hearth::gl::WritePng(picture, keep, error);
    // The picture's rows run from the top; the widgets are placed from the bottom.
    auto red = [&](hearth::Vector2 at) {
      // For the point (4, 4) the row is 360 - 1 - 4 = 355, and the byte index is (355 * 640 + 4) *
      // 4 = 908816. Each pixel takes four bytes with red first, so no further offset is added.
      const auto row = static_cast<std::size_t>(kHeight - 1 - static_cast<int>(at.y));
      return static_cast<int>(picture.rgba[(row * kWidth + static_cast<std::size_t>(at.x)) * 4]);
    };
    hearth::Vector2 continueAt, quitAt;
    ASSERT_TRUE(hearth::WidgetScreenCenter(*panel.ContinueButton(), continueAt));
    ASSERT_TRUE(hearth::WidgetScreenCenter(*panel.QuitButton(), quitAt));
    EXPECT_GT(red({continueAt.x - 100, continueAt.y + 10}), 150);  // the orange of the offered copy
    EXPECT_GT(red({quitAt.x - 40, quitAt.y + 10}), 60);
    EXPECT_LT(red({4, 4}), 30);  // the backdrop
  }
  hearth::gl::UiRenderer::Shutdown();
}

}  // namespace
