#pragma once
// One hash of everything a script can observe: every state section, the whole preferences
// store and the scene's objects, over a canonical text so that it is the same on every run,
// build and store kind.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hearth {
class World;
}

namespace app {

/// FNV-1a, 64 bits, of the bytes.
std::uint64_t Fnv1a64(std::string_view bytes);
/// Sixteen lower-case hexadecimal digits.
std::string HashText(std::uint64_t hash);

/// The hashed parts, by name: each state section, "prefs" (`[key, kind, value]` in key order)
/// and "objects" (the active scene's objects, depth first in child order).
nlohmann::json HashedState(hearth::World& world);
/// `{"stateHash": H, "parts": {name: H}}`: H of the whole and of each part's canonical text.
nlohmann::json StateHashReport(hearth::World& world);

}  // namespace app
