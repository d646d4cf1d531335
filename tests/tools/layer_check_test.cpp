/*
 * Runs the include checker over small source trees and compares its findings, as text, with the
 * exact lines expected. LayerTree writes the sources and a layers.txt into a temporary folder; its
 * Check reads those rules back and examines the src folder beside them, and Described turns the
 * violations into strings. One test uses a fixture folder named by the LAYER_CHECK_FIXTURE macro
 * instead. The last suite gives broken rules to ReadRules alone and looks at the error.
 */
#include "layer_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The order is the rule: a folder may include those listed before it and not those after. A
// platform line is a prefix, so SDL covers both SDL.h and SDL2/SDL.h, and only the backend folders
// may include what it covers. The text must end in a newline, because tests append further rules
// to it.
constexpr const char* kRules = R"(# bottom first
layer engine   the engine
layer gui      backends
layer low
layer high
layer front
backend engine/gl
backend front
platform engine/gl/
platform SDL
platform GL/
)";

struct File {
  std::string path;
  std::string text;
};

class LayerTree {
 public:
  explicit LayerTree(const std::vector<File>& files, const std::string& rules = kRules) {
    for (const File& file : files) Write("src/" + file.path, file.text);
    Write("layers.txt", rules);
  }

  // EXPECT is used because gtest's ASSERT cannot stand in a function that returns a value, so the
  // check still runs after rules that could not be read.
  layer_check::Report Check() {
    layer_check::Rules rules;
    std::string error;
    EXPECT_TRUE(layer_check::ReadRules(m_Dir.Path() / "layers.txt", rules, error)) << error;
    return layer_check::Check(rules, m_Dir.Path() / "src");
  }

  const fs::path& Root() const { return m_Dir.Path(); }

 private:
  // The parent folders are made first, since an ofstream does not create them and a failed open
  // would pass unnoticed here.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = m_Dir.Path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  emberwild_test::TempDir m_Dir{"layer-check"};
};

// Keeps the checker's own order, so the comparisons below also fix the order in which violations
// are reported.
std::vector<std::string> Described(const layer_check::Report& report) {
  std::vector<std::string> lines;
  for (const layer_check::Violation& violation : report.violations) lines.push_back(layer_check::Describe(violation));
  return lines;
}

// In the fixture, reaches_up.cpp includes low/low.h first, which is its own folder and passes; the
// upward include stands on its third line.
TEST(LayerCheck, TheFixtureBackEdgeFailsNamingFileLineAndBothFolders) {
  layer_check::Rules rules;
  std::string error;
  ASSERT_TRUE(layer_check::ReadRules(fs::path(LAYER_CHECK_FIXTURE) / "layers.txt", rules, error)) << error;
  const layer_check::Report report = layer_check::Check(rules, fs::path(LAYER_CHECK_FIXTURE) / "src");
  EXPECT_EQ(Described(report),
            std::vector<std::string>{"src/low/reaches_up.cpp:3: low includes high/high.h, but high lies above low in the layers"});
}

struct Case {
  const char* name;
  std::vector<File> files;
  std::vector<std::string> expected;
};

class LayerCheckCases : public testing::TestWithParam<Case> {};

TEST_P(LayerCheckCases, ReportsExactlyTheBrokenRules) {
  LayerTree tree(GetParam().files);
  EXPECT_EQ(Described(tree.Check()), GetParam().expected);
}

// The number after a path is the line of the include: two lines come before the upward one, so it
// is 3. That case also has spaces around the #, which must not hide the include, and the first
// case has a bare "c.h", which names no folder and passes.
INSTANTIATE_TEST_SUITE_P(
    Includes, LayerCheckCases,
    testing::Values(
        Case{"DownwardAndOwnFolderIncludesPass",
             {{"engine/a.h", "#pragma once\n"},
              {"low/b.h", "#include \"engine/a.h\"\n#include \"low/c.h\"\n#include \"c.h\"\n#include <vector>\n"},
              {"low/c.h", ""},
              {"high/d.cpp", "#include \"low/b.h\"\n#include \"engine/a.h\"\n"}},
             {}},
        Case{"AnUpwardIncludeInAHeaderFails",
             {{"low/b.h", "#pragma once\n\n  #  include \"high/d.h\"\n"}, {"high/d.h", ""}},
             {"src/low/b.h:3: low includes high/d.h, but high lies above low in the layers"}},
        Case{"IncludesInCommentsAreNotRead",
             {{"low/b.cpp", "// #include \"high/d.h\"\n/* #include \"high/d.h\"\n#include \"high/d.h\" */\n"},
              {"high/d.h", ""}},
             {}},
        Case{"TheEngineReachingTheGameFails",
             {{"engine/world.cpp", "#include \"low/b.h\"\n"}, {"low/b.h", ""}},
             {"src/engine/world.cpp:1: engine includes low/b.h, but low lies above engine in the layers"}},
        Case{"PlatformHeadersOutsideTheBackendsFail",
             {{"low/b.cpp", "#include <SDL2/SDL.h>\n#include \"engine/gl/draw.h\"\n#include <glm/glm.hpp>\n"},
              {"engine/input.cpp", "#include <GL/gl.h>\n"},
              {"engine/gl/draw.h", "#include <SDL.h>\n"},
              {"engine/gl/draw.cpp", "#include \"engine/gl/draw.h\"\n"},
              {"front/main.cpp", "#include \"engine/gl/draw.h\"\n#include <SDL.h>\n#include \"high/d.h\"\n"},
              {"high/d.h", ""}},
             {"src/engine/input.cpp:1: engine includes GL/gl.h, a window or GPU header that only engine/gl, front may include",
              "src/low/b.cpp:1: low includes SDL2/SDL.h, a window or GPU header that only engine/gl, front may include",
              "src/low/b.cpp:2: low includes engine/gl/draw.h, a window or GPU header that only engine/gl, front may include"}},
        Case{"AFolderMissingFromTheLayersFails",
             {{"extra/e.h", ""}, {"low/b.h", "#include \"extra/e.h\"\n"}},
             {"src/extra: is a folder the layers file does not place",
              "src/low/b.h:1: low includes extra/e.h from extra, a folder the layers file does not place"}}),
    [](const testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

TEST(LayerCheck, AnAllowedBackEdgePassesAndAStaleAllowanceFails) {
  const std::vector<File> files = {{"low/b.h", "#include \"high/d.h\"\n"}, {"high/d.h", ""}};
  LayerTree kept(files, std::string(kRules) + "allow low high  kept for a reason\n");
  EXPECT_TRUE(kept.Check().violations.empty());

  // With the include gone, the same allowance becomes the violation, so exceptions cannot outlive
  // their need.
  LayerTree stale(std::vector<File>{{"low/b.h", ""}}, std::string(kRules) + "allow low high\n");
  EXPECT_EQ(Described(stale.Check()),
            std::vector<std::string>{"layers file: \"allow low high\" is no longer needed: no include goes that way; remove it"});
}

TEST(LayerCheck, TheGraphCountsIncludesBetweenFolders) {
  LayerTree tree(std::vector<File>{{"low/b.h", "#include \"engine/a.h\"\n#include \"engine/c.h\"\n#include \"low/x.h\"\n"},
                  {"high/d.h", "#include \"low/b.h\"\n"}});
  const layer_check::Report report = tree.Check();
  using Edge = std::pair<std::string, std::string>;
  // The key is (including folder, included folder). low/x.h stays within low and is not counted.
  // The engine headers are never written to this tree, so an edge comes from the include line and
  // not from the file it names.
  EXPECT_EQ(report.edges, (std::map<Edge, int>{{{"high", "low"}, 1}, {{"low", "engine"}, 2}}));
}

struct BadRules {
  const char* name;
  std::string text;
  // Matched from the end, since the path of a temporary folder may stand before layers.txt.
  std::string expectedEnd;
};

class LayerRulesRefuse : public testing::TestWithParam<BadRules> {};

TEST_P(LayerRulesRefuse, NamesTheLineAndWhatIsWrong) {
  LayerTree tree({}, GetParam().text);
  layer_check::Rules rules;
  std::string error;
  EXPECT_FALSE(layer_check::ReadRules(tree.Root() / "layers.txt", rules, error));
  EXPECT_TRUE(error.ends_with(GetParam().expectedEnd)) << error;
}

// What one line shows, such as an unknown keyword or a repeated layer, is reported with its
// number. What takes the whole file to know, such as no layer at all or an allowance for an
// unlisted folder, is reported without one.
INSTANTIATE_TEST_SUITE_P(
    Rules, LayerRulesRefuse,
    testing::Values(BadRules{"UnknownKeyword", "layer a\nlevel b\n",
                             "layers.txt:2: expected \"layer NAME [what it holds]\", \"backend FOLDER\", \"platform "
                             "PREFIX\" or \"allow FROM TO [why]\""},
                    BadRules{"TwiceListed", "layer a\nlayer b\nlayer a\n", "layers.txt:3: the layer a is listed twice"},
                    BadRules{"NoLayer", "# nothing\n", "layers.txt: lists no layer"},
                    BadRules{"AllowOfAnUnknownFolder", "layer a\nallow a b\n",
                             "layers.txt: \"allow a b\" names a folder that is not a layer"}),
    [](const testing::TestParamInfo<BadRules>& each) { return std::string(each.param.name); });

}  // namespace
