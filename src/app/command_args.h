#pragma once
// The readers of a command's words: every driver command reads its numbers, points and names
// with these, so each kind has one rule and one error text:
//   "expected a whole number from 0 to 100, got 'x'"
//   "expected a number from -1 to 1, got 'x'"          (finite, also once narrowed to float)
//   "expected true or false, got 'x'"
//   "expected three numbers X Y Z, got '1 2 x'"
//   "expected a name (not empty, no control characters), got ''"
// A range without a lower or upper end reads "from 0" or "up to 5"; with neither, no range.
// A word longer than 40 bytes is shown cut, with "...".

#include <concepts>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "hearth/math.h"

namespace app {

namespace detail {
// A bound equal to the type's own limit is no bound: it is not shown unless the word passes it.
bool ReadWhole(const std::string& word, long long min, long long max, bool minShown, bool maxShown, long long& value,
               std::string& error);
bool ReadReal(const std::string& word, double min, double max, bool narrowToFloat, double& value, std::string& error);
}  // namespace detail

/// Sets `error` to the command's usage line and answers false, for a wrong number of words.
bool Usage(std::string& error, const char* usage);

/// A whole number from `min` to `max` (decimal digits, a leading '-', nothing else).
template <std::integral T>
bool ReadInt(const std::string& word, T& value, std::string& error,
             std::type_identity_t<T> min = std::numeric_limits<T>::lowest(),
             std::type_identity_t<T> max = std::numeric_limits<T>::max()) {
  static_assert(sizeof(T) <= sizeof(long long) && !std::is_same_v<T, bool>);
  long long read = 0;
  if (!detail::ReadWhole(word, static_cast<long long>(min), static_cast<long long>(max),
                         min != std::numeric_limits<T>::lowest(), max != std::numeric_limits<T>::max(), read, error))
    return false;
  value = static_cast<T>(read);
  return true;
}

/// A finite number from `min` to `max` (a float stays finite once narrowed).
template <std::floating_point T>
bool ReadFloat(const std::string& word, T& value, std::string& error,
               std::type_identity_t<T> min = std::numeric_limits<T>::lowest(),
               std::type_identity_t<T> max = std::numeric_limits<T>::max()) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  double read = 0;
  if (!detail::ReadReal(word, min, max, std::is_same_v<T, float>, read, error)) return false;
  value = static_cast<T>(read);
  return true;
}

/// `true` or `false`.
bool ReadBool(const std::string& word, bool& value, std::string& error);

/// Three finite numbers (as floats) from `args[from]`: a point or a direction.
bool ReadVector(const std::vector<std::string>& args, std::size_t from, hearth::Vector3& value, std::string& error);

/// Whether `word` is a name: not empty, no control characters (an object path, an item, a
/// key, a scene). The command goes on with the word itself.
bool ReadName(const std::string& word, std::string& error);

}  // namespace app
