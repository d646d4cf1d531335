/*
 * Walks a line once, character by character, tracking whether a quoted part is open and whether a
 * word has begun. Words completed before an error stay in the result, so the error has to be
 * looked at first.
 */
#include "app/script_lexer.h"

namespace app {

LexedLine LexLine(std::string_view line) {
  LexedLine result;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\') {
        if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
          result.error = "a backslash inside quotes must be followed by \" or \\";
          return result;
        }
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
      // Set at the opening quote already, so that "" yields an empty word instead of none.
      inWord = true;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (quoted) {
    result.error = "a quoted string is not closed";
    return result;
  }
  if (inWord) result.words.push_back(std::move(word));
  return result;
}

}  // namespace app
