// The boolean array decoder on any stored text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/preferences.h"
#include "persistence/base64.h"
#include "persistence/pref_arrays.h"

using Emberwild::ArrayReadError;
using Emberwild::PrefArrays;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::vector<bool> decoded;
  const ArrayReadError error = PrefArrays::Decode(stored, decoded);
  fuzz::Require(error == ArrayReadError::None || (decoded.empty() && decoded.capacity() == 0),
                "a rejected value reads empty and keeps no memory");

  hearth::MemoryPreferences prefs;
  prefs.SetString("k", stored);
  {
    hearth::LogCapture log;
    fuzz::Require(PrefArrays::GetBoolArray("k", prefs) == decoded, "the getter reads what the decoder decodes");
    const std::string message = error == ArrayReadError::None      ? ""
                                : error == ArrayReadError::Corrupt ? "Corrupt preference file for k"
                                                                   : "k is not a boolean array";
    fuzz::Require(fuzz::LoggedOnly(log, message), "one exact message per rejection, none otherwise");
  }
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
