#pragma once
// Checks on the driver's last state: a dotted path with [i] indexes, an operator, a value.

#include <nlohmann/json.hpp>
#include <string>

namespace app {

/// The value at a path such as "messages[0].text"; null with `error` set when absent.
const nlohmann::json* LookUpPath(const nlohmann::json& root, const std::string& path, std::string& error);

/// Compares with == != < <= > >=. Numbers compare as numbers (== within a millionth),
/// true/false/null as themselves, anything else as text. False with `error` on a bad check.
bool CheckValue(const nlohmann::json& actual, const std::string& op, const std::string& expected, bool& passed,
                std::string& error);

}  // namespace app
