// The label markup reader and the UTF-8 decoder on any text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/ui_rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<hearth::TextRun> runs = hearth::ParseRichText(text, hearth::TextStyle{});
  std::size_t shown = 0;
  for (const hearth::TextRun& run : runs) {
    fuzz::Require(!run.text.empty(), "runs are never empty");
    fuzz::Require(run.style.size > 0, "sizes are positive");
    shown += run.text.size();
  }
  // Markup only ever hides tags: what is shown is never longer than what was written.
  fuzz::Require(shown <= text.size(), "no text is made up");
  const std::u32string decoded = hearth::DecodeUtf8(text);
  fuzz::Require(decoded.size() <= text.size(), "at most one code point a byte");
  for (char32_t c : decoded) fuzz::Require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "only scalar values");
  return 0;
}
