/*
 * Tests reading and writing of WAV sound held in memory. Wave builds files byte by byte through
 * Put, so the decoder is checked against bytes that the encoder had no part in, and only the round
 * trip uses both. Refused files must also leave the caller's sound as it was.
 */
#include "hearth/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the lowest byte first, as WAV stores its numbers: 0x1234 in two bytes becomes 34 12. At
// most four bytes make sense, since a shift of 32 is undefined.
void Put(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A file of `channels` x `bits` PCM holding `data` as its data chunk, with an optional
// chunk the reader must step over before the format.
Bytes Wave(int channels, int bits, int rate, const Bytes& data, int format = 1, bool extraChunk = false) {
  Bytes body;
  if (extraChunk) {
    body.insert(body.end(), {'L', 'I', 'S', 'T'});
    // The stated size is 3 though four bytes follow. The padding byte is not counted, so a reader
    // that skips only 3 loses its place.
    Put(body, 3, 4);
    body.insert(body.end(), {1, 2, 3, 0});  // odd size, padded
  }
  body.insert(body.end(), {'f', 'm', 't', ' '});
  Put(body, 16, 4);
  Put(body, static_cast<std::uint32_t>(format), 2);
  Put(body, static_cast<std::uint32_t>(channels), 2);
  Put(body, static_cast<std::uint32_t>(rate), 4);
  Put(body, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  Put(body, static_cast<std::uint32_t>(channels * bits / 8), 2);
  Put(body, static_cast<std::uint32_t>(bits), 2);
  body.insert(body.end(), {'d', 'a', 't', 'a'});
  Put(body, static_cast<std::uint32_t>(data.size()), 4);
  body.insert(body.end(), data.begin(), data.end());
  Bytes file = {'R', 'I', 'F', 'F'};
  // The RIFF size covers all that follows it, hence 4 more for the WAVE tag.
  Put(file, static_cast<std::uint32_t>(body.size() + 4), 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E'});
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(Wav, WhatIsWrittenReadsBackWithinOneStep) {
  hearth::PcmSound sound;
  sound.rate = 22050;
  // Includes both ends of the range, where scaling to integers is most likely to overflow.
  sound.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
  hearth::PcmSound read;
  std::string error;
  ASSERT_TRUE(hearth::DecodeWav(hearth::EncodeWav(sound), read, error)) << error;
  EXPECT_EQ(read.rate, 22050);
  ASSERT_EQ(read.samples.size(), sound.samples.size());
  for (std::size_t i = 0; i < sound.samples.size(); ++i) EXPECT_NEAR(read.samples[i], sound.samples[i], 1.0 / 16384);
}

TEST(Wav, EverySampleWidthAndChannelCountReadsAsOneChannel) {
  // Eight-bit samples are unsigned with silence at 128, so 255 gives 127/128. Wider ones are
  // signed: 0x4000 of 0x8000 is 0.5. The first stereo frame averages 0.5 and 0 to 0.25.
  struct Case {
    const char* name;
    int channels, bits;
    Bytes data;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"8-bit", 1, 8, {128, 255, 0}, {0.0f, 127 / 128.0f, -1.0f}},
      {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
      {"24-bit", 1, 24, {0x00, 0x00, 0x40}, {0.5f}},
      {"32-bit", 1, 32, {0x00, 0x00, 0x00, 0xC0}, {-0.5f}},
      // Left and right averaged: a sound in one ear only comes out at half.
      {"stereo", 2, 16, {0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40}, {0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    hearth::PcmSound read;
    std::string error;
    // Each case also carries the extra chunk, so its skipping is tested at every width.
    ASSERT_TRUE(hearth::DecodeWav(Wave(c.channels, c.bits, 8000, c.data, 1, true), read, error)) << c.name << ": " << error;
    ASSERT_EQ(read.samples.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(read.samples[i], c.expected[i], 1e-3) << c.name << " " << i;
  }
}

TEST(Wav, DamagedOrUnsupportedFilesAreRefusedAndTheSoundKept) {
  const Bytes good = Wave(1, 16, 8000, Bytes(200, 0));
  Bytes cut = good;
  cut.resize(cut.size() - 1);  // the data chunk now claims one byte more than is there
  Bytes noData = Wave(1, 16, 8000, {});
  noData.resize(noData.size() - 8);  // drop the data chunk's header
  Bytes hugeClaim = good;
  // Offset 40 is the size field: 12 bytes of RIFF header, 24 of format chunk and 4 of data tag.
  std::memcpy(hugeClaim.data() + 40, "\xff\xff\xff\x7f", 4);  // data size far beyond the file
  struct Case {
    const char* name;
    Bytes file;
  };
  // The last case has one byte per sample: 3,600,000 at 1000 a second last 3600 seconds.
  const Case cases[] = {
      {"empty", {}},
      {"not RIFF", Bytes(64, 'x')},
      {"cut inside the data", cut},
      {"no data chunk", noData},
      {"a size beyond the file", hugeClaim},
      {"float samples", Wave(1, 32, 8000, Bytes(8, 0), 3)},
      {"no channels", Wave(0, 16, 8000, Bytes(8, 0))},
      {"12-bit", Wave(1, 12, 8000, Bytes(8, 0))},
      {"a rate of 10 Hz", Wave(1, 16, 10, Bytes(8, 0))},
      {"an hour at 1 kHz", Wave(1, 8, 1000, Bytes(3'600'000, 128))},
  };
  for (const Case& c : cases) {
    hearth::PcmSound sound;
    // Odd but recognisable values, so a decoder that writes to its output before it refuses the
    // file is caught.
    sound.rate = 7;
    sound.samples = {0.5f};
    std::string error;
    EXPECT_FALSE(hearth::DecodeWav(c.file, sound, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(sound.rate, 7) << c.name;
    EXPECT_EQ(sound.samples.size(), 1u) << c.name;
  }
}

}  // namespace
