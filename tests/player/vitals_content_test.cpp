// The game's own templates of the player's vitals and their screens, as a level nests them.
#include <gtest/gtest.h>

#include <vector>

#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/transform.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "player/damage_gui.h"
#include "player/player_vitals.h"
#include "player/player_vitals_gui.h"

namespace Emberwild {
namespace {

constexpr double kFrame = 1.0 / 60;

class VitalsContentTest : public ::testing::Test {
 protected:
  // Each content error becomes a test failure of its own, so one run lists them all. A missing
  // template throws instead, because a fatal assertion cannot be used in a function that returns a
  // value; the framework reports the exception as a failure.
  hearth::GameObject& Load(const char* path, hearth::Transform* parent = nullptr) {
    std::vector<hearth::ContentError> errors;
    const hearth::ObjectTemplate* loaded = world.GetResources().LoadTemplate(path, errors);
    for (const hearth::ContentError& error : errors) ADD_FAILURE() << error.ToString();
    if (loaded == nullptr) throw std::runtime_error(path);
    return *world.Instantiate(*loaded, parent);
  }

  hearth::World world;
};

TEST_F(VitalsContentTest, ThePlayerTemplateCarriesTheVitalsWithTheGameDefaults) {
  hearth::GameObject& player = Load("Player/Player");
  auto* vitals = player.GetComponent<PlayerVitals>();
  ASSERT_NE(vitals, nullptr);
  EXPECT_FLOAT_EQ(vitals->m_Resistance, 0.1f);
  EXPECT_FLOAT_EQ(vitals->m_StaminaDepletionRate, 30);
  EXPECT_FLOAT_EQ(vitals->m_ThirstDepletion.m_DepletionRate, 1);
  EXPECT_EQ(vitals->m_HurtAudio.m_Sounds.size(), 2u);
  // The hurt clips counted above need a source on the player to be played from.
  EXPECT_NE(player.GetComponent<hearth::AudioSource>(), nullptr);
}

// The screens are loaded beneath a canvas that has a GUIController and are never handed the
// player, so a frame must pass before they are checked or a hit is made.
TEST_F(VitalsContentTest, TheScreensUnderACanvasShowThePlayersLossesAndValues) {
  auto& hub = *Load("Player/Player").GetComponent<PlayerEventHandler>();
  hearth::GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<hearth::RectTransform>();
  canvas.AddComponent<GUIController>();
  hearth::GameObject& bars = Load("GUI/VitalsBars", &canvas.GetTransform());
  hearth::GameObject& screen = Load("GUI/DamageScreen", &canvas.GetTransform());
  world.Step(kFrame);

  auto* gui = bars.GetComponent<PlayerVitalsGUI>();
  ASSERT_NE(gui, nullptr);
  // A bar shows its value through the fill amount, which has an effect only on an image of the
  // filled type.
  for (const auto* bar : {&gui->m_HealthBar, &gui->m_StaminaBar, &gui->m_ThirstBar, &gui->m_HungerBar}) {
    ASSERT_TRUE(*bar);
    EXPECT_EQ((*bar)->m_Type, hearth::ImageType::Filled);
  }
  ASSERT_TRUE(gui->m_ThirstLabel);
  EXPECT_EQ(gui->m_ThirstLabel->m_Text, "口渴") << "Chinese without a language key";

  auto* damage = screen.GetComponent<DamageGUI>();
  ASSERT_NE(damage, nullptr);
  ASSERT_TRUE(damage->m_BloodScreenFader.m_Image);
  EXPECT_EQ(damage->m_BloodScreenFader.m_Image->m_Color.a, 0) << "the blood screen starts unseen";
  ASSERT_TRUE(damage->m_IndicatorRT);

  HealthEventData hit;
  hit.Delta = -30;
  // The point lies to the player's left, which gives the indicator a direction to show.
  hit.HitPoint = {-5, 1, 0};
  ASSERT_TRUE(hub.ChangeHealth.Try(hit));
  world.Step(kFrame);

  // The resistance of 0.1 leaves 27 of the 30, so the health is 73 of 100. A single frame is too
  // short for regeneration to start or for the fades asserted below to finish.
  EXPECT_FLOAT_EQ(gui->m_HealthBar->FillAmount(), 0.73f);
  EXPECT_TRUE(damage->m_BloodScreenFader.Fading());
  EXPECT_TRUE(damage->m_IndicatorFader.Fading());
}

}  // namespace
}  // namespace Emberwild
