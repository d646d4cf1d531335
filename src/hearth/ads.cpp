/*
 * Keeps a local ad service in one shared Service object and reads the settings that drive it.
 * ReadAdSettings fills an AdSettings from the content file, lays the environment over it and then
 * checks the game id. Ads::Apply copies the placements into the service but neither starts it nor
 * sets its game id; that takes Initialize. Show then looks up the placement, records the show and
 * reports the outcome.
 */
#include "hearth/ads.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "hearth/content_file.h"
#include "hearth/text_position.h"

namespace hearth {

namespace {

struct Placement {
  bool ready = false;
  ShowResult outcome = ShowResult::Finished;
};

struct Service {
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
  // The transparent comparison lets find take a string_view without building a string for each
  // lookup.
  std::map<std::string, Placement, std::less<>> placements;
  std::vector<AdShow> shows;
};

// Built on the first call and kept from then on. Reset assigns a new value to the same object, so
// references returned by GameId and Shows stay bound but see the emptied contents.
Service& TheService() {
  static Service service;
  return service;
}

// Looks without adding, so asking about an unknown name leaves the map unchanged; null means that
// the name was never set.
const Placement* FindPlacement(std::string_view name) {
  const auto& placements = TheService().placements;
  const auto found = placements.find(name);
  return found != placements.end() ? &found->second : nullptr;
}

// Adds a missing placement with the defaults, so setting only an outcome for a new name leaves it
// not ready.
Placement& PlacementFor(std::string_view name) {
  auto& placements = TheService().placements;
  auto found = placements.find(name);
  if (found == placements.end()) found = placements.emplace(std::string(name), Placement{}).first;
  return found->second;
}

// Leading zeros count as digits: "0012345" passes, while "123456" and "12345 7" do not.
bool IsGameId(std::string_view id) {
  return id.size() == 7 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Placement settings merge by name: a later one replaces an earlier one of the same placement.
void Merge(std::vector<AdPlacementSetting>& into, AdPlacementSetting setting) {
  for (AdPlacementSetting& existing : into)
    if (existing.placement == setting.placement) {
      // The whole setting is replaced, not field by field: if the file sets video to skipped and
      // the environment says "video=ready", video ends up ready and finished.
      existing = std::move(setting);
      return;
    }
  into.push_back(std::move(setting));
}

// Absent parts are accepted and keep their defaults, while a part of the wrong type stops the
// reading with its JSON path in the error. On false, settings may already hold values read before
// the fault.
bool ReadFile(const std::filesystem::path& path, AdSettings& settings, std::string& error) {
  std::string text;
  std::string reason;
  if (!ReadRegularFile(path.string(), text, reason)) {
    error = path.string() + ": " + reason;
    return false;
  }
  nlohmann::json root;
  JsonFault fault;
  if (!ParseJsonText(text, root, fault)) {
    error = path.string() + ": " + LineColumn(text, fault.offset) + ": not a JSON object (" + fault.reason + ")";
    return false;
  }
  if (!root.is_object()) {
    error = path.string() + ": not a JSON object";
    return false;
  }
  const auto ads = root.find("ads");
  if (ads == root.end()) return true;
  if (!ads->is_object()) {
    error = path.string() + ": /ads: expected an object";
    return false;
  }
  if (const auto id = ads->find("gameId"); id != ads->end()) {
    if (!id->is_string()) {
      error = path.string() + ": /ads/gameId: expected text";
      return false;
    }
    settings.gameId = id->get<std::string>();
  }
  const auto placements = ads->find("placements");
  if (placements == ads->end()) return true;
  if (!placements->is_object()) {
    error = path.string() + ": /ads/placements: expected an object";
    return false;
  }
  for (const auto& [name, value] : placements->items()) {
    const std::string where = path.string() + ": /ads/placements/" + name;
    AdPlacementSetting setting{.placement = name};
    if (!value.is_object()) {
      error = where + ": expected an object";
      return false;
    }
    if (const auto ready = value.find("ready"); ready != value.end()) {
      if (!ready->is_boolean()) {
        error = where + "/ready: expected true or false";
        return false;
      }
      setting.ready = ready->get<bool>();
    }
    if (const auto outcome = value.find("outcome"); outcome != value.end()) {
      // The type is tested first because get would throw on a value that is not a string.
      if (!outcome->is_string() || !ParseShowResult(outcome->get<std::string>(), setting.outcome)) {
        error = where + "/outcome: expected \"finished\", \"skipped\" or \"failed\"";
        return false;
      }
    }
    Merge(settings.placements, std::move(setting));
  }
  return true;
}

// "video=ready,rewardedVideo=ready:skipped,video=unready": PLACEMENT=ready|unready[:OUTCOME].
bool ReadEnvironment(std::string_view text, AdSettings& settings, std::string& error) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Empty entries are skipped, so a trailing or doubled comma does no harm.
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    const std::string_view name = entry.substr(0, equals);
    // Without an equals sign the value is empty, which the state check below rejects.
    std::string_view value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
    AdPlacementSetting setting{.placement = std::string(name)};
    const std::size_t colon = value.find(':');
    // For "rewardedVideo=ready:skipped" the state is "ready" and the outcome text "skipped".
    // Without a colon the state is the whole value and the outcome stays finished; a colon with
    // nothing after it is an error.
    const std::string_view state = value.substr(0, colon);
    const bool outcomeGiven = colon != std::string_view::npos;
    if (name.empty() || (state != "ready" && state != "unready") ||
        (outcomeGiven && !ParseShowResult(value.substr(colon + 1), setting.outcome))) {
      error = "EMBERWILD_ADS: '" + std::string(entry) + "' is not PLACEMENT=ready|unready[:finished|skipped|failed]";
      return false;
    }
    setting.ready = state == "ready";
    Merge(settings.placements, std::move(setting));
  }
  return true;
}

}  // namespace

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  return "failed";
}

bool ParseShowResult(std::string_view name, ShowResult& result) {
  // Comparing with ShowResultName keeps reading and writing on one spelling. The match is exact,
  // case included, and result is untouched when nothing matches.
  for (ShowResult candidate : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
    if (name == ShowResultName(candidate)) {
      result = candidate;
      return true;
    }
  return false;
}

bool ReadAdSettings(const std::string& contentRoot, AdSettings& settings, std::string& error) {
  settings = {};
  error.clear();
  const std::filesystem::path file = std::filesystem::path(contentRoot) / "settings.json";
  // A missing file is no error, but the game id must then come from the environment.
  if (std::filesystem::exists(file) && !ReadFile(file, settings, error)) return false;
  // A variable that is set but empty keeps the file's id.
  if (const char* id = std::getenv("EMBERWILD_AD_GAME_ID"); id != nullptr && *id != '\0') settings.gameId = id;
  if (const char* placements = std::getenv("EMBERWILD_ADS"); placements != nullptr)
    if (!ReadEnvironment(placements, settings, error)) return false;
  // Checked last, on the merged value, so an id from the environment can replace one in the file
  // that would not pass.
  if (!IsGameId(settings.gameId)) {
    error = "the ad game id '" + settings.gameId + "' is not a 7-digit number";
    return false;
  }
  return true;
}

// Placements are left alone, so settings made earlier take effect now; a second call replaces the
// id and the mode.
void Ads::Initialize(std::string_view gameId, bool testMode) {
  Service& service = TheService();
  service.initialized = true;
  service.gameId = std::string(gameId);
  service.testMode = testMode;
}

bool Ads::IsInitialized() { return TheService().initialized; }
const std::string& Ads::GameId() { return TheService().gameId; }
bool Ads::TestMode() { return TheService().testMode; }

bool Ads::IsReady(std::string_view placement) { return IsInitialized() && ReadySetting(placement); }

void Ads::Show(std::string_view placement, ShowCallback callback) {
  if (!IsReady(placement)) {
    if (callback) callback(ShowResult::Failed);
    return;
  }
  const ShowResult result = Outcome(placement);
  // Recorded before the callback runs, so a callback that reads Shows finds this show, and one
  // that starts another show adds it after this one.
  TheService().shows.push_back({std::string(placement), result});
  if (callback) callback(result);
}

void Ads::SetReady(std::string_view placement, bool ready) { PlacementFor(placement).ready = ready; }
void Ads::SetOutcome(std::string_view placement, ShowResult outcome) { PlacementFor(placement).outcome = outcome; }

bool Ads::ReadySetting(std::string_view placement) {
  const Placement* found = FindPlacement(placement);
  return found != nullptr && found->ready;
}

ShowResult Ads::Outcome(std::string_view placement) {
  const Placement* found = FindPlacement(placement);
  return found != nullptr ? found->outcome : ShowResult::Finished;
}

void Ads::Apply(const AdSettings& settings) {
  // Placements that the settings do not name keep their present state.
  for (const AdPlacementSetting& setting : settings.placements) {
    SetReady(setting.placement, setting.ready);
    SetOutcome(setting.placement, setting.outcome);
  }
}

const std::vector<AdShow>& Ads::Shows() { return TheService().shows; }

void Ads::Reset() { TheService() = Service{}; }

}  // namespace hearth
