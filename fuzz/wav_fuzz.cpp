// The sound file reader on any bytes: a sound of its length, or a refusal that keeps the old one.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "hearth/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hearth::PcmSound sound;
  sound.rate = 1;
  sound.samples = {0.25f};
  std::string error;
  if (!hearth::DecodeWav(std::span(data, size), sound, error)) {
    fuzz::Require(!error.empty(), "a refusal says why");
    fuzz::Require(sound.rate == 1 && sound.samples.size() == 1, "a refused file leaves the sound as it was");
    return 0;
  }
  fuzz::Require(sound.rate >= 1000 && sound.rate <= 192000, "the rate is one that can be played");
  fuzz::Require(sound.Seconds() <= hearth::kMaxSoundSeconds, "no longer than allowed");
  fuzz::Require(sound.samples.size() <= size, "no sample is made up");
  for (float s : sound.samples) fuzz::Require(std::isfinite(s) && s >= -1 && s <= 1, "samples lie in [-1, 1]");
  return 0;
}
