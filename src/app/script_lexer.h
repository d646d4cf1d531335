#pragma once
// Splits a driver script line into words: spaces separate, double quotes group,
// '#' outside quotes starts a comment.

#include <string>
#include <string_view>
#include <vector>

namespace app {

/// The words of one line, or an error (an unterminated quote, a bad escape).
struct LexedLine {
  std::vector<std::string> words;
  std::string error;
};

/// Inside quotes, \" and \\ stand for a quote and a backslash.
LexedLine LexLine(std::string_view line);

}  // namespace app
