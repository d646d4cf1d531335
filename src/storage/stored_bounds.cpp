/*
 * Checks values read from the store and either brings them into range or reports them as unusable.
 * The checks share one set of warned keys through Warn, so a key that fails several checks is
 * logged once until Reset. The result is still corrected or refused each time, even when the
 * warning is suppressed.
 */
#include "storage/stored_bounds.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "hearth/log.h"

namespace Emberwild {

namespace {
// The shortest text that reads back as the same float: 0.1 gives "0.1", where std::to_string would
// give "0.100000".
std::string Number(float value) { return fmt::format("{}", value); }
}  // namespace

StoredBounds::StoredBounds(std::string owner) : m_Owner(std::move(owner)) {}

bool StoredBounds::Warn(std::string_view key, std::string_view what) {
  if (m_Warned.contains(key)) return false;
  m_Warned.emplace(key);
  hearth::Log::Warning(m_Owner + " - The stored '" + std::string(key) + "' " + std::string(what) + ".");
  return true;
}

int StoredBounds::Clamp(std::string_view key, int value, int low, int high) {
  if (value >= low && value <= high) return value;
  // Needs low <= high. With 0..99, 130 gives 99 and -5 gives 0.
  const int bounded = value < low ? low : high;
  Warn(key, "held " + std::to_string(value) + ", outside " + std::to_string(low) + ".." + std::to_string(high) +
                "; " + std::to_string(bounded) + " was used");
  return bounded;
}

float StoredBounds::Clamp(std::string_view key, float value, float low, float high, float fallback) {
  // Must come before the range test: NaN fails both comparisons there and would end up as `high`.
  // Infinities also take the fallback, which is returned without being clamped.
  if (!std::isfinite(value)) {
    Warn(key, "held " + Number(value) + ", not a number; " + Number(fallback) + " was used");
    return fallback;
  }
  if (value >= low && value <= high) return value;
  const float bounded = value < low ? low : high;
  Warn(key, "held " + Number(value) + ", outside " + Number(low) + ".." + Number(high) + "; " + Number(bounded) +
                " was used");
  return bounded;
}

bool StoredBounds::Finite(std::string_view key, float value) {
  if (std::isfinite(value)) return true;
  Warn(key, "held " + Number(value) + ", not a number; it was ignored");
  return false;
}

bool StoredBounds::Finite(std::string_view key, const hearth::Vector3& value) {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
  Warn(key, "held a part that is not a number; it was ignored");
  return false;
}

bool StoredBounds::Finite(std::string_view key, const hearth::Quaternion& value) {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z) && std::isfinite(value.w)) return true;
  Warn(key, "held a part that is not a number; it was ignored");
  return false;
}

}  // namespace Emberwild
