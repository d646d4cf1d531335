#pragma once
// A throwaway content folder for tests that need files of their own.

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace hearth_test {

/// A temporary content root, removed with everything in it when the test ends.
class TempContent {
 public:
  TempContent() : m_Dir("emberwild-content") {}
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  /// Writes `text` to a file under the root ("assets/Audio/Step.json"), creating its folders.
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = m_Dir.Path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string Root() const { return m_Dir.Path().string(); }

 private:
  emberwild_test::TempDir m_Dir;
};

}  // namespace hearth_test
