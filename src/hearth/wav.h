#pragma once
// Sound files: RIFF WAVE with integer PCM, read into one channel of floats.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hearth {

/// A decoded sound: mono samples in [-1, 1] at `rate` frames a second.
struct PcmSound {
  int rate = 0;
  std::vector<float> samples;
  /// Seconds at its own rate.
  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

/// Longest sound a file may hold; a longer one is refused rather than filling memory.
inline constexpr double kMaxSoundSeconds = 600;

/// Reads 8-, 16-, 24- or 32-bit integer PCM, any channel count (mixed down to one), at 1 kHz
/// to 192 kHz. False with `error` set for anything else, a cut file included; `sound` is
/// left as it was then.
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmSound& sound, std::string& error);

/// Writes 16-bit mono PCM, as the sound generator and the tests make them.
std::vector<std::uint8_t> EncodeWav(const PcmSound& sound);

}  // namespace hearth
