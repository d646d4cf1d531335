#include "storage/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Emberwild {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(Bytes(c.bytes)), c.text);
    EXPECT_EQ(Base64::Decode(c.text), Bytes(c.bytes)) << c.text;
    EXPECT_TRUE(Base64::IsValid(c.text)) << c.text;
  }
}

TEST(Base64, UsesPlusAndSlashForTheLastTwoDigits) {
  const std::vector<std::uint8_t> high = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(Base64::Encode(high), "+/+/");
  EXPECT_EQ(Base64::Decode("+/+/"), high);
}

TEST(Base64, RejectsEveryTextThatIsNotCanonical) {
  const std::string cases[] = {
      "Zg",        // padding missing
      "Zg=",       // length not a multiple of 4
      "Zm9vY",     // length not a multiple of 4
      "Z===",      // three pad characters
      "====",      // only padding
      "Zg=a",      // a digit after padding
      "Z=g=",      // padding inside the quad
      "Zg==Zm9v",  // padding before the end
      "Zh==",      // non-zero bits after the last byte
      "Zm9=",      // non-zero bits after the last byte
      "Zm 9",      // a space
      "Zm9v\n",    // a line break
      "Zm-_",      // the URL-safe alphabet
      "Zm9\xC3",   // a byte outside ASCII
      std::string("Zm\0v", 4),
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
    EXPECT_FALSE(Base64::IsValid(text)) << text;
  }
}

TEST(Base64, DecodeIntoNeedsTheExactSize) {
  std::vector<std::uint8_t> shorter(2);
  std::vector<std::uint8_t> longer(4);
  std::vector<std::uint8_t> exact(3);
  EXPECT_FALSE(Base64::DecodeInto("Zm9v", shorter));
  EXPECT_FALSE(Base64::DecodeInto("Zm9v", longer));
  EXPECT_TRUE(Base64::DecodeInto("Zm9v", exact));
  EXPECT_EQ(exact, Bytes("foo"));
  EXPECT_EQ(Base64::DecodedSize("Zm9vYg=="), 4u);
  EXPECT_FALSE(Base64::DecodedSize("Zm9vY").has_value());
}

TEST(Base64, RandomBytesRoundTripAndEncodeToTheirSize) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::uint8_t> bytes(random() % 300);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.size(), Base64::EncodedSize(bytes.size()));
    EXPECT_EQ(Base64::Decode(text), bytes);
  }
}

TEST(Base64, EveryAcceptedTextIsTheEncodingOfWhatItDecodesTo) {
  // Texts near the valid ones: alphabet, padding and a stray character.
  const std::string pool = "AQZgw+/=9a!";
  std::mt19937 random(11);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(4 * (1 + random() % 3), ' ');
    for (char& c : text) c = pool[random() % pool.size()];
    const auto bytes = Base64::Decode(text);
    EXPECT_EQ(Base64::IsValid(text), bytes.has_value()) << text;
    if (bytes) {
      ++accepted;
      EXPECT_EQ(Base64::Encode(*bytes), text);
    }
  }
  EXPECT_GT(accepted, 100);
}

// A bit-at-a-time decoder to hold the fast one against, valid texts only.
std::vector<std::uint8_t> ReferenceDecode(std::string_view text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<std::uint32_t>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return bytes;
}

TEST(Base64, LongTextsDecodeAsTheReferenceDoes) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    // Random digits, then a canonical ending made by the encoder.
    std::string text(4 * (random() % 400), 'A');
    for (char& c : text) c = alphabet[random() % 64];
    std::vector<std::uint8_t> tail(random() % 3);
    for (std::uint8_t& b : tail) b = static_cast<std::uint8_t>(random());
    text += Base64::Encode(tail);
    EXPECT_EQ(Base64::Decode(text), ReferenceDecode(text)) << text.size();
  }
}

TEST(Base64, EveryByteOutsideTheAlphabetIsRejectedAtEveryPosition) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes(150);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
  const std::string valid = Base64::Encode(bytes);
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const bool inAlphabet = alphabet.find(c) != std::string::npos;
    // Padding in the last two places is a matter of canonical bits, tested above.
    const std::size_t end = c == '=' ? valid.size() - 2 : valid.size();
    for (std::size_t pos = 0; pos < end; ++pos) {
      std::string text = valid;
      text[pos] = c;
      EXPECT_EQ(Base64::Decode(text).has_value(), inAlphabet) << "byte " << value << " at " << pos;
      EXPECT_EQ(Base64::IsValid(text), inAlphabet) << "byte " << value << " at " << pos;
    }
  }
}

}  // namespace
}  // namespace Emberwild
