// Every sound clip of the shipped content has a sound a player hears.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hearth/audio.h"
#include "hearth/wav.h"
#include "hearth/world.h"

namespace {

namespace fs = std::filesystem;

TEST(SoundFiles, EveryClipOfTheContentHasASoundOfItsLength) {
  hearth::World world;
  const fs::path audio = fs::path(world.ContentRoot()) / "assets" / "Audio";
  // Counted so that a folder without clips fails at the end instead of passing with nothing
  // checked.
  int clips = 0;
  for (const auto& entry : fs::recursive_directory_iterator(audio)) {
    if (entry.path().extension() != ".json") continue;
    // Asset names are relative to the assets folder, without extension and with forward slashes on
    // every platform: assets/Audio/Step.json becomes Audio/Step.
    std::string asset = fs::relative(entry.path(), fs::path(world.ContentRoot()) / "assets").replace_extension().generic_string();
    // The cast gives null both when nothing was loaded and when the asset is of another type.
    const auto* clip = dynamic_cast<const hearth::AudioClip*>(world.GetResources().LoadAsset(asset));
    ASSERT_NE(clip, nullptr) << asset;
    ++clips;
    ASSERT_FALSE(clip->m_File.empty()) << asset << " names no sound file: run python3 tools/make_sounds.py";
    // Unlike the asset name, m_File is relative to the content root itself.
    std::ifstream in(fs::path(world.ContentRoot()) / clip->m_File, std::ios::binary);
    ASSERT_TRUE(in) << asset << ": " << clip->m_File << " is missing: run python3 tools/make_sounds.py";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hearth::PcmSound sound;
    std::string error;
    ASSERT_TRUE(hearth::DecodeWav(bytes, sound, error)) << clip->m_File << ": " << error;
    // The game clock judges a play by the clip's length; the sound must last as long.
    EXPECT_NEAR(sound.Seconds(), clip->m_Length, 0.01) << clip->m_File;
    float peak = 0;
    // Samples swing both ways around zero, so the peak is taken from absolute values.
    for (float s : sound.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << clip->m_File << " is nearly silent";
  }
  EXPECT_GT(clips, 0);
}

}  // namespace
