#pragma once
// Standard Base64 (RFC 4648: "+" and "/", "=" padding, no line breaks), strict in what it reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Emberwild::Base64 {

/// Length of the padded Base64 text of `byteCount` bytes.
constexpr std::size_t EncodedSize(std::size_t byteCount) { return (byteCount + 2) / 3 * 4; }

/// Appends the padded Base64 text of `bytes` to `out`.
void AppendEncoded(std::span<const std::uint8_t> bytes, std::string& out);

/// The padded Base64 text of `bytes`, allocated at its exact size.
std::string Encode(std::span<const std::uint8_t> bytes);

/// How many bytes `text` decodes to, judged by its length and padding only; nullopt
/// when those alone already make it invalid.
std::optional<std::size_t> DecodedSize(std::string_view text);

/// True when `text` is canonical padded Base64; allocates nothing.
bool IsValid(std::string_view text);

/// Decodes `text` into `out`, which must hold exactly DecodedSize(text) bytes; false
/// (with `out` partly written) when `text` is not canonical padded Base64.
bool DecodeInto(std::string_view text, std::span<std::uint8_t> out);

/// The bytes of `text`, allocated at their exact size; nullopt when `text` is not
/// canonical padded Base64 (wrong length, a character outside the alphabet, misplaced
/// padding, non-zero bits after the last byte).
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

}  // namespace Emberwild::Base64
