#pragma once
// The video ad service. This build has no ad network: the service is local, and whether a
// placement is ready and how its shows end are settings, so every branch of a reward flow
// can be driven by tests, the headless driver and the build's settings.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

/// How a shown ad ended, as the service reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

/// "failed", "skipped" or "finished".
const char* ShowResultName(ShowResult result);
/// Reads a name of ShowResultName; false for any other text.
bool ParseShowResult(std::string_view name, ShowResult& result);

/// One show, as the service recorded it.
struct AdShow {
  std::string placement;
  ShowResult result = ShowResult::Failed;
};

/// What a placement does when asked.
struct AdPlacementSetting {
  std::string placement;
  bool ready = false;
  ShowResult outcome = ShowResult::Finished;
};

/// The build's ad settings: the game's identifier and the placements' behaviour.
struct AdSettings {
  std::string gameId;
  std::vector<AdPlacementSetting> placements;
};

/// Reads the "ads" object of `<contentRoot>/settings.json`, then the environment's
/// EMBERWILD_AD_GAME_ID and EMBERWILD_ADS over it (see docs/rewards.md). False, with `error`
/// set, when the file or a value is malformed or the game id is not 7 digits.
bool ReadAdSettings(const std::string& contentRoot, AdSettings& settings, std::string& error);

/// The class-wide ad service. Until told otherwise no placement is ready and a ready
/// placement's show finishes.
struct Ads {
  /// Called once with the show's outcome, before Show returns.
  using ShowCallback = std::function<void(ShowResult)>;

  /// Starts the service for a game; placements are ready only after this.
  static void Initialize(std::string_view gameId, bool testMode);
  static bool IsInitialized();
  static const std::string& GameId();
  static bool TestMode();

  /// Initialised and the placement is set ready.
  static bool IsReady(std::string_view placement);
  /// Shows the placement and reports its set outcome; a placement that is not ready fails
  /// without a show.
  static void Show(std::string_view placement, ShowCallback callback = {});

  /// Sets whether a placement is ready (once the service is initialised).
  static void SetReady(std::string_view placement, bool ready);
  /// Sets how the placement's next shows end.
  static void SetOutcome(std::string_view placement, ShowResult outcome);
  /// The placement's readiness setting, initialised or not.
  static bool ReadySetting(std::string_view placement);
  static ShowResult Outcome(std::string_view placement);
  /// Applies every placement of the build's settings.
  static void Apply(const AdSettings& settings);

  /// Every show since the last Reset, oldest first.
  static const std::vector<AdShow>& Shows();
  /// Not initialised, every placement not ready and finishing, no shows.
  static void Reset();
};

}  // namespace hearth
