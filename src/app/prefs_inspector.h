#pragma once
// The save inspector: `emberwild prefs list|get KEY|dump [--data-dir DIR] [--json]` shows
// what the saved game holds, stored arrays decoded, without changing it;
// `emberwild prefs restore-backup` continues a damaged one from its last good copy.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

/// Runs the save inspector on the words after "prefs"; the process exit code (0 done,
/// 1 no saved game, no such key, an unreadable store or nothing restored, 2 bad
/// arguments, 3 a damaged store).
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Puts the last good copy in place of the damaged store in `dataDir`, the damaged file
/// moved aside to a name dated now; each step on `out`, a refusal on `err`. True when restored.
bool RestoreSavedGame(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

/// True, with `error` saying what is wrong, when the store in `dataDir` exists and is
/// damaged; reads only.
bool IsDamagedStore(const std::filesystem::path& dataDir, std::string* error);

/// The command line that restores the saved game in `dataDir` from its last good copy.
std::string RestoreCommand(const std::filesystem::path& dataDir);

/// What the player is told of a damaged store in `dataDir` (`error` from opening it):
/// the file was left alone, and how to continue from its last good copy if there is one.
std::string DamagedSaveMessage(const std::filesystem::path& dataDir, const std::string& error);

}  // namespace app
