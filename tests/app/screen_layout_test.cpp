// The HUD and the main windows laid out at the screens players have: from 800x600 to 4K, 4:3
// to 21:9 and phones. Widgets that must stay apart never overlap, everything shown stays on
// the screen, and button captions sit in the middle of their buttons.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "hearth/canvas_group.h"
#include "hearth/game_object.h"
#include "hearth/screen.h"
#include "hearth/ui_button.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"

namespace {

struct ScreenCase {
  int width, height;
  float dpi;          // 0: the display did not say
  float notch = 0;    // pixels a notch keeps clear at the left edge
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
  *out << screen.width << "x" << screen.height << " at " << screen.dpi << " dpi, notch " << screen.notch;
}

const ScreenCase kScreens[] = {
    {800, 600, 0},     // the smallest 4:3 window
    {1024, 768, 0},    // 4:3
    {1280, 720, 0},    // the reference
    {1600, 720, 0},    // a wide window
    {2340, 1080, 460}, // a 19.5:9 phone
    {2340, 1080, 460, 90}, // the same phone held with its notch on the left
    {2560, 1080, 0},   // 21:9
    {3840, 2160, 0},   // 4K, density unknown
    {3840, 2160, 163}, // 4K on a 27-inch monitor: the widgets are capped smaller
};

// A scene as a player sees it, and the widgets of it that must not overlap one another. A
// path starting with '!' must be shown, so the case cannot pass by showing nothing.
struct LayoutCase {
  const char* name;
  const char* script;
  std::vector<std::string> apart;
};

const std::vector<std::string> kHud = {
    "!/Canvas/Vitals Bars", "!/Canvas/Clock", "!/Canvas/Jewels", "!/Canvas/Pause/Button", "!/Canvas/Task List",
    "!/Canvas/Hotbar", "!/Canvas/Crosshair/Image", "/Canvas/Messages",
    "!/Canvas/Touch Controls/Joystick", "!/Canvas/Touch Controls/Bag", "!/Canvas/Touch Controls/Attack",
    "!/Canvas/Touch Controls/Aim", "!/Canvas/Touch Controls/Jump", "!/Canvas/Touch Controls/Run",
    "!/Canvas/Touch Controls/Interact", "!/Canvas/Touch Controls/Build", "/Canvas/Touch Controls/Repair",
    "/Canvas/Touch Controls/Tasks",
    "/Canvas/Touch Controls/Close Tasks"};

std::vector<std::string> With(std::vector<std::string> list, std::initializer_list<std::string> more) {
  list.insert(list.end(), more);
  return list;
}

// What stays on screen while a window is open: the bars, the clock and the counters, the hotbar.
// The message list is left out: with the bag open there is no free room for it at 1280x720,
// so its passing lines are drawn over the bag's left side (above it, never under it).
const std::vector<std::string> kAroundWindows = {
    "!/Canvas/Vitals Bars", "!/Canvas/Clock", "!/Canvas/Jewels", "!/Canvas/Hotbar",
    "/Canvas/Task List", "/Canvas/Pause/Button", "/Canvas/Touch Controls/Close Bag",
    "/Canvas/Touch Controls/Tasks", "/Canvas/Touch Controls/Close Tasks"};

const LayoutCase kCases[] = {
    {"the forest HUD with a foundation chosen",
     "load forest2\nstep 0.5\nteleport 0 1 -4 0\nbuild Foundation\naim 0 1 0\nstep 0.5\n",
     With(kHud, {"!/Canvas/Touch Controls/Place", "/Canvas/Touch Controls/Stop Building"})},
    {"the bag with an item inspected",
     "load forest2\nstep 0.5\nempty-collection Inventory\nadd-item Inventory Revolver 1\nstep 0.6\n"
     "open-inventory\nstep 0.6\npress-slot Inventory 0\nrelease-slot Inventory 0\nstep 0.6\n",
     With(kAroundWindows, {"!/Canvas/Inventory Window", "!/Canvas/Item Inspector", "!/Canvas/Crafting Window"})},
    {"the furnace beside the bag",
     "load forest2\nstep 0.5\nteleport 5.5 1 8.6 200\nstep 0.2\nopen-station 0\nstep 1\n",
     With(kAroundWindows, {"/Canvas/Inventory Window", "!/Canvas/Furnace Window", "/Canvas/Item Inspector"})},
    {"the anvil beside the bag", "load forest2\nstep 1\nopen-anvil\nstep 1\n",
     With(kAroundWindows, {"/Canvas/Inventory Window", "!/Canvas/Anvil Window", "/Canvas/Item Inspector"})},
    {"the building wheel",
     "load forest2\nstep 0.5\nequip \"Building Plan\" instantly\nstep 0.5\nkey B tap\nstep 0.6\n",
     {"!/Canvas/Building Wheel", "!/Canvas/Vitals Bars", "!/Canvas/Clock", "!/Canvas/Hotbar", "/Canvas/Task List",
      "!/Canvas/Touch Controls/Build", "/Canvas/Touch Controls/Bag", "/Canvas/Touch Controls/Attack",
      "/Canvas/Touch Controls/Joystick"}},
    {"the pause page", "load forest2\nstep 0.5\nclick \"/Canvas/Pause/Button\"\nstep 0.1\n",
     {"!/Canvas/Pause/Panel/Resume", "!/Canvas/Pause/Panel/Settings", "!/Canvas/Pause/Panel/Map",
      "!/Canvas/Pause/Panel/Quit", "!/Canvas/Pause/Panel/Title"}},
    {"the level's settings",
     "load forest2\nstep 0.5\nclick \"/Canvas/Pause/Button\"\nclick \"/Canvas/Pause/Panel/Settings\"\nframes 1\n",
     {"!/Canvas/Pause/Settings Panel"}},
    {"the death screen", "load forest2\nstep 1\ndamage 200\nstep 2.5\n",
     {"!/Canvas/Death Screen/Panel/Countdown", "!/Canvas/Death Screen/Panel/Ad Offer", "/Canvas/Messages",
      "!/Canvas/Hotbar"}},
    {"the level map", "load select\nframes 2\n",
     {"!/Canvas/Jewels", "!/Canvas/Title", "!/Canvas/Language", "!/Canvas/Map Button", "!/Canvas/Settings Button",
      "!/Canvas/Forest", "!/Canvas/Snow", "!/Canvas/Subtitle", "/Canvas/Jewel Icon"}},
    {"the map's settings", "load select\nframes 1\nclick \"/Canvas/Settings Button\"\nframes 1\n",
     {"!/Canvas/Settings Panel", "!/Canvas/Map Button", "!/Canvas/Settings Button"}},
};

std::string Describe(const hearth::Rect& r) {
  return fmt::format("[{:.1f}, {:.1f} {:.1f}x{:.1f}]", r.x, r.y, r.width, r.height);
}

bool Shown(const hearth::GameObject& object) {
  return object.ActiveInHierarchy() && hearth::CanvasGroup::Of(object).alpha > 0.01f;
}

// Shared edges and sub-pixel rounding are not an overlap.
bool Overlap(const hearth::Rect& a, const hearth::Rect& b) {
  const float across = std::min(a.Max().x, b.Max().x) - std::max(a.x, b.x);
  const float up = std::min(a.Max().y, b.Max().y) - std::max(a.y, b.y);
  return across > 0.5f && up > 0.5f;
}

// Inside the screen, and clear of the notch.
bool Inside(const hearth::Rect& r, const ScreenCase& screen) {
  return r.x >= screen.notch - 0.5f && r.y >= -0.5f && r.Max().x <= static_cast<float>(screen.width) + 0.5f &&
         r.Max().y <= static_cast<float>(screen.height) + 0.5f;
}

// A driver of its own for each case, with the case's script run on a screen.
class Played {
 public:
  // False (with the reason) when a line fails.
  ::testing::AssertionResult Play(const ScreenCase& screen, const LayoutCase& c) {
    std::string script = fmt::format("screen {} {}\nscreen-dpi {}\nsafe-area {} 0 0 0\n", screen.width, screen.height,
                                     screen.dpi, screen.notch);
    script += c.script;
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
      if (!m_Driver.RunLine(line, ++number)) return ::testing::AssertionFailure() << line << "\n" << m_Out.str();
    return ::testing::AssertionSuccess();
  }
  hearth::World& World() { return m_Driver.World(); }

 private:
  std::ostringstream m_Out;
  app::Driver m_Driver{m_Out, app::DriverOptions{}};
};

class ScreenLayout : public ::testing::TestWithParam<ScreenCase> {};

std::string ScreenName(const ::testing::TestParamInfo<ScreenCase>& info) {
  return fmt::format("{}x{}{}{}", info.param.width, info.param.height,
                     info.param.dpi > 0 ? fmt::format("at{}dpi", info.param.dpi) : "",
                     info.param.notch > 0 ? fmt::format("WithANotchOf{}", info.param.notch) : "");
}

TEST_P(ScreenLayout, WidgetsThatMustStayApartDoNotOverlapAndStayOnTheScreen) {
  const ScreenCase& screen = GetParam();
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Played fresh;
    ASSERT_TRUE(fresh.Play(screen, c));
    struct Placed {
      std::string path;
      hearth::Rect rect;
    };
    std::vector<Placed> shown;
    for (const std::string& entry : c.apart) {
      const bool required = entry.front() == '!';
      const std::string path = required ? entry.substr(1) : entry;
      hearth::GameObject* object = fresh.World().FindIncludingInactive(path);
      ASSERT_NE(object, nullptr) << path;
      if (!Shown(*object)) {
        EXPECT_FALSE(required) << path << " is not shown";
        continue;
      }
      auto* rect = object->GetComponent<hearth::RectTransform>();
      ASSERT_NE(rect, nullptr) << path;
      shown.push_back({path, rect->ScreenRect()});
      EXPECT_TRUE(Inside(shown.back().rect, screen)) << path << " " << Describe(shown.back().rect) << " leaves the screen";
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(Overlap(shown[i].rect, shown[j].rect))
            << shown[i].path << " " << Describe(shown[i].rect) << " overlaps " << shown[j].path << " "
            << Describe(shown[j].rect);
  }
}

// A caption is centred on its button both ways, whatever the screen: every button of the
// scene, shown now or not (a tip's OK, a closed window's buttons), since each is laid out alike.
TEST_P(ScreenLayout, ButtonCaptionsAreCentred) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Played fresh;
    ASSERT_TRUE(fresh.Play(GetParam(), c));
    for (hearth::Component* component : fresh.World().FindObjectsOfType(hearth::Button::StaticType(), true)) {
      auto& button = static_cast<hearth::Button&>(*component);
      auto* caption = button.GetGameObject().GetComponentInChildren<hearth::Text>(true);
      auto* buttonRect = button.GetComponent<hearth::RectTransform>();
      if (caption == nullptr || buttonRect == nullptr || caption->m_Text.empty()) continue;
      auto* captionRect = caption->GetComponent<hearth::RectTransform>();
      const std::string name = button.GetGameObject().Name() + " '" + caption->m_Text + "'";
      EXPECT_EQ(caption->m_Alignment, hearth::TextAnchor::MiddleCenter) << name;
      const hearth::Vector2 a = buttonRect->ScreenCenter(), b = captionRect->ScreenCenter();
      EXPECT_NEAR(a.x, b.x, 1.0f) << name;
      EXPECT_NEAR(a.y, b.y, 1.0f) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(kScreens), ScreenName);

}  // namespace
