// The string array decoder on any stored text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/preferences.h"
#include "storage/pref_arrays.h"

using Emberwild::ArrayReadError;
using Emberwild::PrefArrays;

// Decodes arbitrary bytes as a stored string array and, when they are accepted, checks that the
// elements fit in the input, that the writer takes them, and that the rewritten text decodes to
// equal elements.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> decoded;
  const ArrayReadError error = fuzz::CheckRead(
      stored, decoded, "string", [](hearth::Preferences& p) { return PrefArrays::GetStringArray("k", p); },
      [](const auto& a, const auto& b) { return a == b; });
  if (error != ArrayReadError::None) return 0;

  std::size_t textBytes = 0;
  for (const std::string& text : decoded) textBytes += text.size();
  // Strictly less, so even an accepted array with no text in it must come from at least one stored
  // byte.
  fuzz::Require(textBytes < stored.size(), "the elements are cut from the stored text");
  // Whatever the reader accepts, the writer can store: valid UTF-8 of at most 255 units.
  hearth::MemoryPreferences again;
  hearth::LogCapture log;
  fuzz::Require(PrefArrays::SetStringArray("k", decoded, again), "an accepted array can be written");
  const std::string rewritten = again.GetString("k");
  // The text may shrink on rewriting, so the elements are compared below instead of the text.
  fuzz::Require(rewritten.size() <= stored.size(), "the writer's form is the shortest");
  std::vector<std::string> reread;
  fuzz::Require(PrefArrays::Decode(rewritten, reread) == ArrayReadError::None && reread == decoded,
                "an accepted array survives a write and a read");
  return 0;
}
