#include "hearth/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

namespace hearth {
namespace {
using Json = nlohmann::json;

// Long numbers are quoted in a reason only up to this length.
constexpr std::size_t kQuotedToken = 32;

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

bool ReadRegularFile(const std::string& path, std::string& text, std::string& reason) {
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
  std::string read;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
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
