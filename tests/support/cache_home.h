#pragma once
// The user's cache folder moved to a temporary one for one test.

#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace emberwild_test {

/// Points XDG_CACHE_HOME at a temporary folder and puts the old value back at the end.
class CacheHome {
 public:
  CacheHome() = default;
  CacheHome(const CacheHome&) = delete;
  CacheHome& operator=(const CacheHome&) = delete;

  /// Where the navigation meshes are cached under it.
  std::filesystem::path NavMeshFolder() const { return m_Folder.Path() / "emberwild" / "navmesh"; }
  /// The names of the cached navigation mesh files.
  std::vector<std::string> NavMeshFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(NavMeshFolder(), error))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  TempDir m_Folder{"emberwild-cache"};
  ScopedEnv m_Variable{"XDG_CACHE_HOME", m_Folder.Path().string()};
};

}  // namespace emberwild_test
