// Runs a fuzz target's entry point once on each input file, without libFuzzer, so the seed
// corpora and the saved findings stay green in every build.
//
//   replay_<target> [--reverse] [--outcomes] PATH...
//       each PATH a file or a folder of files (a missing folder is skipped); --reverse runs
//       the inputs last first; --outcomes prints, for a target that tells one, what each
//       input came to, so two orders can be compared (an input must not depend on the ones
//       before it)
//
// A fault aborts (the target's checks, or a sanitizer in a sanitizer build); the exit code is
// 0 once every input ran, 1 when no input was found at all.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// What the last input came to, for targets that keep state between inputs; not every target has one.
extern "C" const char* FuzzOutcome() __attribute__((weak));

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    files.push_back(path);
  } else if (std::filesystem::is_directory(path, error)) {
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    // The same order on every machine, so a failure reads the same everywhere.
    std::sort(files.begin(), files.end());
  } else {
    std::fprintf(stderr, "replay: skipping %s (no such file or folder)\n", path.c_str());
  }
  return files;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  bool reverse = false;
  bool outcomes = false;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--reverse") reverse = true;
    else if (argument == "--outcomes") outcomes = true;
    else
      for (const std::filesystem::path& file : InputsOf(argument)) files.push_back(file);
  }
  if (reverse) std::reverse(files.begin(), files.end());
  std::size_t ran = 0;
  for (const std::filesystem::path& file : files) {
    const std::string bytes = ReadAll(file);
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (outcomes && FuzzOutcome != nullptr) std::printf("outcome %s %s\n", file.filename().c_str(), FuzzOutcome());
    ++ran;
  }
  std::fprintf(stderr, "replay: %zu inputs ran\n", ran);
  return ran > 0 ? 0 : 1;
}
