#pragma once
// Seeded randomness: one generator per world, so a seed and a script give the same run.

#include <cstdint>

#include "hearth/math.h"

namespace hearth {

/// A small, fast generator (xoshiro128**) with portable ranges.
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextUInt();
  /// Uniform in [min, max); min when max <= min.
  int Range(int min, int max);
  /// Uniform in [min, max], both ends included.
  float Range(float min, float max);
  /// Uniform in [0, 1].
  float Value();
  Vector3 InsideUnitSphere();
  Vector2 InsideUnitCircle();

 private:
  std::uint32_t m_State[4] = {};
};

/// Static view of the current world's generator.
struct Random {
  static void InitState(std::uint64_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float Value();
  static Vector3 InsideUnitSphere();
  static Vector2 InsideUnitCircle();
};

}  // namespace hearth
