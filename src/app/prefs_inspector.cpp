/*
 * Shows what a saved game holds and puts a damaged one back to its last good copy. RunPrefsCommand
 * turns the words into a Request, finds the data folder and opens the store read-only; each key
 * then passes through Describe, which decodes the value into an Entry, and Print, which writes it
 * as a text line or a JSON object. `restore-backup` leaves that path before the store is opened.
 * Results go to `out` and complaints to `err`, so listings can be piped, and the exit code tells
 * the failures apart. The functions after RunPrefsCommand recognise a damaged store and word the
 * advice, naming a command line that Parse accepts.
 */
#include "app/prefs_inspector.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "hearth/preferences.h"
#include "storage/pref_arrays.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;  // fields in the order written

// Goes to `err` after a bad command line and to `out` when help was asked for. It has to be kept
// in step with Parse by hand.
constexpr const char* kUsage =
    "usage: emberwild prefs list|get KEY|dump [--data-dir DIR] [--json]\n"
    "       emberwild prefs restore-backup [--data-dir DIR]\n"
    "  list      every key with the kind of its value\n"
    "  get KEY   one key with its decoded value\n"
    "  dump      every key with its decoded value\n"
    "  restore-backup  continue from the last good copy of a damaged saved game\n"
    "            (the damaged file is moved aside to a dated name, never deleted)\n"
    "  --data-dir DIR  folder of the saved game (default: $XDG_DATA_HOME/emberwild)\n"
    "  --json    one JSON object per key and line\n";

constexpr int kDone = 0;
constexpr int kNotFound = 1;
constexpr int kBadArguments = 2;
constexpr int kDamaged = 3;

struct Request {
  std::string command;
  std::string key;
  std::string dataDir;
  bool json = false;
};

// ---- Arguments ----------------------------------------------------------------------

// Empty on success, else what is wrong.
std::string Parse(const std::vector<std::string>& args, Request& request, bool& help) {
  // Options may stand before, between or after the words, so the words are gathered first and
  // judged after the loop. An empty argument counts as a word, and after `--` so does one with a
  // dash: `get -- -x` asks for the key `-x`, while `get -x` is an unknown option.
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      words.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--json") {
      request.json = true;
    } else if (arg == "--data-dir") {
      if (i + 1 == args.size()) return "--data-dir needs a folder";
      // The next argument is taken whatever it looks like, even with a leading dash, and `++i`
      // keeps the loop from reading it again as a word.
      request.dataDir = args[++i];
    } else if (arg.starts_with("--data-dir=")) {
      request.dataDir = arg.substr(std::string_view("--data-dir=").size());
    } else if (arg == "-h" || arg == "--help") {
      // Help ends the parse as a success with the rest unchecked and `request.command` still
      // empty, so the caller must test `help` before it uses the request.
      help = true;
      return "";
    } else {
      return "unknown option " + arg;
    }
  }
  if (words.empty()) return "a command is needed";
  request.command = words[0];
  if (request.command == "get") {
    if (words.size() != 2) return "get needs one KEY";
    request.key = words[1];
  } else if (request.command == "list" || request.command == "dump" || request.command == "restore-backup") {
    if (words.size() != 1) return request.command + " takes no KEY";
  } else {
    return "unknown command " + request.command;
  }
  return "";
}

// ---- The store ----------------------------------------------------------------------

// Reading only: a missing folder is not made, the store is opened read-only.
std::filesystem::path DataDir(const Request& request, std::ostream& err) {
  // `--data-dir=` with nothing after it counts as not given and falls through to the default
  // folder. An empty result means there is none; the reason is then already on `err`.
  if (!request.dataDir.empty()) return request.dataDir;
  std::string error;
  std::filesystem::path dir = hearth::DefaultDataDirPath(&error);
  if (dir.empty()) err << "emberwild prefs: " << error << "\n";
  return dir;
}

// Only an existing, non-empty file is a saved game.
std::unique_ptr<hearth::SqlitePreferences> OpenSavedGame(const std::filesystem::path& dir, std::ostream& err,
                                                         int& exitCode) {
  // Preset for the ordinary failures and changed to kDamaged in one place below. The caller reads
  // it only when the result is null.
  exitCode = kNotFound;
  const std::filesystem::path file = dir / hearth::PreferencesFileName;
  std::error_code ec;
  // On failure file_size returns the largest value, not 0, and sets `ec`, so `ec` is tested last,
  // after the call that may have set it.
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 || ec) {
    err << "emberwild prefs: no saved game in " << dir.string() << "\n";
    return nullptr;
  }
  std::string error;
  hearth::OpenFailure failure = hearth::OpenFailure::None;
  std::unique_ptr<hearth::SqlitePreferences> store =
      hearth::SqlitePreferences::Open(file, hearth::PreferencesOpenOptions{.readOnly = true}, &error, &failure);
  if (store) return store;
  if (failure != hearth::OpenFailure::Damaged) {
    err << "emberwild prefs: " << error << "\n";
    return nullptr;
  }
  exitCode = kDamaged;
  err << DamagedSaveMessage(dir, error);
  return nullptr;
}

// ---- Values as text and JSON --------------------------------------------------------

// Texts may hold any bytes; the output stays valid UTF-8 and free of control characters.
std::string Quote(std::string_view text) {
  // Dumping a JSON string adds the quotes and escapes line breaks, which keeps an entry on one
  // line. The `replace` handler is needed because by default dump throws on bytes that are not
  // valid UTF-8.
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string QuoteKeyIfNeeded(std::string_view key) {
  // Spaces at either end and an empty key would be invisible in a listing, and a leading quote
  // would look like a key that had been quoted, so these are quoted too.
  const bool plain = !key.empty() && key.front() != ' ' && key.back() != ' ' && key.front() != '"' &&
                     std::none_of(key.begin(), key.end(), [](char c) {
                       const auto u = static_cast<unsigned char>(c);
                       return u < 0x20 || u == 0x7F;
                     });
  return plain ? std::string(key) : Quote(key);
}

std::string Text(float value) {
  // to_chars writes the shortest digits that read back as the same float. It adds no terminating
  // null, so the text must end at `result.ptr`.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}
std::string Text(int value) { return std::to_string(value); }
// Without this overload a bool would be promoted to int and shown as 1 or 0. Beware of passing a
// string literal to Text or ToJson: a pointer converts to bool before it converts to std::string,
// so it would come out as true.
std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(const std::string& value) { return Quote(value); }
std::string Text(hearth::Vector2 v) { return fmt::format("({}, {})", Text(v.x), Text(v.y)); }
std::string Text(hearth::Vector3 v) { return fmt::format("({}, {}, {})", Text(v.x), Text(v.y), Text(v.z)); }
std::string Text(hearth::Quaternion q) {
  return "(" + Text(q.x) + ", " + Text(q.y) + ", " + Text(q.z) + ", " + Text(q.w) + ")";
}
std::string Text(hearth::Color c) {
  return "(" + Text(c.r) + ", " + Text(c.g) + ", " + Text(c.b) + ", " + Text(c.a) + ")";
}

// JSON has no NaN or infinities; they are written as the strings "NaN", "Infinity", "-Infinity".
Json ToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Through the float's shortest digits, so 0.1f is written 0.1 and not 0.10000000149011612.
  const std::string digits = Text(value);
  double widened = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), widened);
  return widened;
}
Json ToJson(int value) { return value; }
Json ToJson(bool value) { return value; }
Json ToJson(const std::string& value) { return value; }
// Components go through ToJson(float), so a NaN inside a vector becomes the string "NaN" in its
// place while the other components stay numbers.
Json ToJson(hearth::Vector2 v) { return Json::array({ToJson(v.x), ToJson(v.y)}); }
Json ToJson(hearth::Vector3 v) { return Json::array({ToJson(v.x), ToJson(v.y), ToJson(v.z)}); }
Json ToJson(hearth::Quaternion q) { return Json::array({ToJson(q.x), ToJson(q.y), ToJson(q.z), ToJson(q.w)}); }
Json ToJson(hearth::Color c) { return Json::array({ToJson(c.r), ToJson(c.g), ToJson(c.b), ToJson(c.a)}); }

// One key as the inspector shows it.
struct Entry {
  std::string key;
  std::string kind;                          // "int", "float", "string" or "array"
  std::optional<Emberwild::ArrayType> type;  // arrays only
  std::size_t count = 0;                     // arrays only
  Json value;                                // the value, or the array's elements
  std::string text;                          // the same as text
};

// Leaves `entry` untouched when decoding fails, which lets Describe fall back to a plain string.
// Each T used here needs its own Text and ToJson overload. The floats 1 and 2.5 give the text `[1,
// 2.5]` and a count of 2.
template <typename T>
bool DecodeArray(std::string_view stored, Emberwild::ArrayType type, Entry& entry) {
  std::vector<T> elements;
  if (Emberwild::PrefArrays::Decode(stored, elements) != Emberwild::ArrayReadError::None) return false;
  entry.kind = "array";
  entry.type = type;
  entry.count = elements.size();
  entry.value = Json::array();
  entry.text = "[";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const T& element = elements[i];  // a copy for std::vector<bool>
    entry.value.push_back(ToJson(element));
    entry.text += (i == 0 ? "" : ", ") + Text(element);
  }
  entry.text += "]";
  return true;
}

// A text is shown as an array when it is a well-formed block of the type its marker names.
bool DecodeStoredArray(std::string_view stored, Entry& entry) {
  using Emberwild::ArrayType;
  // The marker only proposes a type. The whole block must still decode as that type, so a text
  // that merely starts like an array is shown as a string.
  const std::optional<ArrayType> type = Emberwild::PrefArrays::StoredType(stored);
  if (!type) return false;
  switch (*type) {
    case ArrayType::Float:
      return DecodeArray<float>(stored, *type, entry);
    case ArrayType::Int32:
      return DecodeArray<int>(stored, *type, entry);
    case ArrayType::Bool:
      return DecodeArray<bool>(stored, *type, entry);
    case ArrayType::String:
      return DecodeArray<std::string>(stored, *type, entry);
    case ArrayType::Vector2:
      return DecodeArray<hearth::Vector2>(stored, *type, entry);
    case ArrayType::Vector3:
      return DecodeArray<hearth::Vector3>(stored, *type, entry);
    case ArrayType::Quaternion:
      return DecodeArray<hearth::Quaternion>(stored, *type, entry);
    case ArrayType::Color:
      return DecodeArray<hearth::Color>(stored, *type, entry);
  }
  // Reached by a marker value that none of the cases covers; the text is then shown as a string.
  return false;
}

Entry Describe(const std::string& key, const hearth::PreferenceValue& value) {
  Entry entry;
  entry.key = key;
  if (const int* i = std::get_if<int>(&value)) {
    entry.kind = "int";
    entry.value = *i;
    entry.text = Text(*i);
  } else if (const float* f = std::get_if<float>(&value)) {
    entry.kind = "float";
    entry.value = ToJson(*f);
    entry.text = Text(*f);
  } else {
    // std::get throws if the variant holds anything but a string here, so a new kind of preference
    // value needs its own branch above.
    const std::string& stored = std::get<std::string>(value);
    if (!DecodeStoredArray(stored, entry)) {
      entry.kind = "string";
      entry.value = stored;
      entry.text = Quote(stored);
    }
  }
  return entry;
}

// An array is named by its element type with its length in brackets, so an empty one still shows
// its type, followed by `[0]`.
std::string KindText(const Entry& entry) {
  if (!entry.type) return entry.kind;
  return Emberwild::ArrayTypeName(*entry.type) + "[" + std::to_string(entry.count) + "]";
}

void Print(const Entry& entry, bool withValue, bool json, std::ostream& out) {
  if (json) {
    // For arrays `kind` stays "array" and the element type goes into `type`. The content is under
    // `elements` instead of `value`, so a consumer can tell an array from a string without looking
    // inside.
    Json line = {{"key", entry.key}, {"kind", entry.kind}};
    if (entry.type) {
      line["type"] = Emberwild::ArrayTypeName(*entry.type);
      line["marker"] = static_cast<int>(*entry.type);
      line["count"] = entry.count;
    }
    if (withValue) line[entry.type ? "elements" : "value"] = entry.value;
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return;
  }
  out << QuoteKeyIfNeeded(entry.key) << ": " << KindText(entry);
  if (withValue) out << " " << entry.text;
  out << "\n";
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Request request;
  bool help = false;
  if (const std::string problem = Parse(args, request, help); !problem.empty()) {
    err << "emberwild prefs: " << problem << "\n" << kUsage;
    return kBadArguments;
  }
  if (help) {
    out << kUsage;
    return kDone;
  }
  const std::filesystem::path dir = DataDir(request, err);
  if (dir.empty()) return kNotFound;
  // Has to branch off before the store is opened: OpenSavedGame answers null for a damaged store,
  // which is the very case a restore is for.
  if (request.command == "restore-backup") return RestoreSavedGame(dir, out, err) ? kDone : kNotFound;
  int failed = kNotFound;
  const std::unique_ptr<hearth::SqlitePreferences> store = OpenSavedGame(dir, err, failed);
  if (!store) return failed;

  if (request.command == "get") {
    const std::optional<hearth::PreferenceValue> value = store->Find(request.key);
    if (!value) {
      err << "emberwild prefs: no key " << Quote(request.key) << " in the saved game\n";
      return kNotFound;
    }
    Print(Describe(request.key, *value), true, request.json, out);
    return kDone;
  }
  const bool withValues = request.command == "dump";
  // Read at one moment: a save the running game commits meanwhile shows whole or not at all.
  std::vector<std::pair<std::string, hearth::PreferenceValue>> entries;
  std::string error;
  // Half a listing shown as the whole would be read as keys the save lacks.
  if (!store->ReadEntries(entries, &error)) {
    err << "emberwild prefs: " << error << "\n";
    return kNotFound;
  }
  // Printing starts only once the whole read has succeeded, so after a failed read `out` is still
  // empty.
  for (const auto& [key, value] : entries) Print(Describe(key, value), withValues, request.json, out);
  return kDone;
}

namespace {

// A word the shell reads back as it is.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("/._-+=:,@").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  // Inside single quotes the shell takes everything literally except the quote itself. Each quote
  // therefore closes the string, adds an escaped quote and opens it again: `it's` becomes
  // `'it'\''s'`.
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The dated part of a damaged file's new name, in UTC so it sorts.
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace

bool RestoreSavedGame(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
  const hearth::RestoreReport report = hearth::RestoreLastGoodCopy(dataDir / hearth::PreferencesFileName, Stamp());
  // The steps are printed before the result is judged, so a restore that stops halfway still shows
  // what it had already done.
  for (const std::string& step : report.steps) out << "emberwild prefs: " << step << " in " << dataDir.string() << "\n";
  if (!report.restored) {
    err << "emberwild prefs: " << report.error << "\n";
    return false;
  }
  out << "emberwild prefs: the saved game continues from its last good copy\n";
  return true;
}

bool IsDamagedStore(const std::filesystem::path& dataDir, std::string* error) {
  const std::filesystem::path file = dataDir / hearth::PreferencesFileName;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  hearth::OpenFailure failure = hearth::OpenFailure::None;
  // The opened store is dropped at once, as only `failure` matters. A store that cannot be opened
  // for another reason answers false, so true means damage and not mere inaccessibility.
  hearth::SqlitePreferences::Open(file, hearth::PreferencesOpenOptions{.readOnly = true}, error, &failure);
  return failure == hearth::OpenFailure::Damaged;
}

// The folder is always spelled out, so the command works even when the damaged store is not in the
// default folder.
std::string RestoreCommand(const std::filesystem::path& dataDir) {
  return "emberwild prefs restore-backup --data-dir " + ShellWord(dataDir.string());
}

std::string DamagedSaveMessage(const std::filesystem::path& dataDir, const std::string& error) {
  std::string message = "emberwild: the saved game is damaged and was left as it is.\n  " + error + "\n";
  std::error_code ec;
  // Looks only for a regular file under the copy's name and does not open it; whether the copy can
  // be used is settled by the restore itself.
  const std::filesystem::path lastGood = hearth::LastGoodCopyPath(dataDir / hearth::PreferencesFileName);
  if (std::filesystem::is_regular_file(lastGood, ec)) {
    message += "  To continue from its last good copy (the damaged file is kept under a dated name), run:\n    " +
               RestoreCommand(dataDir) + "\n";
  } else {
    message += "  There is no last good copy of it to continue from.\n";
  }
  return message;
}

}  // namespace app
