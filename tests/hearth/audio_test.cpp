/*
 * Checks how audio sources and the static Audio calls turn into recorded plays, using a real clip
 * asset and a world stepped by hand. A source reads its own settings and the game time, makes a
 * SoundPlay and passes it to the current backend; the default backend keeps a list the tests read
 * back. Audio is process-wide, so the fixture resets it before and after each test.
 */
#include "hearth/audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class AudioTest : public ::testing::Test {
 protected:
  // Reset comes first so that plays left by an earlier test are not counted, and the clip file
  // must be written before LoadAsset looks for it.
  AudioTest() {
    hearth::Audio::Reset();
    content.Write("assets/Audio/Step.json", R"({ "type": "AudioClip", "m_Length": 1, "m_File": "audio/step.wav" })");
    step = static_cast<hearth::AudioClip*>(world.GetResources().LoadAsset("Audio/Step"));
  }
  ~AudioTest() override { hearth::Audio::Reset(); }

  // A fatal assertion cannot be used in a constructor, so the loaded clip is checked here, before
  // the test body uses it.
  void SetUp() override { ASSERT_NE(step, nullptr); }

  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.4 s is 24 frames even if the division gives
    // slightly less than 24.
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) world.Step(kFrame);
  }

  // Members are built in this order: the world needs the content root, and the holder and its
  // source need the world.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::AudioClip* step = nullptr;
  hearth::GameObject& holder = world.CreateGameObject("Campfire");
  hearth::AudioSource* source = holder.AddComponent<hearth::AudioSource>();
};

TEST_F(AudioTest, AOneShotIsRecordedWithTheClipTheSourceAndTheGameTime) {
  holder.GetTransform().SetPosition({1, 2, 3});
  source->m_Volume = 0.8f;
  source->m_Pitch = 1.2f;
  Run(0.5);

  source->m_SpatialBlend = 1;
  source->PlayOneShot(step, 0.5f);
  // The first play was recorded with the blend at 1 and must not change with the source. The
  // second is flat, so its position is zero although the holder stands at (1, 2, 3).
  source->m_SpatialBlend = 0;
  source->PlayOneShot(step);

  const std::vector<hearth::SoundPlay>& played = hearth::Audio::Played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "Audio/Step");
  EXPECT_EQ(played[0].file, "audio/step.wav");
  // The source volume 0.8 times the one-shot's own 0.5.
  EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(played[0].pitch, 1.2f);
  EXPECT_TRUE(played[0].spatial);
  EXPECT_EQ(played[0].position, (hearth::Vector3{1, 2, 3}));
  EXPECT_NEAR(played[0].time, 0.5, 1e-9);
  EXPECT_EQ(played[0].source, "/Campfire");
  EXPECT_FALSE(played[1].spatial);
  EXPECT_EQ(played[1].position, hearth::Vector3::Zero());
  EXPECT_FLOAT_EQ(played[1].volume, 0.8f);
  EXPECT_NE(played[0].voice, played[1].voice);
}

TEST_F(AudioTest, TheMainClipPlaysForItsLengthOverThePitchUnlessItLoops) {
  source->m_Clip = step;
  source->m_Pitch = 2;
  source->Play();
  Run(0.4);
  EXPECT_TRUE(source->IsPlaying());
  Run(0.2);
  EXPECT_FALSE(source->IsPlaying()) << "a 1 s clip at pitch 2 lasts 0.5 s";

  source->m_Loop = true;
  source->Play();
  Run(10);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  ASSERT_EQ(hearth::Audio::Played().size(), 2u);
  EXPECT_TRUE(hearth::Audio::Played()[1].loop);
}

TEST_F(AudioTest, AnInactiveSourcePlaysNothingAndDeactivationStopsItsClip) {
  source->m_Clip = step;
  source->m_Loop = true;
  source->Play();
  const hearth::VoiceId voice = hearth::Audio::Played().at(0).voice;
  auto* backend = dynamic_cast<hearth::NullAudioBackend*>(&hearth::Audio::Backend());
  ASSERT_NE(backend, nullptr);

  holder.SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(backend->Stopped(), (std::vector<hearth::VoiceId>{voice}));

  // These three calls must leave no record: two on an inactive object, one on a disabled source.
  // The size of 1 below is the looping play from the start.
  source->PlayOneShot(step);
  source->Play();
  holder.SetActive(true);
  source->SetEnabled(false);
  source->PlayOneShot(step);
  EXPECT_EQ(hearth::Audio::Played().size(), 1u);
}

TEST_F(AudioTest, AnotherBackendReceivesThePlaysAndResetBringsBackTheNullOne) {
  struct Counting : hearth::AudioBackend {
    // The counter lives outside because the backend itself is moved into Audio.
    explicit Counting(int& plays_) : plays(plays_) {}
    void Play(const hearth::SoundPlay&) override { ++plays; }
    void Stop(hearth::VoiceId) override {}
    int& plays;
  };
  int plays = 0;
  hearth::Audio::SetBackend(std::make_unique<Counting>(plays));

  hearth::Audio::PlayClip2D(step);
  hearth::Audio::PlayClipAtPoint(step, {0, 1, 0});
  hearth::Audio::PlayClip2D(nullptr);

  EXPECT_EQ(plays, 2);
  EXPECT_TRUE(hearth::Audio::Played().empty());
  hearth::Audio::Reset();
  hearth::Audio::PlayClip2D(step);
  ASSERT_EQ(hearth::Audio::Played().size(), 1u);
  EXPECT_EQ(hearth::Audio::Played()[0].voice, 1u) << "voices are numbered afresh";
}

}  // namespace
