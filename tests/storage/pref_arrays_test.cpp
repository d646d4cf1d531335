/*
 * Checks that arrays, small vectors, longs and booleans written through PrefArrays land in a
 * preference store in an exact text form and read back unchanged. Most cases write to a fresh
 * in-memory store, compare the raw stored text or the value read back, and capture the log to see
 * which messages appear. Literal texts pin the layout, seeded random data covers the round trips,
 * and damaged texts cover the rejections. The rest cover the write targets: a batch, a store that
 * fails, and the current world's own store. Float data is compared by bit pattern, since ordinary
 * equality fails on NaN.
 */
#include "storage/pref_arrays.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "storage/base64.h"

namespace Emberwild {
namespace {

using hearth::Color;
using hearth::LogCapture;
using hearth::LogLevel;
using hearth::Quaternion;
using hearth::Vector2;
using hearth::Vector3;

// A text that does not decode yields two 0xEE bytes, which match none of the expected blocks here,
// so bad Base64 shows up as a failed comparison instead of a crash.
std::vector<std::uint8_t> Block(std::string_view stored) {
  return Base64::Decode(stored).value_or(std::vector<std::uint8_t>{0xEE, 0xEE});
}

// Floats compare by bit pattern, so NaN payloads and -0 count.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
// For a vector of floats this non-template overload wins over the template below, giving one word
// per element.
std::vector<std::uint32_t> Bits(const std::vector<float>& v) {
  std::vector<std::uint32_t> bits;
  for (float f : v) bits.push_back(Bits(f));
  return bits;
}
// Views each element as a run of packed floats and appends them in order, so one Vector3 gives
// three words and a Quaternion four. T must consist of nothing but 4-byte floats; padding or
// another member type would end up in the comparison.
template <typename T>
std::vector<std::uint32_t> Bits(const std::vector<T>& v) {
  std::vector<std::uint32_t> bits;
  for (const T& e : v) {
    const auto* f = reinterpret_cast<const float*>(&e);
    for (std::size_t k = 0; k < sizeof(T) / 4; ++k) bits.push_back(Bits(f[k]));
  }
  return bits;
}

// A store whose every write fails, as a full disk would.
class FailingPreferences final : public hearth::Preferences {
 public:
  // Reports every key as absent, so a setter's result in these tests depends on the write alone.
  std::optional<hearth::PreferenceValue> Find(std::string_view) const override { return std::nullopt; }
  std::vector<std::string> Keys() const override { return {}; }

 protected:
  // Refuses the whole set of changes, and the false returned here is what the setters are expected
  // to pass on to their caller.
  bool Apply(std::span<const hearth::PreferenceChange>) override {
    m_LastError = "disk full";
    return false;
  }
};

// ---- Stored forms -----------------------------------------------------------------

TEST(PrefArrays, StoresTheDocumentedBytes) {
  // Each row pairs a write with its exact text. The first byte is a marker for the element type,
  // and numbers follow it in little-endian order. A single vector or quaternion is stored with
  // marker 0, the same as a float array, while arrays of them have markers of their own.
  const struct {
    const char* what;
    std::function<bool(PrefsTarget)> write;
    std::vector<std::uint8_t> bytes;  // empty: the text is not one Base64 block
    const char* stored;
  } cases[] = {
      {"int array 1, 2",
       [](PrefsTarget t) {
         // Marker 1, then four bytes per int: 1 is 01 00 00 00 and 2 is 02 00 00 00, nine bytes in
         // all. No count is stored, because the block's length gives it.
         return PrefArrays::SetIntArray("k", std::vector<int>{1, 2}, t);
       },
       {0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0},
       "AQEAAAACAAAA"},
      {"single 3-vector",
       [](PrefsTarget t) { return PrefArrays::SetVector3("k", Vector3(1, 2, 3), t); },
       {0x00, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40},
       "AAAAgD8AAABAAABAQA=="},
      {"9 booleans",
       [](PrefsTarget t) {
         // Booleans need a stored count, since the last byte may be partly used. Bits fill each
         // byte from the lowest up: true, false, true, true is 1 + 4 + 8 = 0x0d, and the ninth
         // value starts a second byte as 0x01.
         return PrefArrays::SetBoolArray("k", {true, false, true, true, false, false, false, false, true}, t);
       },
       {0x02, 0x09, 0, 0, 0, 0x0d, 0x01},
       "AgkAAAANAQ=="},
      {"strings ab, c",
       [](PrefsTarget t) {
         // The part before the bar decodes to 03 02 01: the marker, then one length byte per
         // string. After the bar the texts follow as plain characters with no separators, so the
         // lengths alone tell where "ab" ends and "c" begins.
         return PrefArrays::SetStringArray("k", std::vector<std::string>{"ab", "c"}, t);
       },
       {},
       "AwIB|abc"},
      {"empty int array",
       [](PrefsTarget t) { return PrefArrays::SetIntArray("k", std::vector<int>{}, t); },
       {0x01},
       "AQ=="},
      {"empty string array",
       [](PrefsTarget t) { return PrefArrays::SetStringArray("k", std::vector<std::string>{}, t); },
       {},
       "Aw==|"},
      {"empty bool array",
       [](PrefsTarget t) { return PrefArrays::SetBoolArray("k", {}, t); },
       {0x02, 0, 0, 0, 0},
       "AgAAAAA="},
      {"float 1.5",
       [](PrefsTarget t) { return PrefArrays::SetFloatArray("k", std::vector<float>{1.5f}, t); },
       {0x00, 0, 0, 0xc0, 0x3f},
       "AAAAwD8="},
      {"ints -1, max",
       [](PrefsTarget t) {
         // The extremes fix sign and byte order: -1 is four ff bytes, and the largest int ends in
         // 7f because its top byte comes last.
         return PrefArrays::SetIntArray("k", std::vector<int>{-1, std::numeric_limits<int>::max()}, t);
       },
       {0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
       "Af////////9/"},
      {"2-vector array",
       [](PrefsTarget t) {
         // As little-endian IEEE floats, -1 is 0xbf800000 and 0.25 is 0x3e800000, stored x before
         // y.
         return PrefArrays::SetVector2Array("k", std::vector<Vector2>{{-1, 0.25f}}, t);
       },
       {0x04, 0, 0, 0x80, 0xbf, 0, 0, 0x80, 0x3e},
       "BAAAgL8AAIA+"},
      {"3-vector array",
       [](PrefsTarget t) {
         return PrefArrays::SetVector3Array("k", std::vector<Vector3>{{1, 2, 3}}, t);
       },
       {0x05, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40},
       "BQAAgD8AAABAAABAQA=="},
      {"quaternion array",
       [](PrefsTarget t) {
         // Components are stored in the order x, y, z, w, so the 1 of this rotation makes up the
         // last four bytes.
         return PrefArrays::SetQuaternionArray("k", std::vector<Quaternion>{{0, 0, 0, 1}}, t);
       },
       {0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f},
       "BgAAAAAAAAAAAAAAAAAAgD8="},
      {"colour array",
       [](PrefsTarget t) {
         // Red, green, blue, alpha in that order; the 0.5 is 0x3f000000 and sits in the second
         // group of four bytes.
         return PrefArrays::SetColorArray("k", std::vector<Color>{{1, 0.5f, 0, 1}}, t);
       },
       {0x07, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0, 0, 0, 0, 0x80, 0x3f},
       "BwAAgD8AAAA/AAAAAAAAgD8="},
      {"single quaternion",
       [](PrefsTarget t) { return PrefArrays::SetQuaternion("k", Quaternion(0, 0, 0, 1), t); },
       {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f},
       "AAAAAAAAAAAAAAAAAAAAgD8="},
  };
  // Each row gets its own store, so the shared key "k" cannot carry a value over from the row
  // before.
  for (const auto& c : cases) {
    hearth::MemoryPreferences prefs;
    EXPECT_TRUE(c.write(prefs)) << c.what;
    EXPECT_EQ(prefs.GetString("k"), c.stored) << c.what;
    // String arrays are compared by text alone, because the bar is outside the Base64 alphabet and
    // the whole text would not decode.
    if (!c.bytes.empty()) {
      EXPECT_EQ(Block(c.stored), c.bytes) << c.what;
    }
  }
}

// The reverse direction from literal texts, independent of the writers: a matching change to
// writer and reader would still pass a round trip, but it would fail here and leave existing saved
// data unreadable.
TEST(PrefArrays, TheDocumentedTextsReadBack) {
  hearth::MemoryPreferences prefs;
  prefs.SetString("ints", "AQEAAAACAAAA");
  prefs.SetString("vector", "AAAAgD8AAABAAABAQA==");
  prefs.SetString("bools", "AgkAAAANAQ==");
  prefs.SetString("strings", "AwIB|abc");
  prefs.SetString("emptyInts", "AQ==");
  prefs.SetString("emptyStrings", "Aw==|");
  prefs.SetString("emptyBools", "AgAAAAA=");
  LogCapture log;
  EXPECT_EQ(PrefArrays::GetIntArray("ints", prefs), (std::vector<int>{1, 2}));
  // The same text serves as a float array and as a Vector3, because single vectors share the float
  // array's marker.
  EXPECT_EQ(PrefArrays::GetFloatArray("vector", prefs), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(PrefArrays::GetVector3("vector", prefs), Vector3(1, 2, 3));
  EXPECT_EQ(PrefArrays::GetBoolArray("bools", prefs),
            (std::vector<bool>{true, false, true, true, false, false, false, false, true}));
  EXPECT_EQ(PrefArrays::GetStringArray("strings", prefs), (std::vector<std::string>{"ab", "c"}));
  EXPECT_TRUE(PrefArrays::GetIntArray("emptyInts", prefs).empty());
  EXPECT_TRUE(PrefArrays::GetStringArray("emptyStrings", prefs).empty());
  EXPECT_TRUE(PrefArrays::GetBoolArray("emptyBools", prefs).empty());
  // An empty array is a valid value, so even the three empty texts must read without an error
  // message.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PrefArrays, StringElementsKeepTheirBarsAndCountUtf16Units) {
  hearth::MemoryPreferences prefs;
  // é is one unit in two bytes, 火 one in three, 😀 two in four.
  const std::vector<std::string> texts = {"a|b", "|", "", "é火😀", "||x|"};
  ASSERT_TRUE(PrefArrays::SetStringArray("k", texts, prefs));
  // Cuts at the first bar, which must be the one ending the header, since Base64 has no bar; later
  // bars belong to the texts. The lengths count UTF-16 units: "é火😀" is 1 + 1 + 2 = 4, although it
  // takes nine bytes.
  EXPECT_EQ(Block(prefs.GetString("k").substr(0, prefs.GetString("k").find('|'))),
            (std::vector<std::uint8_t>{3, 3, 1, 0, 4, 4}));
  EXPECT_EQ(PrefArrays::GetStringArray("k", prefs), texts);
}

TEST(PrefArrays, IgnoresCharactersAfterTheLastString) {
  hearth::MemoryPreferences prefs;
  // The header asks for 2 + 1 units, so reading stops after "abc". The bar further on has no
  // meaning as a separator.
  prefs.SetString("k", "AwIB|abcdef|g");
  EXPECT_EQ(PrefArrays::GetStringArray("k", prefs), (std::vector<std::string>{"ab", "c"}));
  prefs.SetString("k", "AwIB|abc\xc3\xa9\xff");  // what follows is not read, well-formed or not
  EXPECT_EQ(PrefArrays::GetStringArray("k", prefs), (std::vector<std::string>{"ab", "c"}));
}

// Surplus bits are ignored, whereas a count larger than the stored bits is rejected as corrupt in
// the rejection cases further down.
TEST(PrefArrays, ReadsOnlyTheCountedBooleans) {
  hearth::MemoryPreferences prefs;
  prefs.SetString("k", "AgMAAAD//w==");  // count 3, sixteen bits set
  EXPECT_EQ(PrefArrays::GetBoolArray("k", prefs), (std::vector<bool>{true, true, true}));
}

// ---- Round trips ------------------------------------------------------------------

class RandomArrays {
 public:
  // A fixed seed makes the sequence repeat from run to run, so a failing round can be reproduced.
  explicit RandomArrays(unsigned seed) : m_Random(seed) {}

  // Gives 0 to 69, so empty arrays turn up among the random ones.
  std::size_t Size() { return m_Random() % 70; }
  // Any bit pattern: NaNs with payloads, infinities, -0 and denormals included.
  float AnyFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(m_Random())); }
  // Goes through a 32-bit unsigned value first, so that the full range of int, negatives included,
  // can appear.
  int AnyInt() { return static_cast<int>(static_cast<std::uint32_t>(m_Random())); }
  bool AnyBool() { return (m_Random() & 1) != 0; }

  // Texts of up to 255 UTF-16 units from every width of UTF-8, bars included.
  std::string AnyText() {
    // Covers the edges of the UTF-8 widths: 0x7f is the last one-byte character, ef bf bf is
    // U+FFFF, the last of three bytes, and f4 8f bf bf is U+10FFFF, the highest code point. All
    // are well-formed, which the writer requires.
    static const char* const kPieces[] = {
        "a", "|", "Z", " ", "\x7f", "é", "ß", "火", "语", "\xef\xbf\xbf", "😀", "\xf4\x8f\xbf\xbf"};
    std::string text;
    std::size_t units = 0;
    const std::size_t target = m_Random() % 256;
    while (units < target) {
      const char* piece = kPieces[m_Random() % std::size(kPieces)];
      // A character of four UTF-8 bytes is a surrogate pair in UTF-16 and counts as two units;
      // every shorter piece counts as one.
      const std::size_t pieceUnits = std::strlen(piece) == 4 ? 2 : 1;
      // A pair drawn at 254 units would make 256, one over the limit the writer accepts, so the
      // text ends there, one short of its target.
      if (units + pieceUnits > 255) break;
      text += piece;
      units += pieceUnits;
    }
    return text;
  }

 private:
  std::mt19937 m_Random;
};

// All eight kinds share one store under separate keys, and each round overwrites the values of the
// round before, so a longer old value must not leak into a shorter new one.
TEST(PrefArrays, RandomArraysOfEveryKindRoundTripExactly) {
  RandomArrays random(2024);
  hearth::MemoryPreferences prefs;
  for (int round = 0; round < 300; ++round) {
    std::vector<int> ints(random.Size());
    std::vector<float> floats(random.Size());
    std::vector<Vector2> vector2s(random.Size());
    std::vector<Vector3> vector3s(random.Size());
    std::vector<Quaternion> quaternions(random.Size());
    std::vector<Color> colors(random.Size());
    // Up to 207 booleans, so that counts fall on and between byte boundaries over several bytes.
    std::vector<bool> bools(random.Size() * 3);
    std::vector<std::string> texts(random.Size() / 4);
    for (int& v : ints) v = random.AnyInt();
    for (float& v : floats) v = random.AnyFloat();
    for (Vector2& v : vector2s) v = {random.AnyFloat(), random.AnyFloat()};
    for (Vector3& v : vector3s) v = {random.AnyFloat(), random.AnyFloat(), random.AnyFloat()};
    for (Quaternion& v : quaternions) v = {random.AnyFloat(), random.AnyFloat(), random.AnyFloat(), random.AnyFloat()};
    for (Color& v : colors) v = {random.AnyFloat(), random.AnyFloat(), random.AnyFloat(), random.AnyFloat()};
    for (std::size_t k = 0; k < bools.size(); ++k) bools[k] = random.AnyBool();
    for (std::string& v : texts) v = random.AnyText();

    ASSERT_TRUE(PrefArrays::SetIntArray("ints", ints, prefs));
    ASSERT_TRUE(PrefArrays::SetFloatArray("floats", floats, prefs));
    ASSERT_TRUE(PrefArrays::SetVector2Array("vector2s", vector2s, prefs));
    ASSERT_TRUE(PrefArrays::SetVector3Array("vector3s", vector3s, prefs));
    ASSERT_TRUE(PrefArrays::SetQuaternionArray("quaternions", quaternions, prefs));
    ASSERT_TRUE(PrefArrays::SetColorArray("colors", colors, prefs));
    ASSERT_TRUE(PrefArrays::SetBoolArray("bools", bools, prefs));
    ASSERT_TRUE(PrefArrays::SetStringArray("texts", texts, prefs));

    // Capturing starts after the writes, so that a line found at the end of the round comes from
    // reading.
    LogCapture log;
    EXPECT_EQ(PrefArrays::GetIntArray("ints", prefs), ints);
    // Compared as bits because the random floats include NaNs, which are unequal even to
    // themselves, and -0, which plain equality would accept in place of 0.
    EXPECT_EQ(Bits(PrefArrays::GetFloatArray("floats", prefs)), Bits(floats));
    EXPECT_EQ(Bits(PrefArrays::GetVector2Array("vector2s", prefs)), Bits(vector2s));
    EXPECT_EQ(Bits(PrefArrays::GetVector3Array("vector3s", prefs)), Bits(vector3s));
    EXPECT_EQ(Bits(PrefArrays::GetQuaternionArray("quaternions", prefs)), Bits(quaternions));
    EXPECT_EQ(Bits(PrefArrays::GetColorArray("colors", prefs)), Bits(colors));
    EXPECT_EQ(PrefArrays::GetBoolArray("bools", prefs), bools);
    EXPECT_EQ(PrefArrays::GetStringArray("texts", prefs), texts);
    // The streamed message is evaluated only when the assertion fails, that is when at least one
    // line exists, so taking the first is valid.
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  }
}

// Long arrays are read in chunks of text: every size around a chunk's edge, read into an
// array that already holds other values, reads back exactly what was stored.
TEST(PrefArrays, LongBoolAndStringArraysReadBackAcrossChunksIntoUsedArrays) {
  // Own generator with a fixed seed, kept to plain bits, since these arrays are far longer than
  // the ones RandomArrays sizes.
  std::mt19937 random(7);
  hearth::MemoryPreferences prefs;
  // A chunk of text is 3072 bytes; the first byte of bits is in the head before it.
  for (std::size_t count : {std::size_t{0}, std::size_t{64}, std::size_t{8 * 3073 - 1}, std::size_t{8 * 3073},
                            std::size_t{8 * 3073 + 1}, std::size_t{8 * 3073 * 3 + 5}}) {
    std::vector<bool> bools(count);
    for (std::size_t k = 0; k < count; ++k) bools[k] = (random() & 1) != 0;
    ASSERT_TRUE(PrefArrays::SetBoolArray("k", bools, prefs));
    // Starts 70 elements too long and all true, so a decoder that fails to shrink the array or
    // leaves old bits in place gives a mismatch.
    std::vector<bool> read(count + 70, true);
    ASSERT_EQ(PrefArrays::Decode(prefs.GetString("k"), read), ArrayReadError::None) << count;
    EXPECT_EQ(read, bools) << count;
  }
  // Plain runs of every length beside wide characters, so a cut falls everywhere in a word.
  std::vector<std::string> texts;
  // Builds n times x, then the two wide characters if n is divisible by 3, then n % 9 times y. For
  // n = 12 that is 12 x, "é火" and 3 y, 17 units in 20 bytes. The growing runs shift the wide
  // characters to ever new offsets.
  for (int n = 0; n < 40; ++n) texts.push_back(std::string(static_cast<std::size_t>(n), 'x') + (n % 3 == 0 ? "é火" : "") +
                                               std::string(static_cast<std::size_t>(n % 9), 'y'));
  // A text of exactly the greatest length allowed, which fills its length byte with 255.
  texts.push_back(std::string(255, 'z'));
  ASSERT_TRUE(PrefArrays::SetStringArray("t", texts, prefs));
  // The target starts empty, shorter than the 41 stored texts, or ten longer. Its old strings of
  // 300 characters exceed every stored one, so reused elements must be cut down as well as
  // overwritten.
  for (std::size_t already : {std::size_t{0}, std::size_t{3}, texts.size() + 10}) {
    std::vector<std::string> read(already, std::string(300, 'q'));
    ASSERT_EQ(PrefArrays::Decode(prefs.GetString("t"), read), ArrayReadError::None) << already;
    EXPECT_EQ(read, texts) << already;
  }
}

// Damage far into a long boolean text reads as corrupt, before a wrong kind in its head does.
TEST(PrefArrays, ALongBoolTextIsReadToItsEndBeforeItsKindIsJudged) {
  hearth::MemoryPreferences prefs;
  // 100000 booleans take 12500 bytes behind the 5-byte head, several chunks of text, so damage
  // near the end lies well past the first chunk.
  ASSERT_TRUE(PrefArrays::SetBoolArray("k", std::vector<bool>(100000, true), prefs));
  const std::string stored = prefs.GetString("k");
  std::string damaged = stored;
  // The asterisk is not a Base64 character, and ten from the end is before any padding.
  damaged[damaged.size() - 10] = '*';
  std::vector<std::uint8_t> block = Block(stored);
  block[0] = 1;  // an int array's marker
  std::string otherKind = Base64::Encode(block);
  // Carries both faults, a wrong marker in the first byte and a bad character near the end, to
  // settle which one is reported.
  std::string both = otherKind;
  both[both.size() - 10] = '*';
  std::vector<bool> read;
  EXPECT_EQ(PrefArrays::Decode(damaged, read), ArrayReadError::Corrupt);
  EXPECT_EQ(PrefArrays::Decode(otherKind, read), ArrayReadError::WrongType);
  // Corrupt wins, so the marker seen first may not be reported until the rest of the text has been
  // checked.
  EXPECT_EQ(PrefArrays::Decode(both, read), ArrayReadError::Corrupt);
  EXPECT_TRUE(read.empty());
}

TEST(PrefArrays, SingleValuesRoundTripExactly) {
  RandomArrays random(99);
  hearth::MemoryPreferences prefs;
  for (int round = 0; round < 200; ++round) {
    const Vector2 v2(random.AnyFloat(), random.AnyFloat());
    const Vector3 v3(random.AnyFloat(), random.AnyFloat(), random.AnyFloat());
    const Quaternion q(random.AnyFloat(), random.AnyFloat(), random.AnyFloat(), random.AnyFloat());
    const Color c(random.AnyFloat(), random.AnyFloat(), random.AnyFloat(), random.AnyFloat());
    // Joins two random ints into 64 bits. A negative low int is sign-extended and flips the upper
    // half in the exclusive or, which does no harm because any 64-bit value will do.
    const std::int64_t n = (static_cast<std::int64_t>(random.AnyInt()) << 32) ^ random.AnyInt();
    ASSERT_TRUE(PrefArrays::SetVector2("v2", v2, prefs));
    ASSERT_TRUE(PrefArrays::SetVector3("v3", v3, prefs));
    ASSERT_TRUE(PrefArrays::SetQuaternion("q", q, prefs));
    ASSERT_TRUE(PrefArrays::SetColor("c", c, prefs));
    ASSERT_TRUE(PrefArrays::SetLong("n", n, prefs));
    // Each value is wrapped in a one-element vector so that Bits can compare it by pattern.
    EXPECT_EQ(Bits(std::vector{PrefArrays::GetVector2("v2", prefs)}), Bits(std::vector{v2}));
    EXPECT_EQ(Bits(std::vector{PrefArrays::GetVector3("v3", prefs)}), Bits(std::vector{v3}));
    EXPECT_EQ(Bits(std::vector{PrefArrays::GetQuaternion("q", prefs)}), Bits(std::vector{q}));
    EXPECT_EQ(Bits(std::vector{PrefArrays::GetColor("c", prefs)}), Bits(std::vector{c}));
    EXPECT_EQ(PrefArrays::GetLong("n", prefs), n);
  }
}

// The low half is the lower 32 bits reinterpreted as a signed int. For 0x80000000 it is the
// smallest int with a high half of 0, so joining must treat the low half as unsigned;
// sign-extending it would turn the high half into all ones.
TEST(PrefArrays, LongsSplitIntoLowAndHighHalves) {
  const struct {
    std::int64_t value;
    int low;
    int high;
  } cases[] = {
      {0, 0, 0},
      {1, 1, 0},
      {-1, -1, -1},
      {-2, -2, -1},
      {0x80000000LL, std::numeric_limits<int>::min(), 0},
      {0x100000000LL, 0, 1},
      {std::numeric_limits<std::int64_t>::max(), -1, std::numeric_limits<int>::max()},
      {std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    // No row expects 7, so an output that SplitLong leaves unset is caught.
    int low = 7;
    int high = 7;
    PrefArrays::SplitLong(c.value, low, high);
    EXPECT_EQ(low, c.low) << c.value;
    EXPECT_EQ(high, c.high) << c.value;
    hearth::MemoryPreferences prefs;
    ASSERT_TRUE(PrefArrays::SetLong("t", c.value, prefs));
    // The default of 7 plays the same part here: a half that was not stored under its suffixed key
    // reads as 7 and fails.
    EXPECT_EQ(prefs.GetInt("t_lowBits", 7), c.low) << c.value;
    EXPECT_EQ(prefs.GetInt("t_highBits", 7), c.high) << c.value;
    EXPECT_EQ(PrefArrays::GetLong("t", prefs), c.value);
  }
}

TEST(PrefArrays, LongHalvesMissingReadAsTheDefaultsHalves) {
  hearth::MemoryPreferences prefs;
  // The halves are 5 and 9, different from each other and from 0, so swapped or zeroed halves
  // would show.
  const std::int64_t fallback = 0x0000000500000009LL;
  EXPECT_EQ(PrefArrays::GetLong("t", prefs), 0);
  EXPECT_EQ(PrefArrays::GetLong("t", fallback, prefs), fallback);
  prefs.SetInt("t_lowBits", 1);
  // Each half falls back separately: the stored low half 1 joins the default's high half 5. A long
  // with one missing half is therefore a mix of both values, not the default as a whole.
  EXPECT_EQ(PrefArrays::GetLong("t", fallback, prefs), 0x0000000500000001LL);
  EXPECT_EQ(PrefArrays::GetLong("t", prefs), 1);
}

// ---- Rejections -------------------------------------------------------------------

enum class Reader { Int, Float, Vector2, Vector3, Quaternion, Color, Bool, String };

// Adds the element counts of the plain getter and of the form that takes a default and a size of
// 3. A rejected value gives 0 + 0, an absent key 0 + 3, so one number tells the two outcomes
// apart.
std::size_t ReadCount(Reader reader, const hearth::Preferences& prefs) {
  switch (reader) {
    case Reader::Int:
      return PrefArrays::GetIntArray("level1", prefs).size() + PrefArrays::GetIntArray("level1", 5, 3, prefs).size();
    case Reader::Float:
      return PrefArrays::GetFloatArray("level1", prefs).size() +
             PrefArrays::GetFloatArray("level1", 5, 3, prefs).size();
    case Reader::Vector2:
      return PrefArrays::GetVector2Array("level1", prefs).size() +
             PrefArrays::GetVector2Array("level1", {}, 3, prefs).size();
    case Reader::Vector3:
      return PrefArrays::GetVector3Array("level1", prefs).size() +
             PrefArrays::GetVector3Array("level1", {}, 3, prefs).size();
    case Reader::Quaternion:
      return PrefArrays::GetQuaternionArray("level1", prefs).size() +
             PrefArrays::GetQuaternionArray("level1", {}, 3, prefs).size();
    case Reader::Color:
      return PrefArrays::GetColorArray("level1", prefs).size() +
             PrefArrays::GetColorArray("level1", {}, 3, prefs).size();
    case Reader::Bool:
      return PrefArrays::GetBoolArray("level1", prefs).size() +
             PrefArrays::GetBoolArray("level1", true, 3, prefs).size();
    case Reader::String:
      return PrefArrays::GetStringArray("level1", prefs).size() +
             PrefArrays::GetStringArray("level1", "x", 3, prefs).size();
  }
  // Every enumerator has returned by now; this gives the function a result for a value outside the
  // enumeration.
  return 0;
}

TEST(PrefArrays, EveryRejectionLogsItsMessageAndReadsEmpty) {
  // All damage to a text shares this message, whatever its cause; a mismatched marker has a
  // message of its own that names the type asked for.
  const std::string corrupt = "Corrupt preference file for level1";
  // The order of checks matters to several rows. Seven bytes leave 6 after the marker, not a whole
  // number of ints, so the result is corrupt even though the marker is wrong too. A boolean count
  // of 10 with one byte of bits asks for more than the 8 present. A string length of 1 before 😀
  // would split its surrogate pair.
  const struct {
    const char* why;
    std::string stored;
    Reader reader;
    std::string message;
  } cases[] = {
      {"empty text", "", Reader::Int, corrupt},
      {"not Base64", "AQEAAAACAAA", Reader::Int, corrupt},
      {"not Base64 either", "AQEAAAAC!AAA", Reader::Float, corrupt},
      {"7 bytes, length checked before the marker", "AAECAwQFBg==", Reader::Int, corrupt},
      {"ints read as floats", "AQEAAAACAAAA", Reader::Float, "level1 is not a Float array"},
      {"floats read as ints", "AAAAwD8=", Reader::Int, "level1 is not a Int32 array"},
      {"3-vector block read as 2-vectors", "BQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==", Reader::Vector2,
       "level1 is not a Vector2 array"},
      {"9 bytes read as 3-vectors", "BQAAAAAAAAAA", Reader::Vector3, corrupt},
      {"floats read as 3-vectors", "AAAAgD8AAABAAABAQA==", Reader::Vector3, "level1 is not a Vector3 array"},
      {"colours read as quaternions", "BwAAAAAAAAAAAAAAAAAAAAA=", Reader::Quaternion,
       "level1 is not a Quaternion array"},
      {"quaternions read as colours", "BgAAAAAAAAAAAAAAAAAAAAA=", Reader::Color, "level1 is not a Color array"},
      {"a string array read as ints", "AwIB|abc", Reader::Int, corrupt},
      {"bools: 1 byte", "AQ==", Reader::Bool, corrupt},
      {"bools: empty text", "", Reader::Bool, corrupt},
      {"bools: not Base64", "AgkAAAANAQ=", Reader::Bool, corrupt},
      {"bools: an int block", "AQEAAAACAAAA", Reader::Bool, "level1 is not a boolean array"},
      {"bools: count beyond the stored bits", "AgoAAAD/", Reader::Bool, corrupt},
      {"bools: negative count", "Av//////", Reader::Bool, corrupt},
      {"strings: no bar", "AwIBabc", Reader::String, corrupt},
      {"strings: header shorter than 4", "Aw=|", Reader::String, corrupt},
      {"strings: header not Base64", "AwI!|abc", Reader::String, corrupt},
      {"strings: an int header", "AQ==|", Reader::String, "level1 is not a string array"},
      {"strings: texts too short", "AwIB|ab", Reader::String, corrupt},
      {"strings: later text too short", "AwEB|a", Reader::String, corrupt},
      {"strings: a cut inside a surrogate pair", "AwE=|\xf0\x9f\x98\x80", Reader::String, corrupt},
      {"strings: not UTF-8", "AwE=|\xff", Reader::String, corrupt},
      {"strings: a lone surrogate", "AwE=|\xed\xa0\x80", Reader::String, corrupt},
      {"strings: an overlong form", "AwE=|\xc0\xaf", Reader::String, corrupt},
      {"strings: a truncated character", "AwE=|\xe7\x81", Reader::String, corrupt},
  };
  for (const auto& c : cases) {
    hearth::MemoryPreferences prefs;
    prefs.SetString("level1", c.stored);
    LogCapture log;
    // Zero also proves that the default does not replace a damaged value; otherwise the second
    // getter would return 3 elements.
    EXPECT_EQ(ReadCount(c.reader, prefs), 0u) << c.why;
    // The plain and the default-size getters each report it once.
    EXPECT_EQ(log.Count(LogLevel::Error, c.message), 2u) << c.why;
    // The total is checked as well, so no other message may accompany the expected two.
    EXPECT_EQ(log.Lines().size(), 2u) << c.why;
  }
}

TEST(PrefArrays, ARejectedValueKeepsNoMemory) {
  // A long float array that turns out corrupt in its last characters, and one of another type.
  hearth::MemoryPreferences prefs;
  // The block is 20001 bytes, divisible by three, so the text has no padding and the character
  // third from the end carries data.
  PrefArrays::SetFloatArray("k", std::vector<float>(5000, 1.5f), prefs);
  std::string damaged = prefs.GetString("k");
  damaged[damaged.size() - 3] = '*';
  std::vector<float> floats(10);
  EXPECT_EQ(PrefArrays::Decode(damaged, floats), ArrayReadError::Corrupt);
  // Capacity is checked and not just size, because clear() alone would empty the vector and still
  // hold its buffer.
  EXPECT_EQ(floats.capacity(), 0u);
  std::vector<int> ints(10);
  // Floats and ints are both four bytes wide, so the length fits and the marker is what gives the
  // mismatch away.
  EXPECT_EQ(PrefArrays::Decode(prefs.GetString("k"), ints), ArrayReadError::WrongType);
  EXPECT_EQ(ints.capacity(), 0u);
  std::vector<bool> bools(100);
  EXPECT_EQ(PrefArrays::Decode("AgoAAAD/", bools), ArrayReadError::Corrupt);
  EXPECT_EQ(bools.capacity(), 0u);
  std::vector<std::string> texts(3);
  EXPECT_EQ(PrefArrays::Decode("AwIB|ab", texts), ArrayReadError::Corrupt);
  EXPECT_EQ(texts.capacity(), 0u);
}

// The key exists but holds an integer, not text. That must not pass for an absent key, which would
// read empty without a message.
TEST(PrefArrays, AKeyOfAnotherKindIsCorrupt) {
  hearth::MemoryPreferences prefs;
  prefs.SetInt("level1", 3);
  LogCapture log;
  EXPECT_TRUE(PrefArrays::GetIntArray("level1", prefs).empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "Corrupt preference file for level1"), 1u);
}

// A key that was never written is a normal state, so neither getter form may log, in contrast to
// the rejected values above.
TEST(PrefArrays, AbsentKeysReadEmptyWithoutAMessage) {
  hearth::MemoryPreferences prefs;
  LogCapture log;
  EXPECT_EQ(ReadCount(Reader::Int, prefs), 3u);  // only the default form's 3 elements
  for (Reader reader : {Reader::Float, Reader::Vector2, Reader::Vector3, Reader::Quaternion, Reader::Color,
                        Reader::Bool, Reader::String}) {
    EXPECT_EQ(ReadCount(reader, prefs), 3u);
  }
  EXPECT_TRUE(PrefArrays::GetIntArray("level1", prefs).empty());
  EXPECT_EQ(PrefArrays::GetVector3("level1", prefs), Vector3());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PrefArrays, DefaultsFillOnlyAbsentKeys) {
  hearth::MemoryPreferences prefs;
  EXPECT_EQ(PrefArrays::GetIntArray("k", 5, 3, prefs), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(PrefArrays::GetStringArray("k", "null", 2, prefs), (std::vector<std::string>{"null", "null"}));
  EXPECT_EQ(PrefArrays::GetBoolArray("k", true, 2, prefs), (std::vector<bool>{true, true}));
  EXPECT_EQ(PrefArrays::GetVector3Array("k", Vector3(1, 2, 3), 1, prefs), (std::vector<Vector3>{{1, 2, 3}}));
  // Stores an empty array, so the key is now present and the default of three fives must no longer
  // apply.
  PrefArrays::SetIntArray("k", std::vector<int>{}, prefs);
  EXPECT_TRUE(PrefArrays::GetIntArray("k", 5, 3, prefs).empty());
}

// A single value takes the leading floats it needs and ignores the rest. With too few it falls
// back without a message to a fixed value of its type: zero for vectors and colours, and 0, 0, 0,
// 1 for a quaternion.
TEST(PrefArrays, SingleVectorsNeedEnoughFloats) {
  hearth::MemoryPreferences prefs;
  PrefArrays::SetFloatArray("two", std::vector<float>{1, 2}, prefs);
  PrefArrays::SetFloatArray("five", std::vector<float>{1, 2, 3, 4, 5}, prefs);
  LogCapture log;
  EXPECT_EQ(PrefArrays::GetVector2("two", prefs), Vector2(1, 2));
  EXPECT_EQ(PrefArrays::GetVector3("two", prefs), Vector3());
  EXPECT_EQ(PrefArrays::GetQuaternion("two", prefs), Quaternion(0, 0, 0, 1));
  EXPECT_EQ(PrefArrays::GetColor("two", prefs), Color(0, 0, 0, 0));
  EXPECT_EQ(PrefArrays::GetVector3("five", prefs), Vector3(1, 2, 3));
  EXPECT_EQ(PrefArrays::GetQuaternion("five", prefs), Quaternion(1, 2, 3, 4));
  EXPECT_EQ(PrefArrays::GetColor("five", prefs), Color(1, 2, 3, 4));
  EXPECT_TRUE(log.Lines().empty());
  // The default stands in only for an absent key.
  EXPECT_EQ(PrefArrays::GetVector3("none", Vector3(7, 8, 9), prefs), Vector3(7, 8, 9));
  // The key is present but too short, so the result is the zero vector and not the caller's 7, 8,
  // 9.
  EXPECT_EQ(PrefArrays::GetVector3("two", Vector3(7, 8, 9), prefs), Vector3());
  EXPECT_EQ(PrefArrays::GetQuaternion("none", Quaternion(1, 0, 0, 0), prefs), Quaternion(1, 0, 0, 0));
  EXPECT_EQ(PrefArrays::GetColor("none", Color::White(), prefs), Color::White());
  EXPECT_EQ(PrefArrays::GetVector2("none", Vector2(4, 5), prefs), Vector2(4, 5));
}

TEST(PrefArrays, ASingleVectorOfTheWrongTypeLogsAndFallsBack) {
  hearth::MemoryPreferences prefs;
  // Four ints occupy the same 16 bytes as a quaternion's floats, so without the marker check they
  // would be read as a meaningless rotation.
  PrefArrays::SetIntArray("k", std::vector<int>{1, 2, 3, 4}, prefs);
  LogCapture log;
  EXPECT_EQ(PrefArrays::GetQuaternion("k", prefs), Quaternion::Identity());
  EXPECT_EQ(log.Count(LogLevel::Error, "k is not a Float array"), 1u);
}

TEST(PrefArrays, BoolsAreTheIntegersOneAndZero) {
  hearth::MemoryPreferences prefs;
  EXPECT_TRUE(PrefArrays::SetBool("on", true, prefs));
  EXPECT_TRUE(PrefArrays::SetBool("off", false, prefs));
  // An integer other than 0 and 1, to show that just 1 counts as true.
  prefs.SetInt("two", 2);
  // The default of 9 proves that a value was really stored, above all for false, which a default
  // of 0 would hide.
  EXPECT_EQ(prefs.GetInt("on", 9), 1);
  EXPECT_EQ(prefs.GetInt("off", 9), 0);
  EXPECT_TRUE(PrefArrays::GetBool("on", prefs));
  EXPECT_FALSE(PrefArrays::GetBool("off", prefs));
  EXPECT_FALSE(PrefArrays::GetBool("two", prefs));
  EXPECT_FALSE(PrefArrays::GetBool("none", prefs));
  EXPECT_TRUE(PrefArrays::GetBool("none", true, prefs));
  EXPECT_FALSE(PrefArrays::GetBool("off", true, prefs));
  // The key exists, so the default true has no say, and 2 still reads as false.
  EXPECT_FALSE(PrefArrays::GetBool("two", true, prefs));
}

// ---- String writer ----------------------------------------------------------------

TEST(PrefArrays, StringLimitsCountUtf16UnitsAndKeepTheOldValue) {
  // 128 characters of two units each make 256, one too many, although there are far fewer than 255
  // characters.
  std::string emoji128;
  for (int i = 0; i < 128; ++i) emoji128 += "😀";
  // 255 units in 765 bytes must be accepted, so a limit counted in bytes would fail here.
  std::string han255;
  for (int i = 0; i < 255; ++i) han255 += "火";
  const struct {
    const char* why;
    std::string text;
    bool stored;
    std::string message;
  } cases[] = {
      {"255 ASCII units", std::string(255, 'a'), true, ""},
      {"255 units of three bytes each", han255, true, ""},
      {"256 ASCII units", std::string(256, 'a'), false,
       "Strings cannot be longer than 255 characters when setting level1"},
      {"128 surrogate pairs are 256 units", emoji128, false,
       "Strings cannot be longer than 255 characters when setting level1"},
      {"not UTF-8", "ab\xff", false, "Strings must be valid UTF-8 when setting level1"},
  };
  for (const auto& c : cases) {
    hearth::MemoryPreferences prefs;
    prefs.SetString("level1", "old");
    LogCapture log;
    // The text under test comes second, after a valid one, so a writer that stored elements as it
    // went would already have replaced the old value before reaching the bad one.
    EXPECT_EQ(PrefArrays::SetStringArray("level1", std::vector<std::string>{"first", c.text}, prefs), c.stored)
        << c.why;
    if (c.stored) {
      EXPECT_EQ(PrefArrays::GetStringArray("level1", prefs), (std::vector<std::string>{"first", c.text})) << c.why;
      EXPECT_TRUE(log.Lines().empty()) << c.why;
    } else {
      EXPECT_EQ(prefs.GetString("level1"), "old") << c.why;
      EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1u) << c.why;
      EXPECT_EQ(log.Lines().size(), 1u) << c.why;
    }
  }
}

TEST(PrefArrays, AnAbsentStringStoresNothing) {
  hearth::MemoryPreferences prefs;
  prefs.SetString("level1", "old");
  // The middle entry is absent, not empty. The two differ: an absent string refuses the whole
  // array, while the empty one further down is stored with length 0.
  const std::vector<std::optional<std::string>> texts = {"a", std::nullopt, "b"};
  LogCapture log;
  EXPECT_FALSE(PrefArrays::SetStringArray("level1", texts, prefs));
  EXPECT_EQ(prefs.GetString("level1"), "old");
  EXPECT_EQ(log.Count(LogLevel::Error, "Can't save null entries in the string array when setting level1"), 1u);
  const std::vector<std::optional<std::string>> present = {"a", "", "b"};
  EXPECT_TRUE(PrefArrays::SetStringArray("level1", present, prefs));
  // The header decodes to 03 01 00 01, the marker and the lengths 1, 0 and 1, and the empty string
  // adds nothing after the bar.
  EXPECT_EQ(prefs.GetString("level1"), "AwEAAQ==|ab");
}

// ---- Targets ----------------------------------------------------------------------

TEST(PrefArrays, ABatchHoldsTheWritesUntilItsCommit) {
  hearth::MemoryPreferences prefs;
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  EXPECT_TRUE(PrefArrays::SetIntArray("ints", std::vector<int>{1, 2}, batch));
  EXPECT_TRUE(PrefArrays::SetStringArray("names", std::vector<std::string>{"ab", "c"}, batch));
  EXPECT_TRUE(PrefArrays::SetLong("long", -5, batch));
  EXPECT_TRUE(PrefArrays::SetBool("flag", true, batch));
  EXPECT_TRUE(prefs.Keys().empty());
  // Four calls queue five changes, because a long is stored as two integers under two keys.
  EXPECT_EQ(batch.PendingCount(), 5u);
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(prefs.GetString("ints"), "AQEAAAACAAAA");
  EXPECT_EQ(prefs.GetString("names"), "AwIB|abc");
  // -5 splits into a low half of -5 and a high half of -1, so reading it back needs both queued
  // changes to have been applied.
  EXPECT_EQ(PrefArrays::GetLong("long", prefs), -5);
  EXPECT_TRUE(PrefArrays::GetBool("flag", prefs));
}

TEST(PrefArrays, ARejectedStringArrayQueuesNothing) {
  hearth::MemoryPreferences prefs;
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  LogCapture log;
  EXPECT_FALSE(PrefArrays::SetStringArray("k", std::vector<std::string>{std::string(300, 'x')}, batch));
  // The text is checked before anything is queued, so a later commit of this batch would not write
  // a partial array.
  EXPECT_EQ(batch.PendingCount(), 0u);
}

// One setter for each way of storing a value, text or integers. A caller can learn of a failed
// save from the return value, so none of them may report success here.
TEST(PrefArrays, SettersReportAFailingStore) {
  FailingPreferences prefs;
  EXPECT_FALSE(PrefArrays::SetIntArray("k", std::vector<int>{1}, prefs));
  EXPECT_FALSE(PrefArrays::SetFloatArray("k", std::vector<float>{1}, prefs));
  EXPECT_FALSE(PrefArrays::SetVector3Array("k", std::vector<Vector3>{{}}, prefs));
  EXPECT_FALSE(PrefArrays::SetBoolArray("k", {true}, prefs));
  EXPECT_FALSE(PrefArrays::SetStringArray("k", std::vector<std::string>{"a"}, prefs));
  EXPECT_FALSE(PrefArrays::SetVector3("k", {}, prefs));
  EXPECT_FALSE(PrefArrays::SetBool("k", true, prefs));
  EXPECT_FALSE(PrefArrays::SetLong("k", 1, prefs));
}

TEST(PrefArrays, WithoutAStoreItUsesTheCurrentWorlds) {
  // The calls below name no store and rely on this world being the current one, so it has to be
  // constructed before them and outlive them.
  hearth::World world;
  ASSERT_TRUE(PrefArrays::SetIntArray("ints", std::vector<int>{1, 2}));
  ASSERT_TRUE(PrefArrays::SetVector3("pos", Vector3(1, 2, 3)));
  // Looks into the world's own store to show that the write went there; reading back through
  // PrefArrays alone would not reveal which store was used.
  EXPECT_EQ(world.Prefs().GetString("ints"), "AQEAAAACAAAA");
  EXPECT_EQ(PrefArrays::GetIntArray("ints"), (std::vector<int>{1, 2}));
  EXPECT_EQ(PrefArrays::GetIntArray("none", 5, 3), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(PrefArrays::GetVector3("pos"), Vector3(1, 2, 3));
}

// ---- Diagnostics ------------------------------------------------------------------

TEST(PrefArrays, ShowArrayTypeNamesTheMarker) {
  // The names in these messages are not those of the type errors: booleans and strings appear as
  // Bool and String here, but as boolean and string there. A marker without a name, such as 9, is
  // printed as its number.
  const struct {
    const char* stored;
    LogLevel level;
    const char* message;  // null: nothing logged
  } cases[] = {
      {"AAAAwD8=", LogLevel::Info, "level1 is a Float array"},
      {"AQEAAAACAAAA", LogLevel::Info, "level1 is a Int32 array"},
      {"AgkAAAANAQ==", LogLevel::Info, "level1 is a Bool array"},
      {"AwIB|abc", LogLevel::Info, "level1 is a String array"},
      {"BAAAgL8AAIA+", LogLevel::Info, "level1 is a Vector2 array"},
      {"BQAAgD8AAABAAABAQA==", LogLevel::Info, "level1 is a Vector3 array"},
      {"BgAAAAAAAAAAAAAAAAAAgD8=", LogLevel::Info, "level1 is a Quaternion array"},
      {"BwAAgD8AAAA/AAAAAAAAgD8=", LogLevel::Info, "level1 is a Color array"},
      {"CQ==", LogLevel::Info, "level1 is a 9 array"},
      {"AQ=", LogLevel::Error, "Corrupt preference file for level1"},
      {"", LogLevel::Info, nullptr},
  };
  for (const auto& c : cases) {
    hearth::MemoryPreferences prefs;
    prefs.SetString("level1", c.stored);
    LogCapture log;
    PrefArrays::ShowArrayType("level1", prefs);
    // Empty text is passed over in silence here, although the array getters report it as corrupt.
    if (c.message == nullptr) {
      EXPECT_TRUE(log.Lines().empty()) << c.stored;
      continue;
    }
    EXPECT_EQ(log.Count(c.level, c.message), 1u) << c.stored;
    EXPECT_EQ(log.Lines().size(), 1u) << c.stored;
  }
  // A key that does not exist is treated like empty text, with nothing logged.
  hearth::MemoryPreferences empty;
  LogCapture log;
  PrefArrays::ShowArrayType("missing", empty);
  EXPECT_TRUE(log.Lines().empty());
}

// For a string array the marker is read from the part before the bar; for the other layouts the
// whole text is the block.
TEST(PrefArrays, StoredTypeReadsTheMarkerOfAnyLayout) {
  EXPECT_EQ(PrefArrays::StoredType("AwIB|abc"), ArrayType::String);
  EXPECT_EQ(PrefArrays::StoredType("AgkAAAANAQ=="), ArrayType::Bool);
  EXPECT_EQ(PrefArrays::StoredType("AQ=="), ArrayType::Int32);
  EXPECT_EQ(PrefArrays::StoredType(""), std::nullopt);
  // Ordinary text stored by other code must not be taken for an array. Seven characters cannot be
  // a padded Base64 block, so no type is returned.
  EXPECT_EQ(PrefArrays::StoredType("English"), std::nullopt);
  // Eight bytes leave 7 after the marker, not a whole number of ints, yet the type is still given:
  // the length is not checked here as it is when reading.
  EXPECT_EQ(PrefArrays::StoredType("AQEAAAACAAA="), ArrayType::Int32);
  // The bad character comes long after the marker, so the text is checked as a whole and not just
  // in its first few characters.
  EXPECT_EQ(PrefArrays::StoredType("AQEAAAACAA!="), std::nullopt);
}

}  // namespace
}  // namespace Emberwild
