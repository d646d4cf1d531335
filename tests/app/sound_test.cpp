// The sound card for real: SDL's disk audio driver writes what the mixer renders to a file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/program_support.h"
#include "support/damaged_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind: its exit status, what it printed and what the device
// received.
struct Heard {
  int status = 0;
  std::string output;
  std::vector<float> samples;  // float stereo, as the device was opened
};

// Runs the real binary on the script with SDL's audio sent to a file. The directory belongs to
// this call, so the sound is read into memory before returning.
Heard Play(const std::string& script) {
  emberwild_test::TempDir dir("emberwild-sound");
  const fs::path scriptFile = dir.Path() / "play.ews";
  const fs::path sound = dir.Path() / "sound.raw";
  emberwild_test::WriteBytes(scriptFile, script);
  Heard heard;
  // The disk driver keeps to real time, as a sound card does: the run waits for its sounds.
  heard.output = emberwild_test::Capture("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() + "' " +
                                             std::string(EMBERWILD_BINARY) +
                                             " --headless --sound --script '" + scriptFile.string() + "'",
                                         heard.status);
  const std::string bytes = emberwild_test::ReadBytes(sound);
  // The division drops a last incomplete sample: 10 bytes make 2 floats. The bytes are then copied
  // rather than cast, as a string's buffer need not be aligned for floats.
  heard.samples.resize(bytes.size() / sizeof(float));
  if (!heard.samples.empty()) std::memcpy(heard.samples.data(), bytes.data(), heard.samples.size() * sizeof(float));
  return heard;
}

// The loudest sample, whatever its sign. A NaN would slip through std::max unnoticed, so anything
// not finite counts as 1e9 and fails the upper bound. No samples at all also give 0, which is why
// the tests first check that the device wrote something.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::isfinite(s) ? std::abs(s) : 1e9f);
  return peak;
}

TEST(Sound, ADrinkIsHeardOnTheSoundCard) {
  // The script checks the game's own list of played sounds; the samples show whether the sound
  // also reached the device. The closing step gives it time to be written.
  const Heard heard = Play(
      "load forest2\nstep 0.5\n"
      "add-item Hotbar \"Water Bottle\" 3\npointer down 532 48\npointer up 532 48\n"
      "state sounds\nexpect sounds.played[0].clip == \"Audio/Items/Drink\"\nstep 1\n");
  ASSERT_EQ(heard.status, app::kDriverOk) << heard.output;
  ASSERT_FALSE(heard.samples.empty()) << "the device wrote nothing";
  EXPECT_GT(Peak(heard.samples), 0.05f) << heard.output;
  // Full scale for float samples is 1, so a louder peak would be clipped by a real card.
  EXPECT_LE(Peak(heard.samples), 1.0f);
}

TEST(Sound, APlayWithNothingToHearLeavesSilence) {
  const Heard heard = Play("load forest2\nstep 1\nstate sounds\nexpect sounds.played == []\n");
  ASSERT_EQ(heard.status, app::kDriverOk) << heard.output;
  ASSERT_FALSE(heard.samples.empty()) << "the device wrote nothing";
  // Exactly zero: with nothing playing, the mixer may not add even faint noise.
  EXPECT_EQ(Peak(heard.samples), 0.0f);
}

// The settings' master volume dragged to nothing (and stepped up and down again by the keys),
// then a drink: played by the game, not heard.
TEST(Sound, TheMasterVolumeDraggedToNothingSilencesWhatPlays) {
  // The drag ends far left of where it began, and the two arrow keys, each given a frame, must
  // bring the slider back to the same end. The drink comes only after the page is closed and the
  // game resumed.
  const Heard heard = Play(
      "load forest2\nstep 0.5\nclick \"/Canvas/Pause/Button\"\nclick \"/Canvas/Pause/Panel/Settings\"\nframes 1\n"
      "pointer down 895 480\npointer move 700 480\npointer move 300 480\npointer up 300 480\n"
      "key RightArrow tap\nframes 1\nkey LeftArrow tap\nframes 1\n"
      "get-pref masterVolume\nclick \"/Canvas/Pause/Settings Panel/Close\"\n"
      "click \"/Canvas/Pause/Panel/Resume\"\nframes 1\n"
      "add-item Hotbar \"Water Bottle\" 3\npointer down 532 48\npointer up 532 48\n"
      "state sounds\nexpect sounds.played[0].clip == \"Audio/Items/Drink\"\nstep 1\n");
  ASSERT_EQ(heard.status, app::kDriverOk) << heard.output;
  // The stored volume must read as zero too, so the silence below comes from the setting and not
  // from a sound that was never mixed.
  EXPECT_NE(heard.output.find("\"value\":0.0"), std::string::npos) << heard.output;
  ASSERT_FALSE(heard.samples.empty()) << "the device wrote nothing";
  EXPECT_EQ(Peak(heard.samples), 0.0f) << heard.output;
}

TEST(Sound, SoundIsRefusedWithoutHeadlessAndWithoutADevice) {
  int status = 0;
  std::string out = emberwild_test::Capture(std::string(EMBERWILD_BINARY) + " --sound --screenshot x.png", status);
  EXPECT_EQ(status, app::kDriverError);
  EXPECT_NE(out.find("--sound is for --headless"), std::string::npos) << out;
  // SDL knows no driver of this name, so the device cannot be opened, and the empty script leaves
  // nothing else to fail. The colon in the expected message tells this refusal from the one above.
  out = emberwild_test::Capture("SDL_AUDIODRIVER=none-such " + std::string(EMBERWILD_BINARY) +
                                    " --headless --sound --script /dev/null",
                                status);
  EXPECT_EQ(status, app::kDriverError);
  EXPECT_NE(out.find("--sound:"), std::string::npos) << out;
}

}  // namespace
