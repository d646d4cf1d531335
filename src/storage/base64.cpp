#include "storage/base64.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// ---- Wide path: 32 characters at a time on x86-64 with AVX2 ------------------------

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define EMBERWILD_BASE64_AVX2 1

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Decodes whole blocks of 32 characters into 24 bytes each while at least 32 bytes of
// `out` remain (each store writes 8 bytes of scratch past its 24); returns the characters
// used. A character outside the alphabet sets `*bad`.
__attribute__((target("avx2"))) std::size_t DecodeWide(const unsigned char* in, std::size_t chars, std::uint8_t* out,
                                                       std::size_t outSize, bool* bad) {
  // A character is valid when the bits of its low nibble's entry and its high nibble's
  // entry do not meet; each bit stands for the invalid low nibbles of some rows.
  const __m256i lowBits =
      _mm256_setr_epi8(0x0B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17, 0x17, 0x17, 0x15,
                       0x0B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17, 0x17, 0x17, 0x15);
  const __m256i highBits =
      _mm256_setr_epi8(0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                       0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01);
  // What to add to a character to get its sextet, by its high nibble; "/" shares row 2
  // with "+" and is moved to row 1.
  const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                          -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8('/');
  // Sextets a b c d of a word become the 24 bits abcd, then the bytes in order.
  const __m256i pairs = _mm256_set1_epi32(0x01400140);
  const __m256i quads = _mm256_set1_epi32(0x00011000);
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                         9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i gather = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);

  __m256i errors = _mm256_setzero_si256();
  std::size_t used = 0;
  for (; chars - used >= 32 && outSize >= 32; used += 32, out += 24, outSize -= 24) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + used));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
    const __m256i low = _mm256_and_si256(text, nibble);
    errors = _mm256_or_si256(errors,
                             _mm256_and_si256(_mm256_shuffle_epi8(lowBits, low), _mm256_shuffle_epi8(highBits, high)));
    const __m256i row = _mm256_add_epi8(high, _mm256_cmpeq_epi8(text, slash));
    const __m256i sextets = _mm256_add_epi8(text, _mm256_shuffle_epi8(shifts, row));
    const __m256i words = _mm256_madd_epi16(_mm256_maddubs_epi16(sextets, pairs), quads);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, order), gather);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
  }
  *bad = _mm256_testz_si256(errors, errors) == 0;
  return used;
}
#endif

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
  std::size_t i = 0;
#ifdef EMBERWILD_BASE64_AVX2
  if (HasAvx2()) {
    bool bad = false;
    i = DecodeWide(in, body, dst, out.size(), &bad);
    if (bad) return false;
    dst += i / 4 * 3;
  }
#endif
  for (; i < body; i += 4, dst += 3) {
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
