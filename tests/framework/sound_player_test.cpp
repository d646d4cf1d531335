/*
 * Plays clips from a SoundPlayer and reads back what hearth::Audio recorded: file, volume, pitch
 * and position. That record is global, so it is reset around each test and again wherever a test
 * compares separate runs. The clips are named a, b and c, which lets a whole run be compared as
 * one short string such as "abcabca". The random choices come from the generator seeded by the
 * world.
 */
#include "framework/sound_player.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hearth/world.h"

namespace Emberwild {
namespace {

// The clips belong to the fixture and the players hold only their addresses, so a player from
// ListOf must not outlive the test. ListOf takes at most 3, the size of the clips array.
class SoundPlayerTest : public ::testing::Test {
 protected:
  SoundPlayerTest() {
    hearth::Audio::Reset();
    for (int i = 0; i < 3; ++i) clips[i].m_File = std::string(1, static_cast<char>('a' + i));
  }
  ~SoundPlayerTest() override { hearth::Audio::Reset(); }

  SoundPlayer ListOf(int count) {
    SoundPlayer player;
    for (int i = 0; i < count; ++i) player.m_Sounds.emplace_back(&clips[i]);
    return player;
  }

  /// The files played so far, in order.
  static std::string Played() {
    std::string files;
    for (const hearth::SoundPlay& sound : hearth::Audio::Played()) files += sound.file;
    return files;
  }

  // The seed is fixed so that the random selections repeat from run to run.
  hearth::World world{hearth::WorldOptions{.seed = 7}};
  hearth::AudioClip clips[3];
};

// Ninety plays over three clips are enough to tell the methods apart: a free random choice is all
// but certain to repeat a clip back to back, while the other two must not do so even once.
TEST_F(SoundPlayerTest, EachSelectionMethodPicksAsItsNameSays) {
  struct Case {
    SelectionMethod method;
    const char* name;
    bool inOrder;
    bool repeatsAllowed;
  };
  const Case cases[] = {
      {SelectionMethod::Randomly, "Randomly", false, true},
      {SelectionMethod::RandomlyButExcludeLast, "RandomlyButExcludeLast", false, false},
      {SelectionMethod::InSequence, "InSequence", true, false},
  };
  for (const Case& c : cases) {
    // Cleared for each method, so that the string below holds only the plays of that method.
    hearth::Audio::Reset();
    SoundPlayer player = ListOf(3);
    for (int i = 0; i < 90; ++i) player.Play2D(c.method);

    const std::string played = Played();
    ASSERT_EQ(played.size(), 90u) << c.name;
    EXPECT_EQ(std::set<char>(played.begin(), played.end()).size(), 3u) << c.name << ": every clip plays";
    bool repeated = false;
    // Compares neighbours only; a clip may well return after another one has played.
    for (std::size_t i = 1; i < played.size(); ++i) repeated |= played[i] == played[i - 1];
    EXPECT_EQ(repeated, c.repeatsAllowed) << c.name << ": " << played;
    if (c.inOrder) {
      EXPECT_EQ(played.substr(0, 7), "abcabca") << c.name;
    }
  }
}

// Excluding the last clip would leave nothing to choose from here, so a list of one has to repeat
// its clip. Three methods with two plays each give six letters.
TEST_F(SoundPlayerTest, ASingleClipPlaysEveryTimeWhateverTheMethod) {
  SoundPlayer player = ListOf(1);
  for (SelectionMethod method :
       {SelectionMethod::Randomly, SelectionMethod::RandomlyButExcludeLast, SelectionMethod::InSequence}) {
    player.Play2D(method);
    player.Play2D(method);
  }
  EXPECT_EQ(Played(), "aaaaaa");
}

TEST_F(SoundPlayerTest, AnEmptyListPlaysNothing) {
  SoundPlayer player;
  hearth::AudioSource* source = world.CreateGameObject("Source").AddComponent<hearth::AudioSource>();

  // The source is a real one, so the silence comes from the empty list and not from a missing
  // source.
  player.Play(SelectionMethod::Randomly, source);
  player.Play2D(SelectionMethod::RandomlyButExcludeLast);
  player.PlayAtPosition(SelectionMethod::InSequence, {1, 2, 3});

  EXPECT_TRUE(hearth::Audio::Played().empty());
}

TEST_F(SoundPlayerTest, TheSameSeedPicksTheSameClips) {
  SoundPlayer player = ListOf(3);
  for (int i = 0; i < 20; ++i) player.Play2D(SelectionMethod::Randomly);
  const std::string first = Played();

  hearth::Audio::Reset();
  // Making a second world with the same seed starts the random sequence over, and so the replay
  // draws the same clips. Without it the draws would simply go on from where the first run
  // stopped.
  hearth::World again{hearth::WorldOptions{.seed = 7}};
  SoundPlayer replay = ListOf(3);
  for (int i = 0; i < 20; ++i) replay.Play2D(SelectionMethod::Randomly);

  EXPECT_EQ(Played(), first);
}

// The drawn volume is multiplied by the caller's factor: 0.5 to 0.7 times 0.5 gives 0.25 to 0.35.
// The pitch is not scaled and stays within 0.9 to 1.1.
TEST_F(SoundPlayerTest, VolumeAndPitchAreDrawnFromTheRangesAndTheVolumeIsScaled) {
  SoundPlayer player = ListOf(2);
  player.m_VolumeRange = {0.5f, 0.7f};
  player.m_PitchRange = {0.9f, 1.1f};
  hearth::GameObject& holder = world.CreateGameObject("Gun");
  holder.GetTransform().SetPosition({4, 5, 6});
  auto* source = holder.AddComponent<hearth::AudioSource>();
  source->m_SpatialBlend = 1;

  player.Play(SelectionMethod::InSequence, source, 0.5f);
  player.Play2D(SelectionMethod::InSequence, 0.5f);
  player.PlayAtPosition(SelectionMethod::InSequence, {1, 2, 3}, 0.5f);

  const std::vector<hearth::SoundPlay>& played = hearth::Audio::Played();
  ASSERT_EQ(played.size(), 3u);
  for (const hearth::SoundPlay& sound : played) {
    EXPECT_GE(sound.volume, 0.25f);
    EXPECT_LE(sound.volume, 0.35f);
    EXPECT_GE(sound.pitch, 0.9f);
    EXPECT_LE(sound.pitch, 1.1f);
  }
  EXPECT_EQ(source->m_Pitch, played[0].pitch) << "a one-shot plays at the source's pitch";
  // A play through a source takes the position of the source's object, PlayAtPosition takes the
  // one it is given, and Play2D is not spatial.
  EXPECT_EQ(played[0].position, (hearth::Vector3{4, 5, 6}));
  EXPECT_FALSE(played[1].spatial);
  EXPECT_TRUE(played[2].spatial);
  EXPECT_EQ(played[2].position, (hearth::Vector3{1, 2, 3}));
}

TEST_F(SoundPlayerTest, WithoutRangesClipsPlayAtTheFactorAndNaturalPitch) {
  SoundPlayer player = ListOf(1);

  player.Play2D(SelectionMethod::Randomly, 0.6f);

  ASSERT_EQ(hearth::Audio::Played().size(), 1u);
  // Exact comparison works because an untouched volume range leaves the factor as it is, with no
  // random share in it.
  EXPECT_EQ(hearth::Audio::Played()[0].volume, 0.6f);
  EXPECT_EQ(hearth::Audio::Played()[0].pitch, 1);
}

}  // namespace
}  // namespace Emberwild
