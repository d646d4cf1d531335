/*
 * Splits label markup into runs of equal style, and separately decodes UTF-8 into code points.
 * ParseRichText looks for '<', passes what stands between the brackets to ReadTag, and lets Apply
 * change a copy of the current style. A stack holds the style in force before each open tag, which
 * is how a closing tag brings it back. A tag refused at any step falls back to plain text, so the
 * parser has no error result.
 */
#include "hearth/ui_rich_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace hearth {
namespace {

// Names are compared exactly, so "Red" is not found here.
constexpr std::array<std::pair<const char*, Color>, 22> kNamedColors{{
    {"aqua", {0, 1, 1}},         {"black", {0, 0, 0}},          {"blue", {0, 0, 1}},
    {"brown", {0.65f, 0.16f, 0.16f}}, {"cyan", {0, 1, 1}},      {"darkblue", {0, 0, 0.63f}},
    {"fuchsia", {1, 0, 1}},      {"green", {0, 0.5f, 0}},       {"grey", {0.5f, 0.5f, 0.5f}},
    {"gray", {0.5f, 0.5f, 0.5f}}, {"lightblue", {0.68f, 0.85f, 0.9f}}, {"lime", {0, 1, 0}},
    {"magenta", {1, 0, 1}},      {"maroon", {0.5f, 0, 0}},      {"navy", {0, 0, 0.5f}},
    {"olive", {0.5f, 0.5f, 0}},  {"orange", {1, 0.65f, 0}},     {"purple", {0.5f, 0, 0.5f}},
    {"red", {1, 0, 0}},          {"silver", {0.75f, 0.75f, 0.75f}}, {"teal", {0, 0.5f, 0.5f}},
    {"yellow", {1, 0.92f, 0.016f}},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes `color` only after every digit has been read, so a failed call leaves it untouched. Alpha
// stays 1 when three or six digits are given.
bool ParseHex(std::string_view digits, Color& color) {
  const bool shortForm = digits.size() == 3 || digits.size() == 4;
  if (!shortForm && digits.size() != 6 && digits.size() != 8) return false;
  std::array<float, 4> channels{0, 0, 0, 1};
  const std::size_t width = shortForm ? 1 : 2;
  for (std::size_t i = 0; i * width < digits.size(); ++i) {
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      int digit = HexDigit(digits[i * width + k]);
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    // Dividing by the largest value of each form lets both reach exactly 1: "f" gives 15/15 and
    // "ff" gives 255/255, while "80" gives 128/255, about 0.5.
    channels[i] = shortForm ? value / 15.0f : value / 255.0f;
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// Strips one pair of equal quotes; a lone or mismatched quote stays in the value and makes the
// later parse fail.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

enum class TagKind { Color, Size, Bold, Italic };

// A tag still waiting to be closed, with the style to return to when it is.
struct Open {
  TagKind kind;
  TextStyle before;
};

// Reads the tag between '<' and '>'; false when it is not one of ours.
bool ReadTag(std::string_view tag, bool& closing, TagKind& kind, std::string_view& value) {
  closing = !tag.empty() && tag.front() == '/';
  if (closing) tag.remove_prefix(1);
  std::string_view name = tag;
  value = {};
  if (auto equals = tag.find('='); equals != std::string_view::npos) {
    name = tag.substr(0, equals);
    value = Unquote(tag.substr(equals + 1));
    // A closing tag takes no value, so "/color=red" is refused.
    if (closing) return false;
  }
  if (name == "color") kind = TagKind::Color;
  else if (name == "size") kind = TagKind::Size;
  else if (name == "b") kind = TagKind::Bold;
  else if (name == "i") kind = TagKind::Italic;
  else return false;
  const bool needsValue = kind == TagKind::Color || kind == TagKind::Size;
  // An opening tag must have a value exactly when its kind needs one: "color" and "b=1" are
  // refused. An empty value counts as none, so "b=" passes as bold.
  return closing || needsValue == !value.empty();
}

bool Apply(TagKind kind, std::string_view value, TextStyle& style) {
  switch (kind) {
    case TagKind::Color: {
      Color color;
      if (!ParseMarkupColor(value, color)) return false;
      style.color = color;
      style.tagColor = true;
      return true;
    }
    case TagKind::Size: {
      float size = 0;
      auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), size);
      // The number must use up the whole value, so "20px" fails at the 'p'. from_chars also
      // accepts "inf" and "nan", hence the finite check.
      if (failure != std::errc() || end != value.data() + value.size() || !std::isfinite(size) || size <= 0)
        return false;
      style.size = size;
      return true;
    }
    case TagKind::Bold:
      style.bold = true;
      return true;
    case TagKind::Italic:
      style.italic = true;
      return true;
  }
  return false;
}

}  // namespace

bool ParseMarkupColor(std::string_view text, Color& color) {
  for (const auto& [name, named] : kNamedColors) {
    if (text != name) continue;
    color = named;
    return true;
  }
  if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1), color);
  // Without the '#', short forms are not tried, so a word such as "fee" is not taken for a colour.
  return (text.size() == 6 || text.size() == 8) && ParseHex(text, color);
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  std::vector<Open> open;
  TextStyle style = base;
  // Extends the last run when the style is the same, so "a<b></b>b" gives the single run "ab" and
  // a literal '<' does not split a run.
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().style == style)
      runs.back().text += piece;
    else
      runs.push_back({std::string(piece), style});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      emit(text.substr(i));
      break;
    }
    emit(text.substr(i, lt - i));
    const std::size_t gt = text.find('>', lt + 1);
    // A second '<' before the '>' means the first one opens no tag: in "1 < 2 <b>" the first is
    // plain text and the second is still read as bold.
    const std::size_t nextLt = text.find('<', lt + 1);
    bool closing = false;
    TagKind kind = TagKind::Bold;
    std::string_view value;
    bool handled = false;
    if (gt != std::string_view::npos && (nextLt == std::string_view::npos || gt < nextLt) &&
        ReadTag(text.substr(lt + 1, gt - lt - 1), closing, kind, value)) {
      if (closing) {
        for (std::size_t k = open.size(); k-- > 0;) {
          if (open[k].kind != kind) continue;
          // Restoring the saved style also undoes the tags opened inside this one. In
          // "<b><i>x</b>y" the 'y' is neither bold nor italic, and a later "</i>" finds nothing to
          // close.
          style = open[k].before;
          open.resize(k);
          handled = true;
          break;
        }
      } else {
        TextStyle next = style;
        if (Apply(kind, value, next)) {
          open.push_back({kind, style});
          style = next;
          handled = true;
        }
      }
    }
    if (handled) {
      i = gt + 1;
    } else {
      // Only the '<' is emitted, and the scan resumes right behind it, so a real tag further on is
      // still found.
      emit(text.substr(lt, 1));
      i = lt + 1;
    }
  }
  return runs;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length; 0 marks a stray continuation byte or an
    // impossible lead. For C3 A9 the length is 2, the lead leaves 3, and 3 * 64 + 0x29 gives
    // U+00E9.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // The whole sequence must fit before the loop below reads its later bytes.
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are as malformed as a broken byte.
    static constexpr std::array<char32_t, 5> kMinimum{0, 0, 0x80, 0x800, 0x10000};
    if (valid && length > 1 && (code < kMinimum[static_cast<std::size_t>(length)] || code > 0x10FFFF ||
                                (code >= 0xD800 && code <= 0xDFFF)))
      valid = false;
    if (!valid) {
      out.push_back(U'\uFFFD');
      // Skipping a single byte lets decoding pick up at the next good character; a text ending in
      // the cut-off pair E2 82 gives two replacements.
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace hearth
