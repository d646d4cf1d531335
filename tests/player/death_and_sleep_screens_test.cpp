// The screens that follow the player's death and sleep: what they show, and when.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "hub/player_event_handler.h"
#include "player/death_screen.h"
#include "player/sleep_screen.h"

namespace Emberwild {
namespace {

// Builds a player with its hub and death handler, a death screen and a sleep screen in one world,
// already one frame old. Tests change the hub's values, let time pass with Run and read the
// screens.
class ScreensScene {
 public:
  ScreensScene() {
    hearth::GameObject& player = world.CreateGameObject("Player");
    // The player stays inactive until both components and the sleep tryers are in place, so
    // nothing on it wakes half built. The two screen roots below are treated the same way, with
    // their fields set before they are activated.
    player.SetActive(false);
    hub = player.AddComponent<PlayerEventHandler>();
    death = player.AddComponent<PlayerDeathHandler>();
    // Both tryers agree, so starting and stopping sleep is never refused in these tests.
    hub->Sleep.AddStartTryer([] { return true; });
    hub->Sleep.AddStopTryer([] { return true; });
    player.SetActive(true);

    hearth::GameObject& root = world.CreateGameObject("Death Screen");
    root.SetActive(false);
    screen = root.AddComponent<DeathScreen>();
    panel = &world.CreateGameObject("Panel");
    panel->GetTransform().SetParent(&root.GetTransform(), false);
    screen->m_Panel = panel;
    // The fade image sits on the panel itself, and the countdown and the offer are its children,
    // so hiding the panel hides all three.
    screen->m_Fade = panel->AddComponent<hearth::Image>();
    hearth::GameObject& countdown = world.CreateGameObject("Countdown");
    countdown.GetTransform().SetParent(&panel->GetTransform(), false);
    screen->m_Countdown = countdown.AddComponent<hearth::Text>();
    offer = &world.CreateGameObject("Ad Offer");
    offer->GetTransform().SetParent(&panel->GetTransform(), false);
    screen->m_AdOffer = offer;
    root.SetActive(true);

    hearth::GameObject& sleepRoot = world.CreateGameObject("Sleep Screen");
    sleepRoot.SetActive(false);
    sleep = sleepRoot.AddComponent<SleepScreen>();
    sleep->m_Fade = sleepRoot.AddComponent<hearth::Image>();
    sleepRoot.SetActive(true);
    Run(1.0 / 60);
  }
  void Run(double seconds) {
    // Rounds to whole frames, halves upwards: half a frame still makes one step, and a product
    // that lands just under a whole number loses no frame.
    for (int i = 0, frames = static_cast<int>(std::lround(seconds * 60)); i < frames; ++i) world.Step(1.0 / 60);
  }
  const std::string& Countdown() const { return screen->m_Countdown->m_Text; }

  // Declared before the world and so destroyed after it, which keeps the capture in place while
  // the world is torn down.
  hearth::LogCapture log;
  hearth::World world;
  PlayerEventHandler* hub = nullptr;
  PlayerDeathHandler* death = nullptr;
  DeathScreen* screen = nullptr;
  hearth::GameObject* panel = nullptr;
  hearth::GameObject* offer = nullptr;
  SleepScreen* sleep = nullptr;
};

TEST(DeathScreen, ShowsWhileDeadWithTheFadeAndTheSecondsLeftAndOffersTheVideoAtEveryDeath) {
  ScreensScene scene;
  EXPECT_FALSE(scene.panel->ActiveSelf());
  scene.hub->Health.Set(0);
  scene.Run(1.0 / 60);
  EXPECT_TRUE(scene.panel->ActiveSelf());
  // The text reads "back in 15 seconds". Seconds left are rounded up: about 2.5 seconds after
  // death some 12.5 remain and the text says 13.
  EXPECT_EQ(scene.Countdown(), "15 秒后复活");
  scene.Run(1);
  // One second in, the fade is at half of its final 0.75. The tolerance covers the extra frame run
  // above, which is worth about 0.006.
  EXPECT_NEAR(scene.screen->m_Fade->m_Color.a, 0.75f * 0.5f, 0.02f);
  scene.Run(1.5);
  EXPECT_FLOAT_EQ(scene.screen->m_Fade->m_Color.a, 0.75f);
  EXPECT_EQ(scene.Countdown(), "13 秒后复活");
  scene.offer->SetActive(false);  // a video watched to the end
  // The language changes while the countdown is running, and the text must follow without a new
  // death.
  scene.world.Prefs().SetString("Language", "English");
  scene.Run(1);
  EXPECT_EQ(scene.Countdown(), "Back in 12 s");
  // The runs now add up to a little over 15.5 seconds, just past the 15 second wait, so the player
  // is back with full health.
  scene.Run(12);
  EXPECT_FALSE(scene.panel->ActiveSelf());
  EXPECT_EQ(scene.hub->Health.Get(), 100);

  scene.hub->Health.Set(0);
  scene.Run(1.0 / 60);
  EXPECT_TRUE(scene.offer->ActiveSelf()) << "the next death offers it again";
}

TEST(DeathScreen, WithoutTheReturnNoCountdownIsShown) {
  ScreensScene scene;
  scene.death->m_AutoRespawn = false;
  scene.hub->Health.Set(0);
  scene.Run(3);
  EXPECT_TRUE(scene.panel->ActiveSelf());
  EXPECT_EQ(scene.Countdown(), "");
}

TEST(SleepScreen, DarkensWhileAsleepAndClearsOnWaking) {
  struct Case {
    float duration;
    double toDark;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A duration of zero, NaN or less must act as an immediate change, done within a frame, and must
  // not leave a NaN alpha behind.
  for (const Case& c : {Case{1, 1.0}, Case{0, 1.0 / 60}, Case{nan, 1.0 / 60}, Case{-2, 1.0 / 60}}) {
    ScreensScene scene;
    scene.sleep->m_FadeDuration = c.duration;
    ASSERT_TRUE(scene.hub->Sleep.TryStart());
    scene.Run(c.toDark / 2);
    if (c.duration == 1) {
      EXPECT_NEAR(scene.sleep->Alpha(), 0.85f / 2, 0.03f);
    }
    // The extra 0.02 seconds is a little over one frame, so the full darkness is reached even if
    // the fade starts a frame late.
    scene.Run(c.toDark / 2 + 0.02);
    EXPECT_FLOAT_EQ(scene.sleep->Alpha(), 0.85f) << c.duration;
    EXPECT_FLOAT_EQ(scene.sleep->m_Fade->m_Color.a, 0.85f);
    ASSERT_TRUE(scene.hub->Sleep.TryStop());
    scene.Run(c.toDark + 0.02);
    EXPECT_FLOAT_EQ(scene.sleep->Alpha(), 0) << c.duration;
  }
}

}  // namespace
}  // namespace Emberwild
