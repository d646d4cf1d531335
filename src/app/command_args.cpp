/*
 * Turns command words into numbers, booleans, points and names, or into one error sentence saying
 * what was expected and what came. The two readers in `detail` serve the header's templates: they
 * parse into the widest type and check the range there, so narrowing happens only on a value that
 * fits. A result goes to the caller's variable after the last check, so a refused word leaves it
 * as it was.
 */
#include "app/command_args.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace app {
namespace {

constexpr std::size_t kShownBytes = 40;

// The word as an error quotes it: cut at a whole character, so a hostile line stays short.
std::string Quoted(const std::string& word) {
  if (word.size() <= kShownBytes) return fmt::format("'{}'", word);
  // The word is longer than 40 bytes here, so `word[40]`, the first byte dropped, exists. While it
  // is a UTF-8 continuation byte the cut moves back: a character on bytes 39 to 41 gives a cut at
  // 39 and is left out whole.
  std::size_t cut = kShownBytes;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("'{}...'", word.substr(0, cut));
}

template <class T>
std::string Range(bool hasMin, T min, bool hasMax, T max) {
  if (hasMin && hasMax) return fmt::format(" from {} to {}", min, max);
  if (hasMin) return fmt::format(" from {}", min);
  if (hasMax) return fmt::format(" up to {}", max);
  return "";
}

bool Refuse(std::string& error, const std::string& expected, const std::string& word) {
  error = fmt::format("expected {}, got {}", expected, Quoted(word));
  return false;
}

bool Whole(const std::string& word, const char* end) { return !word.empty() && end == word.data() + word.size(); }

}  // namespace

bool Usage(std::string& error, const char* usage) {
  error = usage;
  return false;
}

namespace detail {

bool ReadWhole(const std::string& word, long long min, long long max, bool minShown, bool maxShown, long long& value,
               std::string& error) {
  long long read = 0;
  // `from_chars` stops at the first character it can't use, so "12x" parses as 12; `Whole` then
  // refuses it because `end` isn't the end of the word.
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), read);
  const bool number = problem == std::errc() && Whole(word, end);
  if (number && read >= min && read <= max) {
    value = read;
    return true;
  }
  // A whole number past an unshown limit shows that limit, so the text says why.
  const bool overflow = problem == std::errc::result_out_of_range && Whole(word, end);
  // On overflow `read` is still 0, so the sign of the word tells which limit was passed. For an
  // int with min 0 and no max, 3000000000 is answered with "from 0 to 2147483647".
  const bool below = (number && read < min) || (overflow && word[0] == '-');
  const bool above = (number && read > max) || (overflow && word[0] != '-');
  return Refuse(error, "a whole number" + Range(minShown || below, min, maxShown || above, max), word);
}

bool ReadReal(const std::string& word, double min, double max, bool narrowToFloat, double& value, std::string& error) {
  double read = 0;
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), read);
  bool finite = problem == std::errc() && Whole(word, end) && std::isfinite(read);
  // 1e39 is a finite double but infinite as a float.
  if (finite && narrowToFloat) finite = std::isfinite(static_cast<float>(read));
  if (finite && read >= min && read <= max) {
    value = read;
    return true;
  }
  const double limit = narrowToFloat ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
  return Refuse(error, "a number" + Range(min > -limit, min, max < limit, max), word);
}

}  // namespace detail

bool ReadBool(const std::string& word, bool& value, std::string& error) {
  if (word != "true" && word != "false") return Refuse(error, "true or false", word);
  value = word == "true";
  return true;
}

bool ReadVector(const std::vector<std::string>& args, std::size_t from, hearth::Vector3& value, std::string& error) {
  hearth::Vector3 read;
  float* parts[] = {&read.x, &read.y, &read.z};
  std::string words;
  bool good = args.size() >= from + 3;
  for (std::size_t i = 0; i < 3 && from + i < args.size(); ++i) {
    std::string ignored;
    words += (i == 0 ? "" : " ") + args[from + i];
    // `ReadFloat` stands before `good`, so the later words are still read after a bad one.
    good = ReadFloat(args[from + i], *parts[i], ignored) && good;
  }
  if (!good) return Refuse(error, "three numbers X Y Z", words);
  value = read;
  return true;
}

bool ReadName(const std::string& word, std::string& error) {
  bool good = !word.empty();
  // Read as unsigned, the bytes of UTF-8 letters are 0x80 or more and pass.
  for (unsigned char c : word) good = good && c >= 0x20 && c != 0x7F;
  if (!good) return Refuse(error, "a name (not empty, no control characters)", word);
  return true;
}

}  // namespace app
