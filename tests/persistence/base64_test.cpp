#include "persistence/base64.h"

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

}  // namespace
}  // namespace Emberwild
