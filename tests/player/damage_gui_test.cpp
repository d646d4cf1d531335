/*
 * Drives health changes through the player's hub and reads what the damage screen, its image
 * faders and the vitals bars show for them. A loss flashes the blood image, and a loss with a hit
 * point also turns an arrow towards that point. Both fade over world steps, so the tests advance
 * frames and read the alpha of the images. The signed angle behind the arrow, the fader and the
 * bars are also tested without the damage screen.
 */
#include "player/damage_gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "player/player_vitals.h"
#include "player/player_vitals_gui.h"
#include "support/health_change.h"

namespace Emberwild {
namespace {

using emberwild_test::HealthChange;

using hearth::Vector3;

constexpr double kFrame = 1.0 / 60;

// The image belongs to the world and is returned by reference. It starts red with zero alpha, so
// whatever alpha shows later was put there by a fader, and a fader that touched the colour itself
// would be noticed.
hearth::Image& AddImage(hearth::World& world, hearth::GameObject& parent, const char* name) {
  hearth::GameObject& object = world.CreateGameObject(name);
  object.GetTransform().SetParent(&parent.GetTransform());
  object.AddComponent<hearth::RectTransform>();
  auto* image = object.AddComponent<hearth::Image>();
  image->m_Color = hearth::Color(1, 0, 0, 0);
  return *image;
}

/// A player facing +Z at (5, 0, 5), and a canvas with the damage screen.
class DamageGUITest : public ::testing::Test {
 protected:
  DamageGUITest() {
    player.GetTransform().SetPosition({5, 0, 5});
    hub.LookDirection.Set(Vector3::Forward());
    // With regeneration off, health moves only when a test moves it, and no gain mixes with the
    // losses under test.
    vitals.m_HealthRegeneration.m_Enabled = false;
    canvas.AddComponent<hearth::RectTransform>();
    canvas.AddComponent<GUIController>();
    screen.GetTransform().SetParent(&canvas.GetTransform());
    screen.AddComponent<hearth::RectTransform>();
    gui = screen.AddComponent<DamageGUI>();
    // The images are wired before the first step, so the screen has them when its first frame
    // runs.
    gui->m_BloodScreenFader.m_Image = &blood;
    gui->m_IndicatorFader.m_Image = &arrow;
    gui->m_IndicatorRT = arrow.GetRectTransform();
    world.Step(kFrame);
  }

  /// The highest alpha the image shows over the next `seconds`.
  float PeakAlpha(const hearth::Image& image, double seconds) {
    // Starts from the present alpha, so a peak that stands before the first step counts too.
    float peak = image.m_Color.a;
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
      world.Step(kFrame);
      peak = std::max(peak, image.m_Color.a);
    }
    return peak;
  }

  // Members are initialised in the order they are declared: the world must come first, and the
  // player, canvas and screen before the components and images put on them.
  hearth::World world;
  hearth::GameObject& player = world.CreateGameObject("Player");
  PlayerEventHandler& hub = *player.AddComponent<PlayerEventHandler>();
  PlayerVitals& vitals = *player.AddComponent<PlayerVitals>();
  hearth::GameObject& canvas = world.CreateGameObject("Canvas");
  hearth::GameObject& screen = world.CreateGameObject("Damage Screen");
  hearth::Image& blood = AddImage(world, screen, "Blood");
  hearth::Image& arrow = AddImage(world, screen, "Arrow");
  DamageGUI* gui = nullptr;
};

TEST_F(DamageGUITest, ALossFlashesTheBloodScreenAtItsShareButAtLeastTheMinimum) {
  struct Case {
    float delta;
    float peak;
  };
  // The peak is the loss divided by 100, held between 0.4 and 1: a loss of 5 gives 0.05 and is
  // raised to 0.4, 60 gives 0.6, and 150 stops at 1.
  const Case cases[] = {{-5, 0.4f}, {-25, 0.4f}, {-60, 0.6f}, {-150, 1}};
  for (const Case& c : cases) {
    // Without this refill the losses would add up over the cases, and a player at zero health has
    // further changes refused.
    hub.Health.Set(100);
    ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(c.delta)));
    EXPECT_TRUE(gui->m_BloodScreenFader.Fading()) << c.delta;
    EXPECT_FLOAT_EQ(PeakAlpha(blood, 1), c.peak) << c.delta;
    while (gui->m_BloodScreenFader.Fading()) world.Step(kFrame);
    EXPECT_EQ(blood.m_Color.a, 0) << c.delta << ": the cycle ends at nothing";
    EXPECT_EQ(blood.m_Color.r, 1) << "the colour keeps its red";
  }
}

TEST_F(DamageGUITest, GainsAndRefusedChangesShowNothing) {
  hub.Health.Set(50);
  // The gain carries a point, so a missing arrow is due to the gain and not to a missing place to
  // point at.
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(10, {1, 0, 1})));
  hub.Health.Set(0);
  ASSERT_FALSE(hub.ChangeHealth.Try(HealthChange(-10, {1, 0, 1})));

  EXPECT_FALSE(gui->m_BloodScreenFader.Fading());
  EXPECT_FALSE(gui->m_IndicatorFader.Fading());
  EXPECT_EQ(PeakAlpha(blood, 0.5), 0);
}

TEST_F(DamageGUITest, AHitWithoutAPointShowsNoArrow) {
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-20)));

  EXPECT_TRUE(gui->m_BloodScreenFader.Fading());
  EXPECT_FALSE(gui->m_IndicatorFader.Fading());
  EXPECT_EQ(PeakAlpha(arrow, 1), 0);
}

TEST_F(DamageGUITest, TheArrowPointsToTheHitOnACircleAroundTheCentre) {
  struct Case {
    const char* name;
    Vector3 offset;  // from the player
    float angle;
    hearth::Vector2 position;
  };
  // The player looks along +Z, so -X is to the left and counts as positive. The arrow sits at 128
  // * (-sin angle, cos angle): 90 degrees gives (-128, 0), and 135 degrees gives -128 * 0.7071 =
  // -90.51 on both axes. The heights in the offsets must not matter.
  const Case cases[] = {
      {"left", {-3, 1, 0}, 90, {-128, 0}},
      {"right", {3, -1, 0}, -90, {128, 0}},
      {"ahead", {0, 2, 4}, 0, {0, 128}},
      {"behind on the left", {-2, 0, -2}, 135, {-90.51f, -90.51f}},
  };
  for (const Case& c : cases) {
    hub.Health.Set(100);
    // The hit point is in world space, hence the player's position is added to the offset.
    ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-10, player.GetTransform().Position() + c.offset))) << c.name;
    world.Step(kFrame);

    EXPECT_TRUE(gui->m_IndicatorFader.Fading()) << c.name;
    hearth::RectTransform& rect = *gui->m_IndicatorRT;
    const Vector3 up = rect.GetTransform().LocalRotation() * Vector3::Up();
    // Gets the signed angle back from the rotated up vector: a quarter turn to the left takes up
    // to (-1, 0), and atan2(1, 0) is 90 degrees.
    EXPECT_NEAR(std::atan2(-up.x, up.y) * 57.29578f, c.angle, 1e-3f) << c.name;
    EXPECT_NEAR(rect.AnchoredPosition().x, c.position.x, 0.01f) << c.name;
    EXPECT_NEAR(rect.AnchoredPosition().y, c.position.y, 0.01f) << c.name;
  }
  EXPECT_FLOAT_EQ(PeakAlpha(arrow, 0.5), 1) << "the arrow shows fully";
}

TEST_F(DamageGUITest, TheArrowFollowsTheViewWhileItFades) {
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-10, player.GetTransform().Position() + Vector3(-3, 0, 0))));
  // Only the view changes after the hit. The arrow must go from the left (-128, 0) to the top (0,
  // 128), so the angle has to be worked out anew during the fade, not once at the hit.
  hub.LookDirection.Set(Vector3(-1, 0, 0));  // turned to face the hit

  world.Step(kFrame);

  EXPECT_NEAR(gui->m_IndicatorRT->AnchoredPosition().x, 0, 0.01f);
  EXPECT_NEAR(gui->m_IndicatorRT->AnchoredPosition().y, 128, 0.01f);
}

TEST(DamageGUIAngle, PositiveToTheLeftNegativeToTheRightOnTheGroundPlane) {
  struct Case {
    Vector3 look;
    Vector3 hit;
    float angle;
  };
  // Both vectors are directions from the player, flattened to the ground before the angle is
  // taken. The look (0, 0.9, 0.1) flattens to +Z, so a hit at +X gives -90. When either one
  // flattens to nothing, the angle is 0. A hit straight behind gives 180, not -180.
  const Case cases[] = {
      {{0, 0, 1}, {-1, 0, 0}, 90},   {{0, 0, 1}, {1, 0, 0}, -90},      {{0, 0, 1}, {0, 0, 5}, 0},
      {{0, 0, 1}, {0, 0, -1}, 180},  {{0, 0, 1}, {-1, 0, 1}, 45},      {{1, 0, 0}, {0, 0, 1}, 90},
      {{0, 0.9f, 0.1f}, {1, 5, 0}, -90},  // heights do not count
      {{0, 1, 0}, {1, 0, 0}, 0},          // looking straight up: no side
      {{0, 0, 1}, {0, -3, 0}, 0},         // a hit from straight below: no side
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DamageGUI::IndicatorAngle(c.look, c.hit), c.angle, 1e-3f)
        << c.hit.x << "," << c.hit.y << "," << c.hit.z;
  }
}

TEST(ImageFader, WithoutAnImageItWarnsAndDoesNothing) {
  hearth::World world;
  hearth::LogCapture log;
  auto* owner = world.CreateGameObject("Owner").AddComponent<PlayerVitalsGUI>();
  ImageFader fader;

  fader.DoFadeCycle(*owner, 1);

  EXPECT_EQ(log.Count(hearth::LogLevel::Warning, "[ImageFader] - The image to fade is not assigned!"), 1u);
  EXPECT_FALSE(fader.Fading());
}

TEST(ImageFader, ACycleHoldsItsTargetForThePauseThenFadesOutSlowly) {
  hearth::World world;
  hearth::GameObject& object = world.CreateGameObject("Owner");
  auto* owner = object.AddComponent<PlayerVitalsGUI>();
  ImageFader fader;
  fader.m_Image = object.AddComponent<hearth::Image>();
  fader.m_Image->m_Color = hearth::Color(1, 0, 0, 0);

  fader.DoFadeCycle(*owner, 0.8f);
  // Stays negative until the alpha equals the target exactly. The fader must therefore land on 0.8
  // and not just come close, and the moment of landing is the base for the pause check.
  double reachedAt = -1;
  for (int frame = 0; frame < 60 && reachedAt < 0; ++frame) {
    world.Step(kFrame);
    if (fader.m_Image->m_Color.a == 0.8f) reachedAt = hearth::Time::NowAsDouble();
  }
  ASSERT_GE(reachedAt, 0) << "fades in within a second at speed 25";
  while (hearth::Time::NowAsDouble() < reachedAt + 0.45) world.Step(kFrame);
  EXPECT_EQ(fader.m_Image->m_Color.a, 0.8f) << "held during the pause";

  // Two seconds of frames carry the cycle past the pause and into the fade out, and leave it
  // running for the restart below.
  for (int frame = 0; frame < 120; ++frame) world.Step(kFrame);
  EXPECT_LT(fader.m_Image->m_Color.a, 0.8f);
  EXPECT_GT(fader.m_Image->m_Color.a, 0.3f) << "fading out at 0.3 takes its time";
  EXPECT_TRUE(fader.Fading());

  // The target 0.1 lies under the minimum of 0.4, so the new cycle has to stop at 0.4 exactly,
  // within the 20 frames given to it.
  fader.DoFadeCycle(*owner, 0.1f);
  bool atMinimum = false;
  for (int frame = 0; frame < 20 && !atMinimum; ++frame) {
    world.Step(kFrame);
    atMinimum = fader.m_Image->m_Color.a == 0.4f;
  }
  EXPECT_TRUE(atMinimum) << "a new cycle replaces the old one and aims at the minimum";
}

TEST(PlayerVitalsGUI, EachBarFillsByItsValueOutOfAHundred) {
  hearth::World world;
  hearth::GameObject& player = world.CreateGameObject("Player");
  auto& hub = *player.AddComponent<PlayerEventHandler>();
  hearth::GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<GUIController>();
  hearth::GameObject& bars = world.CreateGameObject("Bars");
  bars.GetTransform().SetParent(&canvas.GetTransform());
  auto* gui = bars.AddComponent<PlayerVitalsGUI>();
  hearth::Image* images[4];
  const char* names[4] = {"Health", "Stamina", "Thirst", "Hunger"};
  for (int i = 0; i < 4; ++i) {
    images[i] = &AddImage(world, bars, names[i]);
    images[i]->m_Type = hearth::ImageType::Filled;
  }
  gui->m_HealthBar = images[0];
  gui->m_StaminaBar = images[1];
  gui->m_ThirstBar = images[2];
  gui->m_HungerBar = images[3];
  // Set before the first step, so the bar has to pick up a value that is already there and cannot
  // wait for the next change.
  hub.Thirst.Set(40);
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(images[2]->FillAmount(), 0.4f) << "the bars show the values from the first frame";

  // No step follows these changes: the bars must follow the hub's values at once, not on the next
  // frame. Thirst at 150 would give 1.5 and is held at 1.
  hub.Health.Set(25);
  hub.Stamina.Set(0);
  hub.Thirst.Set(150);
  hub.Hunger.Set(99);

  EXPECT_FLOAT_EQ(images[0]->FillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(images[1]->FillAmount(), 0);
  EXPECT_FLOAT_EQ(images[2]->FillAmount(), 1) << "clamped";
  EXPECT_FLOAT_EQ(images[3]->FillAmount(), 0.99f);
}

}  // namespace
}  // namespace Emberwild
