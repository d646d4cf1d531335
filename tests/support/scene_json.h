#pragma once
// Pieces of scene files that several test scenes share, as JSON.

#include <nlohmann/json.hpp>

namespace emberwild_test {

/// A root "Tips" object with a tip window (hidden) and its text label, wired to its Tipsys.
inline nlohmann::json TipWindowObject() {
  using Json = nlohmann::json;
  return {{"name", "Tips"},
          {"components", Json::array({{{"type", "Tipsys"},
                                       {"Tipwindow", {{"ref", "/Tips/Window"}}},
                                       {"tipText", {{"ref", "/Tips/Window/Text"}, {"component", "Text"}}}}})},
          {"children",
           Json::array({{{"name", "Window"},
                         {"active", false},
                         {"children",
                          Json::array({{{"name", "Text"}, {"components", Json::array({{{"type", "Text"}}})}}})}}})}};
}

}  // namespace emberwild_test
