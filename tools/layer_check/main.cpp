// check_layers LAYERS_FILE SOURCE_ROOT [--graph]
// Fails (exit 1) with one line per include that breaks the layers; --graph also prints the
// includes between folders, counted.

#include <cstdio>
#include <string>

#include "layer_check.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--graph")) {
    std::fprintf(stderr, "usage: check_layers LAYERS_FILE SOURCE_ROOT [--graph]\n");
    return 2;
  }
  layer_check::Rules rules;
  std::string error;
  if (!layer_check::ReadRules(argv[1], rules, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const layer_check::Report report = layer_check::Check(rules, argv[2]);
  if (argc == 4)
    for (const auto& [edge, count] : report.edges)
      std::printf("%s -> %s (%d)\n", edge.first.c_str(), edge.second.c_str(), count);
  for (const layer_check::Violation& violation : report.violations)
    std::printf("%s\n", layer_check::Describe(violation).c_str());
  if (!report.violations.empty()) {
    std::printf("%zu include(s) break the layers of %s\n", report.violations.size(), argv[1]);
    return 1;
  }
  std::printf("%d includes in %d files keep the layers of %s\n", report.includesRead, report.filesRead, argv[1]);
  return 0;
}
