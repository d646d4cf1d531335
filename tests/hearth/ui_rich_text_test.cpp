/*
 * Feeds short strings to the rich text parser, the markup colour parser and the UTF-8 decoder and
 * compares the results with exact values. Runs are flattened to strings first, so a whole parse is
 * compared in one step and a failure prints readably. Broken input is expected to come back as
 * literal text, a false result or replacement characters, depending on the function.
 */
#include "hearth/ui_rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hearth {
namespace {

// Runs written as "text|size|b|i|tag" for easy comparison.
std::vector<std::string> Describe(const std::vector<TextRun>& runs) {
  // The size is cut to a whole number and a tag's colour is only marked as present, so colour
  // values need their own test.
  std::vector<std::string> out;
  for (const TextRun& run : runs)
    out.push_back(run.text + "|" + std::to_string(static_cast<int>(run.style.size)) + (run.style.bold ? "|b" : "") +
                  (run.style.italic ? "|i" : "") + (run.style.tagColor ? "|c" : ""));
  return out;
}

TEST(RichText, TagsSplitTheTextIntoStyledRuns) {
  struct Case {
    const char* text;
    std::vector<std::string> runs;
  };
  // A tag that is unknown or has a bad value stays in the text, as does a closing tag with nothing
  // open to match. An unclosed tag holds to the end. Closing an outer tag also ends those opened
  // inside it: in the last case the closing b drops size 30 as well, so the final run is back at
  // 14.
  const std::vector<Case> cases = {
      {"plain", {"plain|14"}},
      {"拾取 <color=yellow>石斧</color> x 2", {"拾取 |14", "石斧|14|c", " x 2|14"}},
      {"<size=20><i>Place an item here...</i></size>", {"Place an item here...|20|i"}},
      {"<b>a<i>b</i></b>c", {"a|14|b", "b|14|b|i", "c|14"}},
      {"a <unknown>b</unknown>", {"a <unknown>b</unknown>|14"}},
      {"stray </b> close", {"stray </b> close|14"}},
      {"<b>never closed", {"never closed|14|b"}},
      {"<color=notacolour>x</color>", {"<color=notacolour>x</color>|14"}},
      {"<size=big>x", {"<size=big>x|14"}},
      {"<size=-3>x", {"<size=-3>x|14"}},
      {"a < b > c", {"a < b > c|14"}},
      {"<<b>x</b>", {"<|14", "x|14|b"}},
      {"<b>a</i>b</b>", {"a</i>b|14|b"}},
      {"<b><size=30>a</b>b", {"a|30|b", "b|14"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = Describe(ParseRichText(c.text, TextStyle{}));
    EXPECT_EQ(got, c.runs) << c.text;
  }
}

TEST(RichText, ColourTagsSetTheRunColour) {
  TextStyle base;
  // A grey base shows that the runs outside the tag take the caller's colour.
  base.color = Color(0.5f, 0.5f, 0.5f, 1);
  std::vector<TextRun> runs = ParseRichText("a<color=#ff000080>b</color>c", base);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].style.color, base.color);
  // The last two hex digits are the alpha: 80 is 128 of 255.
  EXPECT_EQ(runs[1].style.color, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(runs[2].style.color, base.color);
}

TEST(RichText, MarkupColoursByNameAndHex) {
  struct Case {
    const char* text;
    bool ok;
    Color color;
  };
  // Names are case-sensitive, so "Red" fails where "red" passes. The hash is optional before six
  // digits, and five digits are refused.
  const Case cases[] = {
      {"red", true, {1, 0, 0, 1}},
      {"#00ff00", true, {0, 1, 0, 1}},
      {"0000FF", true, {0, 0, 1, 1}},
      {"#fff", true, {1, 1, 1, 1}},
      {"#ffffff00", true, {1, 1, 1, 0}},
      {"#ggg000", false, {}},
      {"#12345", false, {}},
      {"Red", false, {}},
  };
  for (const Case& c : cases) {
    Color color;
    EXPECT_EQ(ParseMarkupColor(c.text, color), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(color, c.color) << c.text;
    }
  }
}

// Each broken byte becomes its own U+FFFD, so the count matches the bytes: two for a three-byte
// character cut short, two for C0 AF, which is a slash spelt too long, and three for ED A0 80,
// which would be the surrogate D800.
TEST(RichText, Utf8DecodesChineseAndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("必须A"), std::u32string(U"必须A"));
  EXPECT_EQ(DecodeUtf8("\xE5\xBF"), std::u32string(U"\uFFFD\uFFFD")) << "cut short";
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD")) << "overlong";
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD")) << "a surrogate";
}

}  // namespace
}  // namespace hearth
