#pragma once
// A throwaway content folder for tests that need files of their own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace hearth_test {

/// A temporary content root, removed with everything in it when the test ends.
class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "emberwild-content-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp failed";
    }
    m_Root = pattern;
  }
  ~TempContent() {
    std::error_code error;
    std::filesystem::remove_all(m_Root, error);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  /// Writes `text` to a file under the root ("assets/Audio/Step.json"), creating its folders.
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = m_Root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string Root() const { return m_Root.string(); }

 private:
  std::filesystem::path m_Root;
};

}  // namespace hearth_test
