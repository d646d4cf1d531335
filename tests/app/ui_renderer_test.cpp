// The widget pass drawn into a real (offscreen) GL framebuffer, checked pixel by pixel.
#include "hearth/gl/ui_renderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hearth/canvas_group.h"
#include "hearth/ui_button.h"
#include "hearth/sdl/gl_context.h"
#include "hearth/ui_text.h"
#include "hearth/ui_fixture.h"

namespace {

using hearth::Color;
using hearth::gl::UiRenderer;

constexpr int kWidth = 256;
constexpr int kHeight = 128;

struct Pixel {
  int r, g, b;
};

// The GL context is made once for the suite and shared by its tests. gtest builds a new fixture
// for each test, so the scene, the screen size and the pixels start afresh every time.
class UiRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_Context = hearth::sdl::HiddenGlContext::Create(kWidth, kHeight, true, &error);
    // A renderer that fails to start also drops the context, so a null s_Context is the one sign
    // SetUp needs to skip, with s_Error giving the reason.
    if (s_Context && !UiRenderer::Init(&error)) s_Context.reset();
    s_Error = error;
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the context still exists, because GL calls need a current
    // context.
    UiRenderer::Shutdown();
    s_Context.reset();
  }

  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test draws without a context.
    if (!s_Context) GTEST_SKIP() << "no OpenGL 3.3 context: " << s_Error;
    scene = std::make_unique<hearth_test::UiScene>();
    screen = std::make_unique<hearth_test::ScreenSize>(kWidth, kHeight);
    // The tests use the same numbers to place widgets and to sample pixels, so one canvas unit has
    // to be one framebuffer pixel.
    scene->canvas->SetReferenceResolution({0, 0});
  }

  // Clears to black, draws the widgets, reads the picture back.
  void Draw() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UiRenderer::Render(scene->world, kWidth, kHeight, 1);
    pixels = s_Context->ReadPixels();
  }

  // (x, y) in screen units from the lower-left corner, as the widgets are placed.
  Pixel At(int x, int y) const {
    // The picture holds four bytes a pixel with its top row first, so y is flipped: At(40, 30)
    // reads row 97, byte (97 * 256 + 40) * 4 = 99488. Nothing checks the range; x must lie in
    // 0..255 and y in 0..127.
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 4;
    // A plain char may be signed, and a full channel would then read as -1 instead of 255.
    auto byte = [this](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(pixels[k])); };
    return {byte(i), byte(i + 1), byte(i + 2)};
  }

  // Pixels of a screen rectangle brighter than `level` in every channel.
  int BrightIn(int x, int y, int width, int height, int level = 128) const {
    int count = 0;
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px) {
        const Pixel p = At(px, py);
        if (p.r > level && p.g > level && p.b > level) ++count;
      }
    return count;
  }

  // The label comes back by reference so that a test can change its text or colour between draws.
  hearth::Text& Label(const std::string& text, float x, float y, float width, float height) {
    hearth::GameObject& object = scene->Widget("Label", x, y, width, height, nullptr, false);
    auto& label = scene->Add<hearth::Text>(object);
    label.m_Text = text;
    label.m_FontSize = 40;
    label.m_Alignment = hearth::TextAnchor::MiddleCenter;
    return label;
  }

  static inline std::unique_ptr<hearth::sdl::HiddenGlContext> s_Context;
  static inline std::string s_Error;
  std::unique_ptr<hearth_test::UiScene> scene;
  std::unique_ptr<hearth_test::ScreenSize> screen;
  std::string pixels;
};

TEST_F(UiRendererTest, ColouredImageFillsItsRectangleAndNothingElse) {
  scene->Widget("Box", 16, 16, 64, 32).GetComponent<hearth::Image>()->m_Color = Color(1, 0, 0, 1);
  Draw();
  // The box covers x 16..79 and y 16..47, so this point is well inside it, while (120, 30) lies to
  // its right and (40, 60) above it.
  const Pixel inside = At(40, 30);
  EXPECT_GT(inside.r, 240);
  EXPECT_LT(inside.g, 10);
  const Pixel outside = At(120, 30);
  EXPECT_LT(outside.r, 10);
  EXPECT_LT(At(40, 60).r, 10) << "above the box";
}

TEST_F(UiRendererTest, ChineseTextRendersItsOwnGlyphs) {
  hearth::Text& label = Label("你好世界", 128, 32, 128, 64);
  Draw();
  const int chinese = BrightIn(128, 32, 128, 64);
  EXPECT_GT(chinese, 60) << "the label drew (almost) nothing";
  // The area counted is the left half of the picture, which ends where the label begins at x =
  // 128.
  EXPECT_EQ(BrightIn(0, 0, 128, 128), 0) << "glyphs outside the label's rectangle";
  // A copy is needed because the next Draw overwrites the pixels.
  const std::string chinesePixels = pixels;

  // The atlas's stand-in for a missing glyph is '?': the label must not look like that.
  label.m_Text = "????";
  Draw();
  EXPECT_NE(pixels, chinesePixels);
}

TEST_F(UiRendererTest, MarkupColourTintsOnlyItsRun) {
  Label("<color=#00ff00>AA</color>BB", 0, 32, 256, 64).m_Color = Color(1, 1, 1, 1);
  Draw();
  int green = 0, white = 0;
  for (int y = 32; y < 96; ++y)
    for (int x = 0; x < 256; ++x) {
      const Pixel p = At(x, y);
      // The two tests cannot both hold, since green wants red below 60 and white wants it above
      // 150. Dim pixels at the edges of glyphs count for neither.
      if (p.g > 150 && p.r < 60 && p.b < 60) ++green;
      if (p.r > 150 && p.g > 150 && p.b > 150) ++white;
    }
  EXPECT_GT(green, 30);
  EXPECT_GT(white, 30);
}

TEST_F(UiRendererTest, GroupAlphaAndHigherSortingOrderShowOnTop) {
  hearth::GameObject& below = scene->Widget("Below", 0, 0, 128, 128);
  below.GetComponent<hearth::Image>()->m_Color = Color(0, 0, 1, 1);

  // A second root canvas, drawn later in creation order but sorted below by its order.
  hearth::GameObject& other = hearth::GameObject::Create("Other Canvas");
  auto* otherCanvas = other.AddComponent<hearth::Canvas>();
  otherCanvas->SetReferenceResolution({0, 0});
  otherCanvas->m_SortingOrder = -1;
  hearth_test::UiScene& s = *scene;
  // This green square covers the same 128 by 128 pixels as the blue one, so drawing by creation
  // order alone would leave green at (64, 64).
  s.Widget("Hidden Below", 0, 0, 128, 128, &other).GetComponent<hearth::Image>()->m_Color = Color(0, 1, 0, 1);
  hearth::GameObject& faded = s.Widget("Faded", 128, 0, 128, 128);
  faded.GetComponent<hearth::Image>()->m_Color = Color(1, 1, 1, 1);
  faded.AddComponent<hearth::CanvasGroup>()->m_Alpha = 0.5f;
  Draw();
  const Pixel top = At(64, 64);
  EXPECT_GT(top.b, 240) << "the canvas of order 0 is drawn over the one of order -1";
  EXPECT_LT(top.g, 10);
  const Pixel half = At(192, 64);
  // White at alpha 0.5 over the black clear colour gives about 127.5; the margin of 8 leaves room
  // for rounding.
  EXPECT_NEAR(half.r, 128, 8);
}

TEST_F(UiRendererTest, ASelectableShowsItsStateOverTheImageColour) {
  hearth::GameObject& widget = scene->Widget("Button", 0, 0, 64, 64);
  widget.GetComponent<hearth::Image>()->m_Color = Color(1, 1, 1, 1);
  auto* button = widget.AddComponent<hearth::Button>();
  Draw();
  EXPECT_GT(At(32, 32).r, 250);
  button->ForceVisualState(hearth::SelectionState::Pressed);
  Draw();
  // The image's own colour is still white, so the tint alone sets the result: 0.78 * 255 is about
  // 199.
  EXPECT_NEAR(At(32, 32).r, 199, 3) << "the pressed tint, 0.78";
}

TEST_F(UiRendererTest, FilledImagesShowTheirFilledPartOnly) {
  // Each case names one point that must be lit and one that must stay black.
  struct Case {
    hearth::FillMethod method;
    int origin;
    float amount;
    int litX, litY, darkX, darkY;
  };
  // The bar is 128 by 64 with its centre at (64, 32). Half of its width ends at x = 64, between
  // the points 20 and 100; a quarter of its height ends at y = 16, between 8 and 56. The radial
  // quarter is the upper right one, which holds (100, 50) but not (20, 20).
  const Case cases[] = {
      {hearth::FillMethod::Horizontal, 0, 0.5f, 20, 32, 100, 32},  // from the left
      {hearth::FillMethod::Horizontal, 1, 0.5f, 100, 32, 20, 32},  // from the right
      {hearth::FillMethod::Vertical, 0, 0.25f, 64, 8, 64, 56},     // from the bottom
      {hearth::FillMethod::Radial360, 2, 0.25f, 100, 50, 20, 20},  // a quarter clockwise from the top
  };
  hearth::GameObject& bar = scene->Widget("Bar", 0, 0, 128, 64);
  auto* image = bar.GetComponent<hearth::Image>();
  image->m_Type = hearth::ImageType::Filled;
  // One image serves all the cases, so each must set method, origin and amount again or it would
  // inherit them from the case before.
  for (const Case& c : cases) {
    image->m_FillMethod = c.method;
    image->m_FillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    Draw();
    EXPECT_GT(At(c.litX, c.litY).r, 240) << static_cast<int>(c.method) << " origin " << c.origin;
    EXPECT_LT(At(c.darkX, c.darkY).r, 10) << static_cast<int>(c.method) << " origin " << c.origin;
  }
}

TEST_F(UiRendererTest, SpriteTexturesAreDrawnFromTheContentFolder) {
  auto* image = scene->Widget("Icon", 0, 0, 64, 64).GetComponent<hearth::Image>();
  image->m_Sprite.texture = "Icons/stone";
  Draw();
  int lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Pixel p = At(x, y);
      // The sum of the channels is compared, so a strongly coloured pixel counts even when one
      // channel is dark.
      if (p.r + p.g + p.b > 30) ++lit;
    }
  EXPECT_GT(lit, 200) << "the icon drew nothing";
  // At least one of the 4096 pixels must stay near black, which a square filled with plain white
  // could not give.
  EXPECT_LT(lit, 64 * 64) << "the icon drew as a plain white square";
}

}  // namespace
