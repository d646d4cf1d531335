/*
 * Produces a world's random numbers: Seed spreads a 64-bit seed over four words of state, NextUInt
 * advances them one step, and the other draws are built on NextUInt. The static Random functions
 * forward to the generator of the current world. All draws share one sequence, so adding, removing
 * or reordering a call changes what later calls return for the same seed.
 */
#include "hearth/random.h"

#include "hearth/world.h"

namespace hearth {
namespace {
// k must lie in 1 to 31; 0 would shift by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(std::uint64_t seed) {
  // SplitMix advances `seed` on each call and maps different inputs to different outputs, so a and
  // b cannot both be 0. An all-zero state would yield 0 forever.
  std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
  m_State[0] = static_cast<std::uint32_t>(a);
  m_State[1] = static_cast<std::uint32_t>(a >> 32);
  m_State[2] = static_cast<std::uint32_t>(b);
  m_State[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Rng::NextUInt() {
  std::uint32_t result = Rotl(m_State[1] * 5, 7) * 9;
  std::uint32_t t = m_State[1] << 9;
  m_State[2] ^= m_State[0];
  m_State[3] ^= m_State[1];
  m_State[1] ^= m_State[2];
  m_State[0] ^= m_State[3];
  m_State[2] ^= t;
  m_State[3] = Rotl(m_State[3], 11);
  return result;
}

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  // The difference is taken in 64 bits because max - min can overflow an int. For Range(10, 20)
  // the span is 10, and a draw of 0x80000000 scales to 5, giving 15.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>((NextUInt() * span) >> 32));
}

// 24 bits fit a float exactly, and dividing by the largest such number makes 1 reachable.
float Rng::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Rng::Range(float min, float max) { return min + (max - min) * Value(); }

Vector3 Rng::InsideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Points in the cube's corners are drawn again, so the number of draws used varies.
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Rng::InsideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

void Random::InitState(std::uint64_t seed) { World::Current().GetRandom().Seed(seed); }
int Random::Range(int min, int max) { return World::Current().GetRandom().Range(min, max); }
float Random::Range(float min, float max) { return World::Current().GetRandom().Range(min, max); }
float Random::Value() { return World::Current().GetRandom().Value(); }
Vector3 Random::InsideUnitSphere() { return World::Current().GetRandom().InsideUnitSphere(); }
Vector2 Random::InsideUnitCircle() { return World::Current().GetRandom().InsideUnitCircle(); }

}  // namespace hearth
