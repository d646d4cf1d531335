#pragma once
// A throwaway folder for tests, removed with everything in it when the test ends.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace emberwild_test {

/// A new, empty folder under the system's temporary folder.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "emberwild") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    m_Path = pattern;
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
};

}  // namespace emberwild_test
