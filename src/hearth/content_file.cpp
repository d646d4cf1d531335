#include "hearth/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace hearth {
namespace {
using Json = nlohmann::json;

// Long numbers are quoted in a reason only up to this length.
constexpr std::size_t kQuotedToken = 32;

// The readers of content walk a file's values recursively (an object's children, a field's
// structures), so a file is refused before parsing when it nests deeper than any content
// needs; the deepest the game ships is 14.
constexpr int kMaxNesting = 256;

// Where the first array or object opens past kMaxNesting, outside strings; npos when none does.
std::size_t FirstTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

std::string KindOfNonRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// The library's text without its "[json.exception.kind.id] " prefix.
std::string LibraryReason(const Json::exception& error) {
  std::string what = error.what();
  if (what.starts_with("[json.exception.")) {
    if (std::size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
  }
  // Its syntax errors repeat the position as "parse error at line L, column C: "; callers
  // give the position themselves.
  if (std::size_t at = what.find(": syntax error"); at != std::string::npos) what.erase(0, at + 2);
  return what;
}

// Finds where a fault the library threw without a position (a number beyond a double) lies:
// its event reader is told the place and the token.
class FaultLocator : public nlohmann::json_sax<Json> {
 public:
  std::size_t offset = 0;
  std::string token;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception&) override {
    token = lastToken;
    offset = position >= lastToken.size() ? position - lastToken.size() : 0;
    return false;
  }
};
}  // namespace

bool ReadRegularFile(const std::string& path, std::string& text, std::string& reason, std::size_t maxBytes) {
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
  // Looked at before opening: opening a pipe blocks, opening a device may act on it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = "cannot be read";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = KindOfNonRegular(info.st_mode);
    return false;
  }
  // Non-blocking and checked again once open, in case the path changed in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = "cannot be read";
    return false;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = KindOfNonRegular(info.st_mode);
    ::close(fd);
    return false;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    reason = tooLarge;
    ::close(fd);
    return false;
  }
  std::string read;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      // The file may grow after its size was looked at.
      if (read.size() + static_cast<std::size_t>(got) > maxBytes) {
        reason = tooLarge;
        ::close(fd);
        return false;
      }
      read.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      reason = "cannot be read";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  text = std::move(read);
  return true;
}

bool ParseJsonText(std::string_view text, nlohmann::json& json, JsonFault& fault) {
  if (const std::size_t deep = FirstTooDeep(text); deep != std::string_view::npos) {
    fault.offset = deep;
    fault.reason = "nested deeper than " + std::to_string(kMaxNesting) + " arrays and objects";
    return false;
  }
  try {
    json = Json::parse(text);
    return true;
  } catch (const Json::parse_error& error) {
    fault.offset = error.byte > 0 ? error.byte - 1 : 0;
    fault.reason = LibraryReason(error);
    return false;
  } catch (const Json::exception& error) {
    FaultLocator locator;
    Json::sax_parse(text, &locator);
    fault.offset = locator.offset;
    if (error.id == 406 && !locator.token.empty()) {
      std::string quoted = locator.token.size() > kQuotedToken ? locator.token.substr(0, kQuotedToken) + "..." : locator.token;
      fault.reason = "number beyond the range of a double: " + quoted;
    } else {
      fault.reason = LibraryReason(error);
    }
    return false;
  }
}

}  // namespace hearth
