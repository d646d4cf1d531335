#pragma once
// The save inspector: `emberwild prefs list|get KEY|dump [--data-dir DIR] [--json]` shows
// what the saved game holds, stored arrays decoded, without changing it.

#include <ostream>
#include <string>
#include <vector>

namespace app {

/// Runs the save inspector on the words after "prefs"; the process exit code (0 done,
/// 1 no saved game, no such key or an unreadable store, 2 bad arguments).
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
