/*
 * Checks timed volume fades on an audio source inside a simulated world. The fixture holds the
 * fading component and a source on separate objects and starts that source at volume 0. Tests
 * request a fade, advance the world in fixed frames, then read the volume back.
 */
#include "framework/audio_utils.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Fixture {
  hearth::World world;
  AudioUtils* audio = nullptr;
  hearth::AudioSource* source = nullptr;
  Fixture() {
    audio = world.CreateGameObject("GameController").AddComponent<AudioUtils>();
    source = world.CreateGameObject("Fire").AddComponent<hearth::AudioSource>();
    source->m_Volume = 0;
  }
  void Run(double seconds) {
    // The added 0.5 rounds to the nearest frame, so 1.5 s gives 90 steps even if the division
    // lands just below 90.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Step(kFrame);
  }
};

TEST(AudioUtils, AVolumeMovesInAStraightLineToItsTargetOverTheGivenTime) {
  Fixture f;
  f.audio->LerpVolumeOverTime(*f.source, 0.6f, 3);
  f.Run(1.5);
  EXPECT_NEAR(f.source->m_Volume, 0.3f, 1e-3);
  EXPECT_TRUE(f.audio->IsFading(*f.source));
  f.Run(1.6);
  EXPECT_FLOAT_EQ(f.source->m_Volume, 0.6f);
  EXPECT_FALSE(f.audio->IsFading(*f.source));
}

TEST(AudioUtils, ANewFadeReplacesTheOldAndNoTimeOrAnOutOfRangeTargetSetAtOnce) {
  Fixture f;
  f.audio->LerpVolumeOverTime(*f.source, 1, 3);
  f.Run(1.0);
  // At this point the first fade is a third of the way, near 0.33, with two seconds still to go.
  f.audio->LerpVolumeOverTime(*f.source, 0, 1);
  f.Run(1.1);
  EXPECT_FLOAT_EQ(f.source->m_Volume, 0) << "the first fade no longer pulls it up";
  f.audio->LerpVolumeOverTime(*f.source, 2, 0);
  EXPECT_FLOAT_EQ(f.source->m_Volume, 1) << "volumes stay within 0..1";
}

TEST(AudioUtils, ASourceDestroyedMidFadeEndsTheFade) {
  Fixture f;
  f.audio->LerpVolumeOverTime(*f.source, 1, 3);
  f.Run(0.5);
  f.world.DestroyImmediate(&f.source->GetGameObject());
  f.Run(0.5);  // under the sanitizers, a write to the freed source fails here
  auto* other = f.world.CreateGameObject("Other").AddComponent<hearth::AudioSource>();
  f.audio->LerpVolumeOverTime(*other, 0.5f, 0.5);
  f.Run(0.6);
  EXPECT_FLOAT_EQ(other->m_Volume, 0.5f);
}

}  // namespace
}  // namespace Emberwild
