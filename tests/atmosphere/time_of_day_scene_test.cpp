// The level scenes' own day: their curves and gradients give a night, a dawn, a noon and a dusk.
#include <gtest/gtest.h>

#include "atmosphere/time_of_day.h"
#include "hearth/log.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

// One reading of the sky at a given hour. At fills it by position, so the field order here must
// match the order of its initializer.
struct Sample {
  bool sunOn = false, moonOn = false;
  float sun = 0, moon = 0, fog = 0;
  hearth::Color sunColor;
  ET::TimeOfDay state = ET::TimeOfDay::Day;
};

class LevelDay : public ::testing::TestWithParam<const char*> {
 protected:
  // The parameter is the scene's name. The clock comes from the loaded scene, so its curves and
  // lights are the level's own, and it is stopped so that only At moves the time.
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow(GetParam()));
    clock = TimeOfDay::Instance();
    ASSERT_NE(clock, nullptr);
    clock->m_StopTime = true;
  }
  Sample At(float hour) {
    clock->SetNormalizedTime(hour / 24);
    // A step of zero seconds applies the curves, lights and state for the new time without moving
    // it on.
    clock->Step(0);
    return {clock->m_Sun->IsEnabled(),
            clock->m_Moon->IsEnabled(),
            clock->m_Sun->m_Intensity,
            clock->m_Moon->m_Intensity,
            hearth::RenderSettings::Active().m_FogDensity,
            clock->m_Sun->m_Color,
            clock->State.Get()};
  }
  hearth::LogCapture log;
  hearth::World world;
  TimeOfDay* clock = nullptr;
};

TEST_P(LevelDay, TheSunIsUpFromDawnToDuskWithItsPeakAtNoonAndTheMoonTheOtherWay) {
  // The scene must load without errors, or the readings below would say little about its curves.
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 0u);
  // The hours near 6 and 18 are left out because the change between sun and moon happens there.
  const float nightHours[] = {0, 2, 4, 5, 19, 21, 23.5f};
  for (float hour : nightHours) {
    const Sample night = At(hour);
    EXPECT_FALSE(night.sunOn) << hour;
    EXPECT_TRUE(night.moonOn) << hour;
    EXPECT_EQ(night.state, ET::TimeOfDay::Night) << hour;
  }
  const float dayHours[] = {7, 9, 12, 15, 17};
  for (float hour : dayHours) {
    const Sample day = At(hour);
    EXPECT_TRUE(day.sunOn) << hour;
    EXPECT_FALSE(day.moonOn) << hour;
    EXPECT_EQ(day.state, ET::TimeOfDay::Day) << hour;
  }
  // The sun must climb from 7 to noon and sink again by 17, without tying the level to exact
  // values.
  EXPECT_LT(At(7).sun, At(9).sun);
  EXPECT_LT(At(9).sun, At(12).sun);
  EXPECT_GT(At(12).sun, At(15).sun);
  EXPECT_GT(At(15).sun, At(17).sun);
  EXPECT_GT(At(0).moon, At(4).moon);
}

TEST_P(LevelDay, DawnAndDuskAreWarmAndTheNightIsFoggier) {
  const hearth::Color noon = At(12).sunColor;
  const hearth::Color dawn = At(6.2f).sunColor;
  const hearth::Color dusk = At(17.8f).sunColor;
  // Red minus blue serves as the measure of warmth: the larger the difference, the warmer the
  // sun's colour.
  EXPECT_GT(dawn.r - dawn.b, noon.r - noon.b);
  EXPECT_GT(dusk.r - dusk.b, noon.r - noon.b);
  EXPECT_GT(At(1).fog, At(12).fog);
  EXPECT_GT(At(22).fog, At(12).fog);
}

// Runs both tests once for each scene name listed; a new level joins by adding its name.
INSTANTIATE_TEST_SUITE_P(Levels, LevelDay, ::testing::Values("forest2", "snow"));

}  // namespace
}  // namespace Emberwild
