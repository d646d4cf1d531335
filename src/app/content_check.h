#pragma once
// `emberwild check`: every file of a content folder read as the game reads it, the names its
// fields give looked up, and each level counted against what its tasks need, so a modder
// hears of a broken file before a player does.

#include <iosfwd>
#include <string>
#include <vector>

#include "hearth/content_node.h"

namespace hearth {
class GameObject;
class World;
}  // namespace hearth

namespace app {

/// What the check looks at.
struct ContentCheckOptions {
  std::string contentRoot;  ///< empty: $EMBERWILD_CONTENT or the built-in content folder
  /// Counts each level's objects against its tasks (gene boxes, water, pathogens).
  bool levelTasks = true;
};

/// What one level offers its tasks, as counted by the check.
struct LevelFigures {
  std::string scene;        ///< the scene's name ("forest2")
  std::string level;        ///< its save name ("Forest")
  std::string collectible;  ///< "Gene Box", "Pathogen"
  int needed = 0;           ///< how many of it complete the collection task
  int offered = 0;          ///< how many the level's objects give at once
  int waterPickups = 0;     ///< pick-ups giving the water task's item
  int pathogenGroups = 0;   ///< creature groups whose creatures drop the collectible
};

/// The outcome: every problem in the order found, and what was read.
struct ContentCheckResult {
  std::string contentRoot;
  std::vector<hearth::ContentError> problems;
  int files = 0;  ///< content files read (JSON)
  int scenes = 0;
  int templates = 0;
  int assets = 0;
  int names = 0;  ///< item names and texture paths looked up
  std::vector<LevelFigures> levels;
};

/// Checks a content folder; never throws, whatever the files hold.
ContentCheckResult CheckContent(const ContentCheckOptions& options);

/// The one line printed when nothing is wrong.
std::string CheckSummary(const ContentCheckResult& result);

/// `emberwild check [--content DIR] [--no-level-tasks]`: each problem on its own line as
/// `file: /json/pointer: message`; 1 when there is any, 0 with the summary when none, 2 for
/// words it does not know.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace detail {
/// Counts what a level scene's staged objects offer its tasks and reports what falls short.
/// False when the scene is not a level with tasks.
bool CheckLevelTasks(hearth::World& world, const std::string& file, const std::string& scene,
                     const std::vector<hearth::GameObject*>& objects, LevelFigures& figures,
                     std::vector<hearth::ContentError>& problems);
}  // namespace detail

}  // namespace app
