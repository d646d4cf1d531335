#pragma once
// Reading files that come from outside the program (content, settings, the input asset):
// only regular files are opened, and every failure of the JSON library is a reported fault.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace hearth {

/// Reads a whole regular file into `text`; false with the reason when the path is missing,
/// is not a regular file (a directory, a pipe, a device), holds more than `maxBytes` or cannot
/// be read.
bool ReadRegularFile(const std::string& path, std::string& text, std::string& reason,
                     std::size_t maxBytes = static_cast<std::size_t>(-1));

/// The most a content file (a scene, a template, an asset) may hold: far above any the game
/// ships, and a bound on what one hostile file can make the reader hold.
inline constexpr std::size_t kMaxContentFileBytes = std::size_t{64} << 20;

/// Where and why outside JSON text was refused.
struct JsonFault {
  std::size_t offset = 0;  ///< byte offset of the fault in the text
  std::string reason;
};

/// Parses JSON text; false on any failure of the JSON library (bad syntax, a number beyond
/// a double, ...) with the place and the reason in `fault`.
bool ParseJsonText(std::string_view text, nlohmann::json& json, JsonFault& fault);

}  // namespace hearth
