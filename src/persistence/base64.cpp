#include "persistence/base64.h"

#include <array>
#include <bit>
#include <cstring>

namespace Emberwild::Base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeSextets() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<std::uint8_t, 256> kSextets = MakeSextets();

std::uint8_t Sextet(char c) { return kSextets[static_cast<unsigned char>(c)]; }

// For the k-th character of a quad: its sextet already shifted to its bits of the quad's
// three bytes, read as a little-endian word. Four lookups OR into the decoded bytes;
// a character outside the alphabet sets a bit above them.
constexpr std::uint32_t kBadWord = 0x01000000;

constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeQuadTables() {
  std::array<std::array<std::uint32_t, 256>, 4> tables{};
  for (std::size_t c = 0; c < 256; ++c) {
    const std::uint32_t s = kSextets[c];
    if (s == kInvalid) {
      for (auto& table : tables) table[c] = kBadWord;
      continue;
    }
    tables[0][c] = s << 2;
    tables[1][c] = (s >> 4) | ((s & 0x0F) << 12);
    tables[2][c] = ((s >> 2) << 8) | ((s & 0x03) << 22);
    tables[3][c] = s << 16;
  }
  return tables;
}
constexpr auto kQuadTables = MakeQuadTables();

}  // namespace

void AppendEncoded(std::span<const std::uint8_t> bytes, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + EncodedSize(bytes.size()));
  char* dst = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *dst++ = kAlphabet[(group >> 18) & 63];
    *dst++ = kAlphabet[(group >> 12) & 63];
    *dst++ = kAlphabet[(group >> 6) & 63];
    *dst++ = kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  *dst++ = kAlphabet[(group >> 18) & 63];
  *dst++ = kAlphabet[(group >> 12) & 63];
  *dst++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
  *dst++ = '=';
}

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  AppendEncoded(bytes, text);
  return text;
}

std::optional<std::size_t> DecodedSize(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return 0;
  const std::size_t pads = text.back() != '=' ? 0 : text[text.size() - 2] != '=' ? 1 : 2;
  return text.size() / 4 * 3 - pads;
}

namespace {

// The last quad of a text, holding `bytes` (1 to 3) bytes; false when not canonical.
bool DecodeLastQuad(std::string_view quad, std::size_t bytes, std::uint8_t* out) {
  std::uint32_t group = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    std::uint8_t sextet = 0;
    if (k <= bytes) {
      sextet = Sextet(quad[k]);
      if (sextet == kInvalid) return false;
    }
    group = (group << 6) | sextet;
  }
  // Canonical form: the bits below the last byte are zero, so every byte string has one text.
  const std::uint32_t unused = bytes == 1 ? 0xFFFF : bytes == 2 ? 0xFF : 0;
  if ((group & unused) != 0) return false;
  out[0] = static_cast<std::uint8_t>(group >> 16);
  if (bytes >= 2) out[1] = static_cast<std::uint8_t>(group >> 8);
  if (bytes == 3) out[2] = static_cast<std::uint8_t>(group);
  return true;
}

}  // namespace

bool IsValid(std::string_view text) {
  const std::optional<std::size_t> size = DecodedSize(text);
  if (!size) return false;
  if (text.empty()) return true;
  const std::size_t body = text.size() - 4;
  for (std::size_t i = 0; i < body; ++i) {
    if (Sextet(text[i]) == kInvalid) return false;
  }
  std::uint8_t last[3];
  return DecodeLastQuad(text.substr(body), *size - body / 4 * 3, last);
}

bool DecodeInto(std::string_view text, std::span<std::uint8_t> out) {
  const std::optional<std::size_t> size = DecodedSize(text);
  if (!size || *size != out.size()) return false;
  if (text.empty()) return true;
  // Every quad but the last is full; the last one may carry the padding.
  const std::size_t body = text.size() - 4;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::uint8_t* dst = out.data();
  std::uint32_t seen = 0;
  for (std::size_t i = 0; i < body; i += 4, dst += 3) {
    const std::uint32_t word =
        kQuadTables[0][in[i]] | kQuadTables[1][in[i + 1]] | kQuadTables[2][in[i + 2]] | kQuadTables[3][in[i + 3]];
    seen |= word;
    if constexpr (std::endian::native == std::endian::little) {
      // The fourth byte is scratch: the next quad, or the last one, overwrites it.
      std::memcpy(dst, &word, 4);
    } else {
      dst[0] = static_cast<std::uint8_t>(word);
      dst[1] = static_cast<std::uint8_t>(word >> 8);
      dst[2] = static_cast<std::uint8_t>(word >> 16);
    }
  }
  if ((seen & ~0x00FFFFFFu) != 0) return false;
  return DecodeLastQuad(text.substr(body), out.size() - body / 4 * 3, dst);
}

std::optional<std::vector<std::uint8_t>> Decode(std::string_view text) {
  const std::optional<std::size_t> size = DecodedSize(text);
  if (!size) return std::nullopt;
  std::vector<std::uint8_t> bytes(*size);
  if (!DecodeInto(text, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace Emberwild::Base64
