#include "storage/pref_arrays.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

#include "hearth/log.h"
#include "hearth/world.h"
#include "storage/base64.h"

namespace Emberwild {
namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "the stored layouts fix 4-byte components");

// ---- Layouts of the numeric kinds -------------------------------------------------

// An element's components are stored in the order of its members, so an element's
// bytes are its stored bytes on a little-endian host.
template <typename T>
struct Numeric;
template <>
struct Numeric<float> {
  static constexpr ArrayType kType = ArrayType::Float;
  static constexpr std::size_t kComponents = 1;
};
template <>
struct Numeric<int> {
  static constexpr ArrayType kType = ArrayType::Int32;
  static constexpr std::size_t kComponents = 1;
};
template <>
struct Numeric<hearth::Vector2> {
  static constexpr ArrayType kType = ArrayType::Vector2;
  static constexpr std::size_t kComponents = 2;
};
template <>
struct Numeric<hearth::Vector3> {
  static constexpr ArrayType kType = ArrayType::Vector3;
  static constexpr std::size_t kComponents = 3;
};
template <>
struct Numeric<hearth::Quaternion> {
  static constexpr ArrayType kType = ArrayType::Quaternion;
  static constexpr std::size_t kComponents = 4;
};
template <>
struct Numeric<hearth::Color> {
  static constexpr ArrayType kType = ArrayType::Color;
  static constexpr std::size_t kComponents = 4;
};

static_assert(offsetof(hearth::Vector2, y) == 4 && offsetof(hearth::Vector3, z) == 8 &&
                  offsetof(hearth::Quaternion, w) == 12 && offsetof(hearth::Color, a) == 12,
              "members in stored order, no padding");

// Little-endian whatever the host: the stored bytes must read back on any machine.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint8_t Marker(ArrayType type) { return static_cast<std::uint8_t>(type); }

// ---- UTF-16 lengths of UTF-8 text -------------------------------------------------

// One well-formed UTF-8 character at `text[pos]`: its bytes and its UTF-16 units (1, or
// 2 beyond the basic plane). Zero bytes when the text is not well-formed there.
struct Character {
  std::size_t bytes = 0;
  std::size_t units = 0;
};

Character NextCharacter(std::string_view text, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return {1, 1};
  std::size_t length = 0;
  unsigned char low = 0x80;  // bounds of the second byte: they exclude overlong forms and surrogates
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {};
  }
  if (text.size() - pos < length) return {};
  if (at(1) < low || at(1) > high) return {};
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return {};
  }
  return {length, length == 4 ? 2u : 1u};
}

// UTF-16 length of a whole text; nullopt when it is not well-formed UTF-8.
std::optional<std::size_t> Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Character c = NextCharacter(text, pos);
    if (c.bytes == 0) return std::nullopt;
    pos += c.bytes;
    units += c.units;
  }
  return units;
}

// ---- Writers ----------------------------------------------------------------------

// Swaps every 4-byte component between host order and little-endian, in place.
void ToOrFromLittleEndian(std::uint8_t* bytes, std::size_t size) {
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 0; i + 4 <= size; i += 4) std::reverse(bytes + i, bytes + i + 4);
  }
}

template <typename T>
bool SetNumeric(std::string_view key, std::span<const T> values, PrefsTarget target) {
  static_assert(sizeof(T) == 4 * Numeric<T>::kComponents && std::is_trivially_copyable_v<T>);
  std::vector<std::uint8_t> block(1 + values.size_bytes());
  block[0] = Marker(Numeric<T>::kType);
  if (!values.empty()) std::memcpy(block.data() + 1, values.data(), values.size_bytes());
  ToOrFromLittleEndian(block.data() + 1, values.size_bytes());
  return target.SetString(key, Base64::Encode(block));
}

// `element(i)` is the i-th text, or null when it is absent.
template <typename Element>
bool SetStrings(std::string_view key, std::size_t count, Element element, PrefsTarget target) {
  std::vector<std::uint8_t> header(count + 1);
  header[0] = Marker(ArrayType::String);
  std::size_t textBytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string* text = element(i);
    if (text == nullptr) {
      hearth::Log::Error("Can't save null entries in the string array when setting " + std::string(key));
      return false;
    }
    // Lengths count UTF-16 units, so the text must be one that has them.
    const std::optional<std::size_t> units = Utf16Length(*text);
    if (!units) {
      hearth::Log::Error("Strings must be valid UTF-8 when setting " + std::string(key));
      return false;
    }
    if (*units > 255) {
      hearth::Log::Error("Strings cannot be longer than 255 characters when setting " + std::string(key));
      return false;
    }
    header[1 + i] = static_cast<std::uint8_t>(*units);
    textBytes += text->size();
  }
  std::string stored;
  stored.reserve(Base64::EncodedSize(header.size()) + 1 + textBytes);
  Base64::AppendEncoded(header, stored);
  stored += '|';
  for (std::size_t i = 0; i < count; ++i) stored += *element(i);
  return target.SetString(key, stored);
}

// ---- Readers ----------------------------------------------------------------------

// A rejected value reads as empty and keeps no memory.
template <typename T>
ArrayReadError Reject(std::vector<T>& out, ArrayReadError error) {
  std::vector<T>().swap(out);
  return error;
}

// Text decoded per step of a numeric read: 3 KiB of bytes, a whole number of elements of every kind.
constexpr std::size_t kChunkChars = 4096;
constexpr std::size_t kChunkBytes = kChunkChars / 4 * 3;

template <typename T>
ArrayReadError DecodeNumeric(std::string_view stored, std::vector<T>& out) {
  constexpr std::size_t stride = 4 * Numeric<T>::kComponents;
  static_assert(sizeof(T) == stride && std::is_trivially_copyable_v<T> && kChunkBytes % stride == 0);
  out.clear();
  const std::optional<std::size_t> size = Base64::DecodedSize(stored);
  if (!size || *size == 0 || (*size - 1) % stride != 0) return Reject(out, ArrayReadError::Corrupt);

  // The first quad holds the marker and two bytes of elements, every later one three.
  std::uint8_t head[3] = {};
  if (!Base64::DecodeInto(stored.substr(0, 4), std::span(head, std::min<std::size_t>(*size, 3)))) {
    return Reject(out, ArrayReadError::Corrupt);
  }
  out.reserve((*size - 1) / stride);
  // Elements pass through a small buffer, so the result is written once and never
  // zero-filled first; the buffer's bytes become elements as an unsigned char array may.
  alignas(T) std::uint8_t buffer[kChunkBytes + stride];
  std::size_t pending = 0;
  if (*size > 1) {
    buffer[0] = head[1];
    buffer[1] = head[2];
    pending = 2;
  }
  for (std::size_t pos = 4; pos < stored.size(); pos += kChunkChars) {
    const std::string_view chunk = stored.substr(pos, kChunkChars);
    const bool last = pos + chunk.size() == stored.size();
    // Padding may only end the whole text, not a chunk of it.
    const std::size_t bytes = last ? *Base64::DecodedSize(chunk) : kChunkBytes;
    if (!Base64::DecodeInto(chunk, std::span(buffer + pending, bytes))) return Reject(out, ArrayReadError::Corrupt);
    pending += bytes;
    const std::size_t whole = pending / stride * stride;
    ToOrFromLittleEndian(buffer, whole);
    const auto* elements = reinterpret_cast<const T*>(buffer);
    out.insert(out.end(), elements, elements + whole / stride);
    pending -= whole;
    std::memmove(buffer, buffer + whole, pending);
  }
  if (head[0] != Marker(Numeric<T>::kType)) return Reject(out, ArrayReadError::WrongType);
  return ArrayReadError::None;
}

// Writes stored bit bytes into a boolean array sized for them; the stored bytes keep bit k at
// byte k / 8, bit k % 8, which is also how the standard library here lays out its words.
class BitSink {
 public:
  explicit BitSink(std::vector<bool>& out) : m_Out(out), m_Bytes((out.size() + 7) / 8) {}
  void Put(const std::uint8_t* bytes, std::size_t count) {
    count = std::min(count, m_Bytes - m_At);
    if (count == 0) return;
#if defined(__GLIBCXX__)
    if constexpr (std::endian::native == std::endian::little) {
      // The words are zero from the resize, so only the stored bits need writing.
      std::memcpy(reinterpret_cast<unsigned char*>(m_Out.begin()._M_p) + m_At, bytes, count);
      m_At += count;
      if (m_At == m_Bytes && m_Out.size() % 8 != 0) {
        // Bits past the count are not the array's: leave them clear, whatever was stored.
        auto* last = reinterpret_cast<unsigned char*>(m_Out.begin()._M_p) + m_Bytes - 1;
        *last = static_cast<unsigned char>(*last & ((1u << (m_Out.size() % 8)) - 1));
      }
      return;
    }
#endif
    for (std::size_t i = 0; i < count; ++i, ++m_At) {
      const std::size_t first = m_At * 8;
      const std::size_t bits = std::min<std::size_t>(8, m_Out.size() - first);
      for (std::size_t b = 0; b < bits; ++b) m_Out[first + b] = ((bytes[i] >> b) & 1) != 0;
    }
  }

 private:
  std::vector<bool>& m_Out;
  std::size_t m_Bytes;
  std::size_t m_At = 0;
};

ArrayReadError DecodeBools(std::string_view stored, std::vector<bool>& out) {
  out.clear();
  const std::optional<std::size_t> size = Base64::DecodedSize(stored);
  if (!size || *size < 5) return Reject(out, ArrayReadError::Corrupt);
  // The first two quads hold the marker, the count and the first byte of bits. Padding may
  // only end the whole text, so a longer text's head is six whole bytes.
  std::uint8_t head[6] = {};
  const std::string_view headText = stored.substr(0, 8);
  const std::size_t headBytes = stored.size() > 8 ? 6 : *size;
  if (!Base64::DecodeInto(headText, std::span(head, headBytes))) return Reject(out, ArrayReadError::Corrupt);
  const auto count = static_cast<std::int32_t>(GetU32(head + 1));
  // A count beyond the stored bits would make a few bytes of text ask for gigabytes.
  const std::uint64_t storedBits = std::uint64_t{8} * (*size - 5);
  const bool typed = head[0] == Marker(ArrayType::Bool);
  const bool counted = count >= 0 && static_cast<std::uint64_t>(count) <= storedBits;
  // The whole text is read even when the head already rejects it: damage anywhere reads as
  // corrupt before a wrong kind does.
  if (typed && counted) out.resize(static_cast<std::size_t>(count));
  BitSink sink(out);
  if (headBytes == 6) sink.Put(head + 5, 1);
  std::uint8_t buffer[kChunkBytes];
  for (std::size_t pos = 8; pos < stored.size(); pos += kChunkChars) {
    const std::string_view chunk = stored.substr(pos, kChunkChars);
    const bool last = pos + chunk.size() == stored.size();
    const std::size_t bytes = last ? *Base64::DecodedSize(chunk) : kChunkBytes;
    if (!Base64::DecodeInto(chunk, std::span(buffer, bytes))) return Reject(out, ArrayReadError::Corrupt);
    sink.Put(buffer, bytes);
  }
  if (!typed) return Reject(out, ArrayReadError::WrongType);
  if (!counted) return Reject(out, ArrayReadError::Corrupt);
  return ArrayReadError::None;
}

// Whether every byte of `text` is below 0x80, looked at eight bytes at a time.
bool IsAscii(std::string_view text) {
  std::uint64_t any = 0;
  std::size_t pos = 0;
  for (; pos + 32 <= text.size(); pos += 32) {
    std::uint64_t words[4];
    std::memcpy(words, text.data() + pos, sizeof words);
    any |= words[0] | words[1] | words[2] | words[3];
  }
  for (; pos + 8 <= text.size(); pos += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    any |= word;
  }
  for (; pos < text.size(); ++pos) any |= static_cast<unsigned char>(text[pos]);
  return (any & 0x8080808080808080ull) == 0;
}

// Bytes of the `units` UTF-16 units at `text[pos]`; nullopt when the text ends first, is
// not well-formed, or the count ends inside a surrogate pair. Eight plain ASCII characters
// at a time where it can.
std::optional<std::size_t> BytesOfUnits(std::string_view text, std::size_t pos, std::size_t units) {
  const std::size_t start = pos;
  while (units > 0) {
    if (units >= 8 && text.size() - pos >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        pos += 8;
        units -= 8;
        continue;
      }
    }
    if (pos >= text.size()) return std::nullopt;
    const Character c = NextCharacter(text, pos);
    if (c.bytes == 0 || c.units > units) return std::nullopt;
    pos += c.bytes;
    units -= c.units;
  }
  return pos - start;
}

ArrayReadError DecodeStrings(std::string_view stored, std::vector<std::string>& out) {
  const std::size_t bar = stored.find('|');
  if (bar == std::string_view::npos || bar < 4) return Reject(out, ArrayReadError::Corrupt);
  const std::optional<std::vector<std::uint8_t>> header = Base64::Decode(stored.substr(0, bar));
  if (!header || header->empty()) return Reject(out, ArrayReadError::Corrupt);
  if ((*header)[0] != Marker(ArrayType::String)) return Reject(out, ArrayReadError::WrongType);

  const std::string_view texts = stored.substr(bar + 1);
  const std::span<const std::uint8_t> lengths = std::span(*header).subspan(1);
  // Plain ASCII texts, the common case, are cut where their lengths say; anything else is
  // read character by character. Every cut is checked before allocating, so a damaged value
  // costs no more than its result.
  std::size_t total = 0;
  for (std::uint8_t units : lengths) total += units;
  const bool plain = total <= texts.size() && IsAscii(texts.substr(0, total));
  // A text of at most 255 units takes at most 1,020 bytes.
  std::vector<std::uint16_t> cuts;
  if (!plain) {
    cuts.reserve(lengths.size());
    std::size_t pos = 0;
    for (std::uint8_t units : lengths) {
      const std::optional<std::size_t> bytes = BytesOfUnits(texts, pos, units);
      if (!bytes) return Reject(out, ArrayReadError::Corrupt);
      cuts.push_back(static_cast<std::uint16_t>(*bytes));
      pos += *bytes;
    }
  }
  // Texts already in `out` are written over, so reading into the same array again reuses them.
  out.resize(lengths.size());
  std::size_t pos = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const std::size_t bytes = plain ? lengths[i] : cuts[i];
    out[i].assign(texts.substr(pos, bytes));
    pos += bytes;
  }
  return ArrayReadError::None;
}

// The Base64 part of a stored text: a string array keeps its elements after the "|".
std::string_view HeaderPart(std::string_view stored) { return stored.substr(0, stored.find('|')); }

// ---- Logging getters --------------------------------------------------------------

template <typename T>
std::string WrongTypeMessage(std::string_view key) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::string(key) + " is not a boolean array";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(key) + " is not a string array";
  } else {
    return std::string(key) + " is not a " + ArrayTypeName(Numeric<T>::kType) + " array";
  }
}

template <typename T>
std::vector<T> Read(std::string_view key, const hearth::Preferences& prefs) {
  std::vector<T> values;
  const std::optional<hearth::PreferenceValue> found = prefs.Find(key);
  if (!found) return values;
  // A key of another kind reads as "", as the store's own text getter reads it.
  const std::string* stored = std::get_if<std::string>(&*found);
  switch (PrefArrays::Decode(stored != nullptr ? std::string_view(*stored) : std::string_view(), values)) {
    case ArrayReadError::None:
      break;
    case ArrayReadError::Corrupt:
      hearth::Log::Error("Corrupt preference file for " + std::string(key));
      break;
    case ArrayReadError::WrongType:
      hearth::Log::Error(WrongTypeMessage<T>(key));
      break;
  }
  return values;
}

template <typename T>
std::vector<T> ReadOr(std::string_view key, const T& defaultValue, std::size_t defaultSize,
                      const hearth::Preferences& prefs) {
  if (!prefs.HasKey(key)) return std::vector<T>(defaultSize, defaultValue);
  return Read<T>(key, prefs);
}

// The first floats of a Float array, when there are enough of them.
template <std::size_t N>
std::optional<std::array<float, N>> ReadFloats(std::string_view key, const hearth::Preferences& prefs) {
  const std::vector<float> floats = Read<float>(key, prefs);
  if (floats.size() < N) return std::nullopt;
  std::array<float, N> first{};
  std::copy_n(floats.begin(), N, first.begin());
  return first;
}

}  // namespace

// ---- Names and targets ------------------------------------------------------------

std::string ArrayTypeName(ArrayType type) {
  static constexpr const char* kNames[] = {"Float",   "Int32",   "Bool",       "String",
                                           "Vector2", "Vector3", "Quaternion", "Color"};
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kNames) ? kNames[index] : std::to_string(index);
}

bool PrefsTarget::SetInt(std::string_view key, int value) const {
  if (m_Batch != nullptr) {
    m_Batch->SetInt(key, value);
    return true;
  }
  return m_Prefs->SetInt(key, value);
}

bool PrefsTarget::SetString(std::string_view key, std::string_view value) const {
  if (m_Batch != nullptr) {
    m_Batch->SetString(key, value);
    return true;
  }
  return m_Prefs->SetString(key, value);
}

hearth::Preferences& PrefArrays::WorldPrefs() { return hearth::World::Current().Prefs(); }

// ---- Array setters ----------------------------------------------------------------

bool PrefArrays::SetIntArray(std::string_view key, std::span<const int> values, PrefsTarget target) {
  return SetNumeric(key, values, target);
}

bool PrefArrays::SetFloatArray(std::string_view key, std::span<const float> values, PrefsTarget target) {
  return SetNumeric(key, values, target);
}

bool PrefArrays::SetVector2Array(std::string_view key, std::span<const hearth::Vector2> values, PrefsTarget target) {
  return SetNumeric(key, values, target);
}

bool PrefArrays::SetVector3Array(std::string_view key, std::span<const hearth::Vector3> values, PrefsTarget target) {
  return SetNumeric(key, values, target);
}

bool PrefArrays::SetQuaternionArray(std::string_view key, std::span<const hearth::Quaternion> values,
                                    PrefsTarget target) {
  return SetNumeric(key, values, target);
}

bool PrefArrays::SetColorArray(std::string_view key, std::span<const hearth::Color> values, PrefsTarget target) {
  return SetNumeric(key, values, target);
}

bool PrefArrays::SetBoolArray(std::string_view key, const std::vector<bool>& values, PrefsTarget target) {
  if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    hearth::Log::Error("Too many elements in the boolean array when setting " + std::string(key));
    return false;
  }
  std::vector<std::uint8_t> block(5 + (values.size() + 7) / 8);
  block[0] = Marker(ArrayType::Bool);
  PutU32(block.data() + 1, static_cast<std::uint32_t>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k]) block[5 + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
  }
  return target.SetString(key, Base64::Encode(block));
}

bool PrefArrays::SetStringArray(std::string_view key, std::span<const std::string> values, PrefsTarget target) {
  return SetStrings(
      key, values.size(), [values](std::size_t i) { return &values[i]; }, target);
}

bool PrefArrays::SetStringArray(std::string_view key, std::span<const std::optional<std::string>> values,
                                PrefsTarget target) {
  return SetStrings(
      key, values.size(), [values](std::size_t i) { return values[i] ? &*values[i] : nullptr; }, target);
}

// ---- Array getters ----------------------------------------------------------------

std::vector<int> PrefArrays::GetIntArray(std::string_view key, const hearth::Preferences& prefs) {
  return Read<int>(key, prefs);
}

std::vector<float> PrefArrays::GetFloatArray(std::string_view key, const hearth::Preferences& prefs) {
  return Read<float>(key, prefs);
}

std::vector<hearth::Vector2> PrefArrays::GetVector2Array(std::string_view key, const hearth::Preferences& prefs) {
  return Read<hearth::Vector2>(key, prefs);
}

std::vector<hearth::Vector3> PrefArrays::GetVector3Array(std::string_view key, const hearth::Preferences& prefs) {
  return Read<hearth::Vector3>(key, prefs);
}

std::vector<hearth::Quaternion> PrefArrays::GetQuaternionArray(std::string_view key, const hearth::Preferences& prefs) {
  return Read<hearth::Quaternion>(key, prefs);
}

std::vector<hearth::Color> PrefArrays::GetColorArray(std::string_view key, const hearth::Preferences& prefs) {
  return Read<hearth::Color>(key, prefs);
}

std::vector<bool> PrefArrays::GetBoolArray(std::string_view key, const hearth::Preferences& prefs) {
  return Read<bool>(key, prefs);
}

std::vector<std::string> PrefArrays::GetStringArray(std::string_view key, const hearth::Preferences& prefs) {
  return Read<std::string>(key, prefs);
}

std::vector<int> PrefArrays::GetIntArray(std::string_view key, int defaultValue, std::size_t defaultSize,
                                         const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<float> PrefArrays::GetFloatArray(std::string_view key, float defaultValue, std::size_t defaultSize,
                                             const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<hearth::Vector2> PrefArrays::GetVector2Array(std::string_view key, hearth::Vector2 defaultValue,
                                                         std::size_t defaultSize, const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<hearth::Vector3> PrefArrays::GetVector3Array(std::string_view key, hearth::Vector3 defaultValue,
                                                         std::size_t defaultSize, const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<hearth::Quaternion> PrefArrays::GetQuaternionArray(std::string_view key, hearth::Quaternion defaultValue,
                                                               std::size_t defaultSize,
                                                               const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<hearth::Color> PrefArrays::GetColorArray(std::string_view key, hearth::Color defaultValue,
                                                     std::size_t defaultSize, const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<bool> PrefArrays::GetBoolArray(std::string_view key, bool defaultValue, std::size_t defaultSize,
                                           const hearth::Preferences& prefs) {
  return ReadOr(key, defaultValue, defaultSize, prefs);
}

std::vector<std::string> PrefArrays::GetStringArray(std::string_view key, std::string_view defaultValue,
                                                    std::size_t defaultSize, const hearth::Preferences& prefs) {
  return ReadOr(key, std::string(defaultValue), defaultSize, prefs);
}

// ---- Single values ----------------------------------------------------------------

bool PrefArrays::SetVector2(std::string_view key, hearth::Vector2 value, PrefsTarget target) {
  const float floats[] = {value.x, value.y};
  return SetFloatArray(key, floats, target);
}

bool PrefArrays::SetVector3(std::string_view key, hearth::Vector3 value, PrefsTarget target) {
  const float floats[] = {value.x, value.y, value.z};
  return SetFloatArray(key, floats, target);
}

bool PrefArrays::SetQuaternion(std::string_view key, hearth::Quaternion value, PrefsTarget target) {
  const float floats[] = {value.x, value.y, value.z, value.w};
  return SetFloatArray(key, floats, target);
}

bool PrefArrays::SetColor(std::string_view key, hearth::Color value, PrefsTarget target) {
  const float floats[] = {value.r, value.g, value.b, value.a};
  return SetFloatArray(key, floats, target);
}

hearth::Vector2 PrefArrays::GetVector2(std::string_view key, const hearth::Preferences& prefs) {
  const auto f = ReadFloats<2>(key, prefs);
  return f ? hearth::Vector2((*f)[0], (*f)[1]) : hearth::Vector2();
}

hearth::Vector3 PrefArrays::GetVector3(std::string_view key, const hearth::Preferences& prefs) {
  const auto f = ReadFloats<3>(key, prefs);
  return f ? hearth::Vector3((*f)[0], (*f)[1], (*f)[2]) : hearth::Vector3();
}

hearth::Quaternion PrefArrays::GetQuaternion(std::string_view key, const hearth::Preferences& prefs) {
  const auto f = ReadFloats<4>(key, prefs);
  return f ? hearth::Quaternion((*f)[0], (*f)[1], (*f)[2], (*f)[3]) : hearth::Quaternion::Identity();
}

hearth::Color PrefArrays::GetColor(std::string_view key, const hearth::Preferences& prefs) {
  const auto f = ReadFloats<4>(key, prefs);
  return f ? hearth::Color((*f)[0], (*f)[1], (*f)[2], (*f)[3]) : hearth::Color::Clear();
}

hearth::Vector2 PrefArrays::GetVector2(std::string_view key, hearth::Vector2 defaultValue,
                                       const hearth::Preferences& prefs) {
  return prefs.HasKey(key) ? GetVector2(key, prefs) : defaultValue;
}

hearth::Vector3 PrefArrays::GetVector3(std::string_view key, hearth::Vector3 defaultValue,
                                       const hearth::Preferences& prefs) {
  return prefs.HasKey(key) ? GetVector3(key, prefs) : defaultValue;
}

hearth::Quaternion PrefArrays::GetQuaternion(std::string_view key, hearth::Quaternion defaultValue,
                                             const hearth::Preferences& prefs) {
  return prefs.HasKey(key) ? GetQuaternion(key, prefs) : defaultValue;
}

hearth::Color PrefArrays::GetColor(std::string_view key, hearth::Color defaultValue, const hearth::Preferences& prefs) {
  return prefs.HasKey(key) ? GetColor(key, prefs) : defaultValue;
}

bool PrefArrays::SetBool(std::string_view name, bool value, PrefsTarget target) {
  return target.SetInt(name, value ? 1 : 0);
}

bool PrefArrays::GetBool(std::string_view name, const hearth::Preferences& prefs) { return prefs.GetInt(name) == 1; }

bool PrefArrays::GetBool(std::string_view name, bool defaultValue, const hearth::Preferences& prefs) {
  return prefs.GetInt(name, defaultValue ? 1 : 0) == 1;
}

bool PrefArrays::SetLong(std::string_view key, std::int64_t value, PrefsTarget target) {
  int lowBits = 0;
  int highBits = 0;
  SplitLong(value, lowBits, highBits);
  const bool low = target.SetInt(std::string(key) + "_lowBits", lowBits);
  const bool high = target.SetInt(std::string(key) + "_highBits", highBits);
  return low && high;
}

std::int64_t PrefArrays::GetLong(std::string_view key, const hearth::Preferences& prefs) {
  return GetLong(key, 0, prefs);
}

std::int64_t PrefArrays::GetLong(std::string_view key, std::int64_t defaultValue, const hearth::Preferences& prefs) {
  int defaultLow = 0;
  int defaultHigh = 0;
  SplitLong(defaultValue, defaultLow, defaultHigh);
  const int lowBits = prefs.GetInt(std::string(key) + "_lowBits", defaultLow);
  const int highBits = prefs.GetInt(std::string(key) + "_highBits", defaultHigh);
  // The low half is unsigned: its top bit is bit 31 of the value, not a sign.
  const std::uint64_t bits =
      (std::uint64_t{static_cast<std::uint32_t>(highBits)} << 32) | static_cast<std::uint32_t>(lowBits);
  return static_cast<std::int64_t>(bits);
}

void PrefArrays::SplitLong(std::int64_t value, int& lowBits, int& highBits) {
  const auto bits = static_cast<std::uint64_t>(value);
  lowBits = static_cast<int>(static_cast<std::uint32_t>(bits));
  highBits = static_cast<int>(static_cast<std::uint32_t>(bits >> 32));
}

void PrefArrays::ShowArrayType(std::string_view key, const hearth::Preferences& prefs) {
  const std::string stored = prefs.GetString(key);
  const std::string_view part = HeaderPart(stored);
  if (part.empty()) return;
  const std::optional<ArrayType> type = StoredType(stored);
  if (!type) {
    hearth::Log::Error("Corrupt preference file for " + std::string(key));
    return;
  }
  hearth::Log::Info(std::string(key) + " is a " + ArrayTypeName(*type) + " array");
}

// ---- The stored text alone --------------------------------------------------------

template <typename T>
ArrayReadError PrefArrays::Decode(std::string_view stored, std::vector<T>& out) {
  if constexpr (std::is_same_v<T, bool>) {
    return DecodeBools(stored, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return DecodeStrings(stored, out);
  } else {
    return DecodeNumeric(stored, out);
  }
}

template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<int>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<float>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<bool>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<std::string>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<hearth::Vector2>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<hearth::Vector3>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<hearth::Quaternion>&);
template ArrayReadError PrefArrays::Decode(std::string_view, std::vector<hearth::Color>&);

std::optional<ArrayType> PrefArrays::StoredType(std::string_view stored) {
  const std::string_view part = HeaderPart(stored);
  if (part.empty() || !Base64::IsValid(part)) return std::nullopt;
  // A valid text's first four characters are valid on their own and hold the marker.
  std::uint8_t first[3] = {};
  const std::string_view quad = part.substr(0, 4);
  if (!Base64::DecodeInto(quad, std::span(first, *Base64::DecodedSize(quad)))) return std::nullopt;
  return static_cast<ArrayType>(first[0]);
}

}  // namespace Emberwild
