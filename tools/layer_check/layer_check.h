#pragma once
/// The layer checker: reads the include lines of a source tree and reports every include that
/// reaches a folder above its own in the layers file, or a window or GPU header outside the
/// folders that may use one.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace layer_check {

/// What the layers file says.
struct Rules {
  /// The folders of the tree, bottom first.
  std::vector<std::string> layers;
  /// Folders (or sub-folders such as "hearth/gl") whose files may include a platform header.
  std::vector<std::string> backends;
  /// Include-path prefixes of the window and GPU headers ("SDL", "GL/", "hearth/gl/").
  std::vector<std::string> platformHeaders;
  /// Upward includes kept on purpose, as (from, to).
  std::vector<std::pair<std::string, std::string>> allowed;
};

/// One broken rule, with where it is.
struct Violation {
  std::string file;  ///< as "src/inventory/slot.cpp"; the layers file itself for rule errors
  int line = 0;      ///< 1-based; 0 when the fault has no line
  std::string message;
};

/// Everything one check found.
struct Report {
  std::vector<Violation> violations;
  /// Includes from one folder into another, counted by (from, to).
  std::map<std::pair<std::string, std::string>, int> edges;
  int filesRead = 0;
  int includesRead = 0;
};

/// Reads a layers file; false with `error` ("layers.txt:4: ...") when a line cannot be read.
bool ReadRules(const std::filesystem::path& file, Rules& rules, std::string& error);

/// Checks every .h, .hpp, .cpp and .cc file under `sourceRoot` against `rules`.
Report Check(const Rules& rules, const std::filesystem::path& sourceRoot);

/// "file:line: message", the form compilers use, so editors can jump to it.
std::string Describe(const Violation& violation);

}  // namespace layer_check
