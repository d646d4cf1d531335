/*
 * Follows a path through a JSON value to one element, and compares such an element with a word of
 * the script. The two halves report trouble differently: a null pointer for a path that leads
 * nowhere, false for a comparison that cannot be made. A comparison that merely fails returns true
 * with `passed` false, so callers must look at both. Nothing is kept between calls.
 */
#include "app/expect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace app {
namespace {
// The whole text must be a number: "1.5x" is none, and CheckValue then compares as text.
bool ParseNumber(const std::string& text, double& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool IsIndex(std::string_view text, std::size_t& index) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}
}  // namespace

// Takes names and indexes in turn: "messages[0].text" goes to messages, its element 0, then text.
// An empty path gives the root. The pointer goes into `root`, so it must not be used once that
// value is changed or gone.
const nlohmann::json* LookUpPath(const nlohmann::json& root, const std::string& path, std::string& error) {
  const nlohmann::json* current = &root;
  std::size_t i = 0;
  std::string walked;
  while (i < path.size()) {
    if (path[i] == '[') {
      std::size_t close = path.find(']', i);
      std::size_t index = 0;
      if (close == std::string::npos || !IsIndex(std::string_view(path).substr(i + 1, close - i - 1), index)) {
        error = "bad index in '" + path + "'";
        return nullptr;
      }
      if (!current->is_array() || index >= current->size()) {
        error = "'" + walked + "' has no element " + std::to_string(index);
        return nullptr;
      }
      current = &(*current)[index];
      walked += path.substr(i, close - i + 1);
      i = close + 1;
      if (i < path.size() && path[i] == '.') ++i;
      continue;
    }
    std::size_t end = path.find_first_of(".[", i);
    std::string key = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (key.empty()) {
      error = "empty name in '" + path + "'";
      return nullptr;
    }
    if (!current->is_object() || !current->contains(key)) {
      error = fmt::format("'{}' is not in the state", walked.empty() ? key : walked + "." + key);
      return nullptr;
    }
    current = &(*current)[key];
    walked += (walked.empty() ? "" : ".") + key;
    i = end == std::string::npos ? path.size() : end;
    if (i < path.size() && path[i] == '.') ++i;
  }
  return current;
}

bool CheckValue(const nlohmann::json& actual, const std::string& op, const std::string& expected, bool& passed,
                std::string& error) {
  static const char* kOperators[] = {"==", "!=", "<", "<=", ">", ">="};
  if (std::none_of(std::begin(kOperators), std::end(kOperators), [&](const char* o) { return op == o; })) {
    error = "unknown operator '" + op + "' (== != < <= > >=)";
    return false;
  }
  double wanted = 0;
  if (actual.is_number() && ParseNumber(expected, wanted)) {
    double have = actual.get<double>();
    // The margin grows with the numbers but never falls below a millionth: it is 1 at 1,000,000.
    // Near-equal values count as equal for every operator, so 3.0000001 against 3 fails > and
    // passes >=.
    double tolerance = 1e-6 * std::max({1.0, std::fabs(have), std::fabs(wanted)});
    bool equal = std::fabs(have - wanted) <= tolerance;
    if (op == "==") passed = equal;
    else if (op == "!=") passed = !equal;
    else if (op == "<") passed = have < wanted && !equal;
    else if (op == "<=") passed = have < wanted || equal;
    else if (op == ">") passed = have > wanted && !equal;
    else passed = have > wanted || equal;
    return true;
  }
  if (op != "==" && op != "!=") {
    error = "'" + op + "' compares numbers only";
    return false;
  }
  bool equal = false;
  // A word other than true or false equals neither, so != passes for it.
  if (actual.is_boolean()) equal = (expected == "true") == actual.get<bool>() && (expected == "true" || expected == "false");
  else if (actual.is_null()) equal = expected == "null";
  else if (actual.is_string()) equal = actual.get<std::string>() == expected;
  else equal = actual.dump() == expected;
  passed = op == "==" ? equal : !equal;
  return true;
}

}  // namespace app
