#pragma once
// The game's own content, for test levels made of what a real level is made of.

#include <filesystem>
#include <initializer_list>

#include "hearth/world.h"

namespace emberwild_test {

/// The game's content folder: the one a world reads when it is given none.
inline std::filesystem::path GameContentRoot() {
  hearth::World probe;
  return probe.ContentRoot();
}

/// Copies the game's content into `root`, all of it but its scenes and build list, so a test
/// level of its own scenes loads what a level loads.
inline void CopyGameContent(const std::filesystem::path& root) {
  for (const auto& entry : std::filesystem::directory_iterator(GameContentRoot())) {
    const std::string name = entry.path().filename().string();
    if (name == "scenes" || name == "build.json") continue;
    std::filesystem::copy(entry.path(), root / name, std::filesystem::copy_options::recursive);
  }
}

/// Copies the named folders of the game's content ("templates") into `root`.
inline void CopyGameContentFolders(const std::filesystem::path& root, std::initializer_list<const char*> folders) {
  const std::filesystem::path game = GameContentRoot();
  for (const char* folder : folders)
    std::filesystem::copy(game / folder, root / folder, std::filesystem::copy_options::recursive);
}

}  // namespace emberwild_test
