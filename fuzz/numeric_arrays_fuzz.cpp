// The numeric array decoder (Float, Int32, Vector2, Vector3, Quaternion, Color) and the
// type diagnostic, on any stored text.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/preferences.h"
#include "storage/base64.h"
#include "storage/pref_arrays.h"

namespace {

using Emberwild::ArrayReadError;
using Emberwild::PrefArrays;

// Feeds arbitrary bytes to the typed array readers as stored text and holds each accepted value to
// a round trip. Check picks the Read overload for its element type, stops if the text is refused,
// then ties the element count to the decoded length and writes the elements to a fresh store,
// which must give back the same text. The entry point repeats this for six element types, then
// runs the type diagnostic once.
std::vector<float> Read(const hearth::Preferences& p, float*) { return PrefArrays::GetFloatArray("k", p); }
std::vector<int> Read(const hearth::Preferences& p, int*) { return PrefArrays::GetIntArray("k", p); }
std::vector<hearth::Vector2> Read(const hearth::Preferences& p, hearth::Vector2*) {
  return PrefArrays::GetVector2Array("k", p);
}
std::vector<hearth::Vector3> Read(const hearth::Preferences& p, hearth::Vector3*) {
  return PrefArrays::GetVector3Array("k", p);
}
std::vector<hearth::Quaternion> Read(const hearth::Preferences& p, hearth::Quaternion*) {
  return PrefArrays::GetQuaternionArray("k", p);
}
std::vector<hearth::Color> Read(const hearth::Preferences& p, hearth::Color*) {
  return PrefArrays::GetColorArray("k", p);
}

// Overloads on the element type let Check use one name for all six setters.
void Write(hearth::Preferences& p, const std::vector<float>& v) { PrefArrays::SetFloatArray("k", v, p); }
void Write(hearth::Preferences& p, const std::vector<int>& v) { PrefArrays::SetIntArray("k", v, p); }
void Write(hearth::Preferences& p, const std::vector<hearth::Vector2>& v) { PrefArrays::SetVector2Array("k", v, p); }
void Write(hearth::Preferences& p, const std::vector<hearth::Vector3>& v) { PrefArrays::SetVector3Array("k", v, p); }
void Write(hearth::Preferences& p, const std::vector<hearth::Quaternion>& v) {
  PrefArrays::SetQuaternionArray("k", v, p);
}
void Write(hearth::Preferences& p, const std::vector<hearth::Color>& v) { PrefArrays::SetColorArray("k", v, p); }

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // Bytes are compared because a float NaN is unequal to itself under ==. The empty test keeps
  // memcmp from being given the null pointer an empty vector may hold.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <typename T>
void Check(std::string_view stored, const char* typeName) {
  std::vector<T> decoded;
  // The null T* only selects the Read overload, since C++ cannot overload on return type alone.
  const ArrayReadError error = fuzz::CheckRead(
      stored, decoded, typeName, [](hearth::Preferences& p) { return Read(p, static_cast<T*>(nullptr)); },
      [](const std::vector<T>& a, const std::vector<T>& b) { return SameBytes(a, b); });
  if (error != ArrayReadError::None) return;

  const std::size_t bytes = *Emberwild::Base64::DecodedSize(stored);
  // One decoded byte is not element data, so three 4-byte floats need 13 bytes: 3 * 4 == 13 - 1.
  fuzz::Require(decoded.size() * sizeof(T) == bytes - 1, "the count follows from the length");
  // Canonical Base64 makes the stored form one-to-one: writing the elements gives the text back.
  hearth::MemoryPreferences again;
  Write(again, decoded);
  fuzz::Require(again.GetString("k") == stored, "an accepted value is written back as the same text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  Check<float>(stored, "Float");
  Check<int>(stored, "Int32");
  Check<hearth::Vector2>(stored, "Vector2");
  Check<hearth::Vector3>(stored, "Vector3");
  Check<hearth::Quaternion>(stored, "Quaternion");
  Check<hearth::Color>(stored, "Color");

  hearth::MemoryPreferences prefs;
  prefs.SetString("k", stored);
  // The capture has to exist before ShowArrayType runs for its lines to be counted; silence passes
  // too.
  hearth::LogCapture log;
  PrefArrays::ShowArrayType("k", prefs);
  fuzz::Require(log.Lines().size() <= 1, "the diagnostic logs at most one line");
  return 0;
}
