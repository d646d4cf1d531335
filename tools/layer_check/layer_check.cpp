/*
 * Checks the includes of a source tree against a list of layers, one layer for each top folder.
 * ReadRules fills the rules from a text file and has to succeed first; Check then walks the tree,
 * reads the includes of each source file and gathers violations without stopping at the first, and
 * Describe turns one into a line of text. A layer's position in the list is its level, the lowest
 * first: a folder may include from folders listed before it, and upwards only along an allowed
 * pair.
 */
#include "layer_check.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace layer_check {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// compare stops at the end of the text, so a text shorter than the prefix is simply unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// For the layers the result is also the level that Check compares; -1 means the name is not
// listed.
int IndexOf(const std::vector<std::string>& list, const std::string& name) {
  const auto found = std::find(list.begin(), list.end(), name);
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Lines count from 1. Only quoted includes are weighed against the layers, while platform headers
// are looked for in both forms.
struct Include {
  int line = 0;
  std::string path;
  bool quoted = false;
};

// Comments are skipped so that an include written in an explanation does not count.
std::vector<Include> ReadIncludes(const fs::path& file) {
  std::vector<Include> includes;
  std::ifstream in(file);
  // Kept across lines, because a block comment may end many lines after it began.
  bool inBlockComment = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string code;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (inBlockComment) {
        if (line.compare(i, 2, "*/") == 0) {
          inBlockComment = false;
          ++i;
        }
        continue;
      }
      if (line.compare(i, 2, "/*") == 0) {
        inBlockComment = true;
        ++i;
        continue;
      }
      if (line.compare(i, 2, "//") == 0) break;
      code += line[i];
    }
    // Blanks are allowed before and after the #, as the preprocessor allows them.
    std::size_t at = code.find_first_not_of(" \t");
    if (at == std::string::npos || code[at] != '#') continue;
    at = code.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || code.compare(at, 7, "include") != 0) continue;
    at = code.find_first_not_of(" \t", at + 7);
    // An include whose name comes from a macro has neither delimiter here and is passed over.
    if (at == std::string::npos || (code[at] != '"' && code[at] != '<')) continue;
    const char close = code[at] == '"' ? '"' : '>';
    const std::size_t end = code.find(close, at + 1);
    if (end == std::string::npos) continue;
    // In #include "a/b.h" the quotes are at 9 and 15, so 15 - 9 - 1 = 5 characters are taken:
    // a/b.h.
    includes.push_back({number, code.substr(at + 1, end - at - 1), close == '"'});
  }
  return includes;
}

bool IsSource(const fs::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

std::string Joined(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& each : list) text += (text.empty() ? "" : ", ") + each;
  return text;
}

}  // namespace

// Rules are added to what is already there, so the caller passes an empty object. On false, error
// gives the reason and the rules may be partly filled.
bool ReadRules(const fs::path& file, Rules& rules, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Text from # on is a comment. Without one, find returns npos and substr keeps the whole line.
    const std::vector<std::string> words = Words(line.substr(0, line.find('#')));
    if (words.empty()) continue;
    const std::string where = file.string() + ":" + std::to_string(number) + ": ";
    const std::string& keyword = words[0];
    // Further words after a layer's name are its description and are ignored; backend and platform
    // take exactly one word.
    if (keyword == "layer" && words.size() >= 2) {
      // A second listing would leave the level unclear, since IndexOf finds only the first.
      if (IndexOf(rules.layers, words[1]) >= 0) {
        error = where + "the layer " + words[1] + " is listed twice";
        return false;
      }
      rules.layers.push_back(words[1]);
    } else if (keyword == "backend" && words.size() == 2) {
      rules.backends.push_back(words[1]);
    } else if (keyword == "platform" && words.size() == 2) {
      rules.platformHeaders.push_back(words[1]);
    } else if (keyword == "allow" && words.size() >= 3) {
      rules.allowed.emplace_back(words[1], words[2]);
    } else {
      error = where + "expected \"layer NAME [what it holds]\", \"backend FOLDER\", \"platform PREFIX\" or "
                      "\"allow FROM TO [why]\"";
      return false;
    }
  }
  if (rules.layers.empty()) {
    error = file.string() + ": lists no layer";
    return false;
  }
  // The pairs are checked once the whole file is read, so an allow line may stand above the layers
  // it names.
  for (const auto& [from, to] : rules.allowed) {
    if (IndexOf(rules.layers, from) < 0 || IndexOf(rules.layers, to) < 0) {
      error = file.string() + ": \"allow " + from + " " + to + "\" names a folder that is not a layer";
      return false;
    }
  }
  return true;
}

Report Check(const Rules& rules, const fs::path& sourceRoot) {
  Report report;
  // A root with a trailing slash has an empty file name, so its parent's is taken: "src/" and
  // "src" both show as "src".
  const std::string rootName = sourceRoot.filename().empty() ? sourceRoot.parent_path().filename().string()
                                                             : sourceRoot.filename().string();
  std::error_code code;
  if (!fs::is_directory(sourceRoot, code)) {
    report.violations.push_back({sourceRoot.string(), 0, "is not a folder"});
    return report;
  }

  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot))
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  // A directory walk has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());

  for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && IndexOf(rules.layers, name) < 0)
      report.violations.push_back({rootName + "/" + name, 0, "is a folder the layers file does not place"});
  }

  std::set<std::pair<std::string, std::string>> allowedUsed;
  for (const fs::path& file : files) {
    const std::string relative = fs::relative(file, sourceRoot).generic_string();
    const std::string shown = rootName + "/" + relative;
    ++report.filesRead;
    const std::size_t slash = relative.find('/');
    if (slash == std::string::npos) {
      report.violations.push_back({shown, 0, "lies outside every layer's folder"});
      continue;
    }
    const std::string folder = relative.substr(0, slash);
    const int level = IndexOf(rules.layers, folder);
    if (level < 0) continue;  // reported once for the folder
    // The added slash matches whole folder names: a backend "gpu/gl" does not cover
    // "gpu/glass/a.cpp".
    const bool isBackend = std::any_of(rules.backends.begin(), rules.backends.end(),
                                       [&](const std::string& backend) { return StartsWith(relative, backend + "/"); });

    for (const Include& include : ReadIncludes(file)) {
      ++report.includesRead;
      const bool isPlatform =
          std::any_of(rules.platformHeaders.begin(), rules.platformHeaders.end(),
                      [&](const std::string& prefix) { return StartsWith(include.path, prefix); });
      // This comes before the quoted test so that platform headers in angle brackets count too.
      if (isPlatform && !isBackend)
        report.violations.push_back({shown, include.line,
                                     folder + " includes " + include.path + ", a window or GPU header that only " +
                                         Joined(rules.backends) + " may include"});
      if (!include.quoted) continue;
      const std::size_t includeSlash = include.path.find('/');
      if (includeSlash == std::string::npos) continue;  // beside the file, in its own folder
      const std::string target = include.path.substr(0, includeSlash);
      if (target == folder) continue;
      const int targetLevel = IndexOf(rules.layers, target);
      if (targetLevel < 0) {
        // If the first part of the path is no folder under the root, the include belongs to
        // something outside the layers and is left alone.
        if (fs::is_directory(sourceRoot / target, code))
          report.violations.push_back({shown, include.line,
                                       folder + " includes " + include.path + " from " + target +
                                           ", a folder the layers file does not place"});
        continue;
      }
      // Counted before the verdict, so the edges include permitted and forbidden directions alike.
      ++report.edges[{folder, target}];
      // With layers a, b and c, a file in c (level 2) may include from b (1). One in a (0) that
      // includes from b goes on to the allowed pairs.
      if (targetLevel < level) continue;
      const std::pair<std::string, std::string> edge{folder, target};
      if (std::find(rules.allowed.begin(), rules.allowed.end(), edge) != rules.allowed.end()) {
        allowedUsed.insert(edge);
        continue;
      }
      report.violations.push_back({shown, include.line,
                                   folder + " includes " + include.path + ", but " + target + " lies above " +
                                       folder + " in the layers"});
    }
  }

  // Only upward includes mark a pair as used, so an allow line for a downward direction is
  // reported here as well.
  for (const auto& edge : rules.allowed)
    if (!allowedUsed.contains(edge))
      report.violations.push_back({"layers file", 0,
                                   "\"allow " + edge.first + " " + edge.second +
                                       "\" is no longer needed: no include goes that way; remove it"});
  return report;
}

std::string Describe(const Violation& violation) {
  if (violation.line == 0) return violation.file + ": " + violation.message;
  return violation.file + ":" + std::to_string(violation.line) + ": " + violation.message;
}

}  // namespace layer_check
