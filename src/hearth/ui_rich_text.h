#pragma once
// The markup of the game's labels: <color=yellow>, <color=#rrggbb>, <size=20>, <b>, <i> and
// their closing tags, split into runs of one style for the renderer.
//
// Tags nest; a closing tag ends the innermost open tag of its kind and every tag opened
// inside it. Anything that is not a well-formed tag of these four, or a closing tag with no
// open tag of its kind, is shown as it is written. Tags left open run to the end of the text.

#include <string>
#include <string_view>
#include <vector>

#include "hearth/math.h"

namespace hearth {

/// How a run of text is drawn.
struct TextStyle {
  Color color = Color::White();
  /// Font size in the label's units.
  float size = 14;
  bool bold = false;
  bool italic = false;
  /// Set when a colour tag chose the colour (the label's own colour did not).
  bool tagColor = false;
  bool operator==(const TextStyle&) const = default;
};

/// Text of one style; never empty.
struct TextRun {
  std::string text;
  TextStyle style;
};

/// Splits a label's text into styled runs, starting from the label's own style.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

/// Reads a colour of the markup: a name ("yellow", "red", ...) or "#rrggbb", "#rrggbbaa", "#rgb"
/// (the "#" may be left out for the six and eight digit forms); false for anything else.
bool ParseMarkupColor(std::string_view text, Color& color);

/// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace hearth
