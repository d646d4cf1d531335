#pragma once
/// Bounds on values read back from the store: a stored value outside what the game can hold is
/// brought into range (or ignored when it is not a number), with one warning per key and load.

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "framework/saturating.h"
#include "hearth/math.h"

namespace Emberwild {

/// One load's bounds. Each restore keeps one while it reads its keys, so a key whose array
/// holds many bad entries is still warned of once.
class StoredBounds {
 public:
  /// `owner` begins every warning, as the game's log texts do: "[StartupItems]".
  explicit StoredBounds(std::string owner);

  /// `value` within `low`..`high`; outside, the nearer end, warned of once for `key`.
  int Clamp(std::string_view key, int value, int low, int high);
  /// The same for a float; a value that is not a finite number gives `fallback` (warned).
  float Clamp(std::string_view key, float value, float low, float high, float fallback);
  /// Whether every part is a finite number; warns once for `key` when not.
  bool Finite(std::string_view key, const hearth::Vector3& value);
  bool Finite(std::string_view key, const hearth::Quaternion& value);
  /// Whether `value` is finite; warns once for `key` when not.
  bool Finite(std::string_view key, float value);
  /// Warns once for `key`: "<owner> - The stored '<key>' <what>."; true when this call warned.
  bool Warn(std::string_view key, std::string_view what);
  /// Forgets which keys were warned of, for the next load.
  void Reset() { m_Warned.clear(); }

 private:
  std::string m_Owner;
  std::set<std::string, std::less<>> m_Warned;
};

}  // namespace Emberwild
