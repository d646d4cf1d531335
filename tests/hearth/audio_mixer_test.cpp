/*
 * Checks sound playback at three levels: the gain of one sound in each ear, the mixer that adds
 * voices into interleaved stereo, and the bank that reads sounds from the content folder. The gain
 * tests compare a plain function with numbers worked out by hand. The mixer tests start voices
 * made of constant samples, mix one block, then look at the output level and at which voices
 * remain. The bank test writes real files first and reads them back through relative paths.
 */
#include "hearth/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "hearth/log.h"
#include "hearth/temp_content.h"

namespace {

using hearth::AudioBus;
using hearth::AudioListener;
using hearth::AudioVolumes;
using hearth::SoundPlay;

// At 1000 frames a second one frame is a millisecond, so a sound of 100 frames lasts 0.1 s.
constexpr int kRate = 1000;

// Equal samples make the output level depend on gain alone, so a quiet frame means the sound has
// ended. Zero `frames` gives a sound that exists but has no samples.
std::shared_ptr<const hearth::PcmSound> Constant(float value, int frames, int rate = kRate) {
  auto pcm = std::make_shared<hearth::PcmSound>();
  pcm->rate = rate;
  pcm->samples.assign(static_cast<std::size_t>(frames), value);
  return pcm;
}

SoundPlay At(hearth::Vector3 position, float volume = 1) {
  SoundPlay sound;
  sound.spatial = true;
  sound.position = position;
  sound.volume = volume;
  return sound;
}

TEST(AudioGain, DistanceSideAndVolumesShapeWhatEachEarHears) {
  // The second vector points to the listener's right: x = 0.5 is heard on the right, x = -0.5 on
  // the left.
  const AudioListener listener{{0, 0, 0}, {1, 0, 0}};
  const hearth::AudioFalloff falloff{1, 60};
  struct Case {
    const char* name;
    SoundPlay sound;
    AudioVolumes volumes;
    float left, right;
  };
  SoundPlay flat;
  flat.volume = 0.5f;
  SoundPlay music = flat;
  music.bus = AudioBus::Music;
  // Volumes are listed as master, music, effects. The second case gives 0.5 * 0.5 * 0.5 = 0.125,
  // the music case 0.5 * 1 * 0.2 = 0.1. Panning keeps the sum of the squared gains at 2: straight
  // ahead that is 1 + 1, and fully to one side it is 0 + 2, hence the square root of 2.
  const Case cases[] = {
      {"2D: the same in both ears", flat, {}, 0.5f, 0.5f},
      {"2D follows master times effects", flat, {0.5f, 1, 0.5f}, 0.125f, 0.125f},
      {"music follows the music volume, not effects", music, {1, 0.2f, 0}, 0.1f, 0.1f},
      {"ahead, within the near distance: equal and full", At({0, 0, 0.5f}), {}, 1, 1},
      {"on the right: only the right ear", At({0.5f, 0, 0}), {}, 0, std::sqrt(2.0f)},
      {"on the left: only the left ear", At({-0.5f, 0, 0}), {}, std::sqrt(2.0f), 0},
      {"at the far end: silent", At({0, 0, 60}), {}, 0, 0},
      {"a position that is no number: silent", At({NAN, 0, 0}), {}, 0, 0},
      {"a volume below zero: silent", At({0, 0, 1}, -1), {}, 0, 0},
  };
  for (const Case& c : cases) {
    const hearth::StereoGain gain = hearth::GainFor(c.sound, listener, c.volumes, falloff);
    EXPECT_NEAR(gain.left, c.left, 1e-4) << c.name;
    EXPECT_NEAR(gain.right, c.right, 1e-4) << c.name;
  }
}

TEST(AudioGain, ASoundFallsOffSteadilyWithDistance) {
  const AudioListener listener;
  // The first distance equals the near distance, where a sound straight ahead has gain 1, so 2
  // lets the first comparison pass. The last, 59, lies just inside the far distance of 60 and must
  // still be audible.
  float last = 2;
  for (float d : {1.0f, 2.0f, 5.0f, 10.0f, 30.0f, 59.0f}) {
    const hearth::StereoGain gain = hearth::GainFor(At({0, 0, d}), listener, {}, {1, 60});
    EXPECT_LT(gain.left, last) << d;
    EXPECT_GT(gain.left, 0) << d;
    last = gain.left;
  }
}

TEST(AudioMixer, ASoundPlaysItsLengthScaledByPitchAndALoopPlaysOn) {
  struct Case {
    const char* name;
    float pitch;
    bool loop;
    int framesHeard;  // of 400 mixed
  };
  const Case cases[] = {
      {"pitch 1: its 100 frames", 1, false, 100},
      {"pitch 2: half as long", 2, false, 50},
      {"pitch 0.5: twice as long", 0.5f, false, 200},
      {"pitch 0: its own length", 0, false, 100},
      {"a loop: all the time", 1, true, 400},
  };
  for (const Case& c : cases) {
    hearth::AudioMixer mixer(kRate);
    SoundPlay sound;
    sound.voice = 1;
    sound.pitch = c.pitch;
    sound.loop = c.loop;
    ASSERT_TRUE(mixer.Start(sound, Constant(0.5f, 100))) << c.name;
    // Two floats per frame, left then right, so 400 frames need 800 floats and `out[2 * f]` is the
    // left ear.
    std::vector<float> out(800);
    mixer.Mix(out.data(), 400);
    int heard = 0;
    for (int f = 0; f < 400; ++f) heard += out[2 * f] > 0.1f ? 1 : 0;
    // Two frames of slack allow for rounding at the end of a resampled sound.
    EXPECT_NEAR(heard, c.framesHeard, 2) << c.name;
    // A finished voice leaves the mixer during Mix, without a Stop; a looping one stays.
    EXPECT_EQ(mixer.Voices(), c.loop ? 1 : 0) << c.name;
  }
}

TEST(AudioMixer, ASoundAtAnotherRateKeepsItsDuration) {
  hearth::AudioMixer mixer(kRate);
  SoundPlay sound;
  // At 1000 Hz the 50 source frames have to be stretched over 100 output frames.
  ASSERT_TRUE(mixer.Start(sound, Constant(0.5f, 50, 500)));  // 0.1 s at 500 Hz
  std::vector<float> out(400);
  mixer.Mix(out.data(), 200);
  int heard = 0;
  for (int f = 0; f < 200; ++f) heard += out[2 * f] > 0.1f ? 1 : 0;
  EXPECT_NEAR(heard, 100, 2);
}

TEST(AudioMixer, StoppedSoundsGoAtOnceAndTheSumIsClamped) {
  hearth::AudioMixer mixer(kRate);
  for (hearth::VoiceId v = 1; v <= 4; ++v) {
    SoundPlay sound;
    sound.voice = v;
    sound.loop = true;
    ASSERT_TRUE(mixer.Start(sound, Constant(0.9f, 10)));
  }
  std::vector<float> out(20);
  // The four samples of 0.9 add up to 3.6, which the mixer limits to 1. The 10-frame sound loops,
  // so the next block would be just as loud without the stops.
  mixer.Mix(out.data(), 10);
  for (float s : out) EXPECT_FLOAT_EQ(s, 1.0f);
  for (hearth::VoiceId v = 1; v <= 4; ++v) mixer.Stop(v);
  // Stopping a voice that was never started has no effect.
  mixer.Stop(99);
  mixer.Mix(out.data(), 10);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.0f);
  EXPECT_FALSE(mixer.HasEndingVoices());
}

TEST(AudioMixer, WhenEveryVoiceIsTakenTheLeastImportantSoundIsTheOneNotHeard) {
  // With room for three voices, the fourth start must either push one out or be refused. Priority
  // is compared first, and loudness, set here by distance, decides between equal priorities.
  hearth::AudioMixer mixer(kRate, 3);
  auto pcm = Constant(0.1f, 1000);
  auto start = [&](hearth::VoiceId voice, int priority, float distance) {
    SoundPlay sound = At({0, 0, distance});
    sound.voice = voice;
    sound.priority = priority;
    return mixer.Start(sound, pcm);
  };
  ASSERT_TRUE(start(1, 128, 1));
  ASSERT_TRUE(start(2, 128, 20));  // the faintest of the ordinary ones
  ASSERT_TRUE(start(3, 200, 50));
  EXPECT_FALSE(start(4, 128, 30)) << "fainter than every ordinary sound and no more important";
  EXPECT_FALSE(start(5, 10, 0)) << "less important than all, however loud";
  EXPECT_TRUE(start(6, 128, 2)) << "louder than the faintest ordinary sound";
  EXPECT_TRUE(mixer.Has(1));
  EXPECT_FALSE(mixer.Has(2));
  EXPECT_TRUE(mixer.Has(3)) << "an important sound is kept even when faint";
  EXPECT_TRUE(mixer.Has(6));
  // Either ordinary voice may give way here; the check only demands that voices 1 and 6 are not
  // both left.
  EXPECT_TRUE(start(7, 255, 59));
  EXPECT_FALSE(mixer.Has(1) && mixer.Has(6)) << "a more important sound takes an ordinary one's place";
  EXPECT_EQ(mixer.Voices(), 3);
}

TEST(AudioMixer, ASoundWithNoSamplesIsNotStarted) {
  hearth::AudioMixer mixer(kRate);
  EXPECT_FALSE(mixer.Start(SoundPlay{}, nullptr));
  EXPECT_FALSE(mixer.Start(SoundPlay{}, Constant(0.5f, 0)));
  EXPECT_EQ(mixer.Voices(), 0);
}

TEST(SoundBank, ReadsFilesInsideTheContentFolderOnlyAndSaysOnceWhatItRefused) {
  hearth_test::TempContent content;
  hearth::PcmSound tone;
  tone.rate = 8000;
  tone.samples = {0.5f, -0.5f};
  const std::vector<std::uint8_t> bytes = hearth::EncodeWav(tone);
  content.Write("audio/tone.wav", std::string(bytes.begin(), bytes.end()));
  content.Write("audio/text.wav", "not a sound");
  hearth::SoundBank bank(content.Root());
  hearth::LogCapture log;
  auto read = bank.Get("audio/tone.wav");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->samples.size(), 2u);
  // The second Get hands back the same object, so the file is not decoded again.
  EXPECT_EQ(bank.Get("audio/tone.wav"), read) << "read once";
  EXPECT_TRUE(bank.Get("audio/../audio/tone.wav")) << "a path that stays inside is read";
  // Two requests for each of the five paths make ten refusals but five warnings, so the bank has
  // to remember failures as well as sounds.
  for (const char* refused : {"../outside.wav", "/etc/passwd", "audio/missing.wav", "audio/text.wav", ""}) {
    EXPECT_FALSE(bank.Get(refused)) << refused;
    EXPECT_FALSE(bank.Get(refused)) << refused;
  }
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning), 5u) << "each refused file is said once";
}

}  // namespace
