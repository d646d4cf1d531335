#include "hearth/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace hearth {
namespace {

// A fixed shuffle of 0..255 (our own, from a small integer hash), so the pattern never
// depends on the platform's generators.
std::array<std::uint8_t, 512> MakePermutation() {
  std::array<std::uint8_t, 256> base{};
  for (int i = 0; i < 256; ++i) base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::uint32_t state = 0x9E3779B9u;
  for (int i = 255; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
    std::swap(base[static_cast<std::size_t>(i)], base[static_cast<std::size_t>(j)]);
  }
  std::array<std::uint8_t, 512> table{};
  for (std::size_t i = 0; i < 512; ++i) table[i] = base[i & 255];
  return table;
}

const std::array<std::uint8_t, 512>& Permutation() {
  static const std::array<std::uint8_t, 512> table = MakePermutation();
  return table;
}

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Unit gradients at eight directions: the noise then stays within ±√½.
float Gradient(std::uint8_t hash, float x, float y) {
  constexpr float kDiagonal = 0.70710678f;
  switch (hash & 7) {
    case 0: return x;
    case 1: return -x;
    case 2: return y;
    case 3: return -y;
    case 4: return (x + y) * kDiagonal;
    case 5: return (x - y) * kDiagonal;
    case 6: return (-x + y) * kDiagonal;
    default: return (-x - y) * kDiagonal;
  }
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  // Wrapping the cell index keeps huge inputs (a long-running clock) inside the table.
  const auto cx = static_cast<std::size_t>(static_cast<std::int64_t>(fx) & 255);
  const auto cy = static_cast<std::size_t>(static_cast<std::int64_t>(fy) & 255);
  const float dx = x - fx;
  const float dy = y - fy;
  const auto& p = Permutation();
  const std::uint8_t aa = p[p[cx] + cy];
  const std::uint8_t ab = p[p[cx] + cy + 1];
  const std::uint8_t ba = p[p[cx + 1] + cy];
  const std::uint8_t bb = p[p[cx + 1] + cy + 1];
  const float u = Fade(dx);
  const float v = Fade(dy);
  const float bottom = Lerp(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u);
  const float top = Lerp(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u);
  const float noise = Lerp(bottom, top, v);  // within ±√½
  return std::clamp(0.5f + noise * 0.70710678f, 0.0f, 1.0f);
}

}  // namespace hearth
