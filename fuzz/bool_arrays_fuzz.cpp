// The boolean array decoder on any stored text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/preferences.h"
#include "storage/base64.h"
#include "storage/pref_arrays.h"

using Emberwild::ArrayReadError;
using Emberwild::PrefArrays;

// Decodes the input as a stored boolean array and, if it is accepted, writes the result to a fresh
// store and decodes it again. CheckRead compares decoder, getter and log for either outcome; the
// round trip then needs the accepted array.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::vector<bool> decoded;
  const ArrayReadError error = fuzz::CheckRead(
      stored, decoded, "boolean", [](hearth::Preferences& p) { return PrefArrays::GetBoolArray("k", p); },
      [](const auto& a, const auto& b) { return a == b; });
  // CheckRead has already checked a rejection in full. DecodedSize's optional is dereferenced only
  // past this return; a decoded size of 7 allows at most 8 * (7 - 5) = 16 elements.
  if (error != ArrayReadError::None) return 0;

  // No more elements than stored bits: a short text never asks for a large result.
  fuzz::Require(decoded.size() <= 8 * (*Emberwild::Base64::DecodedSize(stored) - 5), "count within the stored bits");
  hearth::MemoryPreferences again;
  fuzz::Require(PrefArrays::SetBoolArray("k", decoded, again), "an accepted array can be written");
  const std::string rewritten = again.GetString("k");
  fuzz::Require(rewritten.size() <= stored.size(), "the writer's form is the shortest");
  std::vector<bool> reread;
  fuzz::Require(PrefArrays::Decode(rewritten, reread) == ArrayReadError::None && reread == decoded,
                "an accepted array survives a write and a read");
  return 0;
}
