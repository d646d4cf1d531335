/*
 * Checks that content which is malformed, out of range, missing or not a regular file is refused
 * with an error naming the file and the place, and that a refusal leaves earlier state as it was.
 * A fault found while parsing is reported by line and column; a value that parses but does not fit
 * its field is reported by its path inside the JSON. The same hostile values go through scenes and
 * templates, and similar ones through assets, the build list, input mappings and ad settings. Each
 * world is built after its content root exists and loads from there.
 */
#include "hearth/content_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "hearth/ads.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/recorder.h"
#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/text_position.h"
#include "hearth/world.h"

using hearth::ContentError;
using hearth::World;

namespace {

// Equal to 1e400 but written out as digits, so it reaches the parser as an integer. The largest
// double is about 1.8e308. It has to stand before the table below, which copies it during static
// initialisation.
const std::string kHugeInteger = "1" + std::string(400, '0');

// A value written where a whole number or a float belongs, and what the refusal says.
struct HostileValue {
  // Pasted into the file as it is, so a string value carries its own quotes.
  std::string json;
  const char* message;
  bool positioned;  ///< refused while parsing: the place is a line and column
};

// The integers sit on the edges of 64 bits: 2^64 - 1 still fits an unsigned number, 2^63 is one
// more than the largest signed one. One less than the smallest signed number fits neither type and
// is parsed as a double, so it is refused as not whole. 1e300 is a valid double too, and fails for
// the same reason.
const HostileValue kHostileValues[] = {
    {"1e400", "beyond the range of a double", true},
    {"-1e400", "beyond the range of a double", true},
    {kHugeInteger, "beyond the range of a double", true},
    {"18446744073709551615", "out of range", false},
    {"9223372036854775808", "out of range", false},
    {"-9223372036854775809", "expected a whole number", false},
    {"1e300", "expected a whole number", false},
    {"\"three\"", "expected a whole number", false},
    {"[3]", "expected a whole number", false},
    {"{}", "expected a whole number", false},
    {"true", "expected a whole number", false},
};

TEST(ReadRegularFile, RefusesAnythingButARegularFileWithoutBlocking) {
  emberwild_test::TempDir dir("emberwild-files");
  const std::string pipe = (dir.Path() / "pipe.json").string();
  // Opening a pipe for reading waits until somebody writes to it. Nobody does here, so a reader
  // that opened it in the ordinary way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directories(dir.Path() / "folder.json");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {pipe, "is a pipe"},
      {(dir.Path() / "folder.json").string(), "is a directory"},
      {"/dev/null", "is a device"},
      {(dir.Path() / "missing.json").string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    // The caller's text must survive a failed read, so it starts with a value that can be
    // recognised.
    std::string text = "kept";
    std::string reason;
    EXPECT_FALSE(hearth::ReadRegularFile(c.path, text, reason)) << c.path;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
    EXPECT_EQ(text, "kept");
  }
}

TEST(ParseJsonText, ANumberBeyondADoubleIsAFaultAtTheNumber) {
  for (const std::string& number : {std::string("1e400"), std::string("-1e400"), kHugeInteger}) {
    const std::string text = "{\n  \"a\": [1,\n    " + number + "]\n}";
    nlohmann::json json;
    hearth::JsonFault fault;
    EXPECT_FALSE(hearth::ParseJsonText(text, json, fault)) << number;
    EXPECT_EQ(hearth::LineColumn(text, fault.offset), "line 3, column 5") << number;
    EXPECT_NE(fault.reason.find("beyond the range of a double"), std::string::npos) << fault.reason;
    // The huge integer has 401 digits, so quoting it whole would break this limit.
    EXPECT_LT(fault.reason.size(), 100u) << "a long number is quoted only in part";
  }
}

class HostileContent : public ::testing::Test {
 protected:
  // A scene "hostile" holding one Recorder whose count is `value`.
  void WriteScene(const std::string& value) const {
    content.Write("build.json", R"({ "scenes": ["boot", "hostile"] })");
    content.Write("scenes/boot.json", R"({ "name": "boot", "objects": [ { "name": "Marker" } ] })");
    content.Write("scenes/hostile.json", "{ \"name\": \"hostile\", \"objects\": [ { \"name\": \"A\", \"components\": "
                                         "[ { \"type\": \"Recorder\", \"m_Count\": " + value + " } ] } ] }");
  }

  hearth_test::TempContent content;
  hearth::LogCapture log;
};

TEST_F(HostileContent, ASceneWithAHostileNumberLoadsNothingAndSaysWhere) {
  for (const HostileValue& value : kHostileValues) {
    // Cuts the 401-digit number short in the failure output.
    SCOPED_TRACE(value.json.substr(0, 40));
    WriteScene(value.json);
    World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    // A loaded scene gives the failed load something to damage: its object count and its name are
    // compared afterwards.
    ASSERT_TRUE(world.LoadSceneNow("boot"));
    const std::size_t objects = world.ObjectCount();
    EXPECT_FALSE(world.LoadSceneNow("hostile"));
    ASSERT_FALSE(world.LastContentErrors().empty());
    const ContentError& error = world.LastContentErrors().front();
    EXPECT_NE(error.file.find("scenes/hostile.json"), std::string::npos) << error.ToString();
    // Text that cannot be parsed has no JSON tree to point into, so these cases give a line and
    // column; the others name the exact field.
    if (value.positioned) EXPECT_TRUE(error.pointer.starts_with("line 1, column ")) << error.ToString();
    else EXPECT_EQ(error.pointer, "/objects/0/components/0/m_Count") << error.ToString();
    EXPECT_NE(error.message.find(value.message), std::string::npos) << error.ToString();
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_EQ(world.ActiveScene()->Name(), "boot");
  }
}

TEST_F(HostileContent, ATemplateWithAHostileNumberInstantiatesNothing) {
  for (const HostileValue& value : kHostileValues) {
    SCOPED_TRACE(value.json.substr(0, 40));
    content.Write("templates/Props/Hostile.json",
                  "{ \"name\": \"Hostile\", \"components\": [ { \"type\": \"Recorder\", \"m_Count\": " + value.json + " } ] }");
    World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    std::vector<ContentError> errors;
    const hearth::ObjectTemplate* loaded = world.GetResources().LoadTemplate("Props/Hostile", errors);
    // A number beyond a double already stops the file from being parsed, so no template comes back
    // and there is nothing to instantiate.
    if (value.positioned) {
      EXPECT_EQ(loaded, nullptr);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].file.find("templates/Props/Hostile.json"), std::string::npos) << errors[0].ToString();
      EXPECT_TRUE(errors[0].pointer.starts_with("line 1, column ")) << errors[0].ToString();
      continue;
    }
    // A template whose JSON parses does load, even with a wrong value in a component. The field is
    // checked when an object is made from it, so the error comes from Instantiate and goes to the
    // log.
    ASSERT_NE(loaded, nullptr);
    // Removes earlier messages so that the error found below must come from Instantiate.
    log.Clear();
    const std::size_t objects = world.ObjectCount();
    EXPECT_EQ(hearth::Instantiate(*loaded), nullptr);
    // No half-built object may stay in the world after the refusal.
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_TRUE(log.Contains(hearth::LogLevel::Error, "Props/Hostile.json: /components/0/m_Count"));
  }
}

TEST_F(HostileContent, AnAssetWithAHostileFloatIsRefused) {
  // A float ends near 3.4e38, so 1e300 and -3.5e38 are fine as doubles and still have to be
  // refused here.
  for (const char* rain : {"1e400", "-1e400", "1e300", "-3.5e38", "\"wet\""}) {
    SCOPED_TRACE(rain);
    content.Write("assets/Weather.json", std::string(R"({ "type": "WeatherAsset", "m_Rain": )") + rain + " }");
    World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    std::vector<ContentError> errors;
    EXPECT_EQ(world.GetResources().LoadAsset("Weather", errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].file.find("assets/Weather.json"), std::string::npos) << errors[0].ToString();
  }
}

TEST_F(HostileContent, ABuildListWithAHostileNumberNamesItselfAndItsPlace) {
  for (const std::string& entry : {std::string("1e400"), std::string("-1e400"), kHugeInteger}) {
    // Writes valid scenes first; the build list it also writes is then replaced, so the order of
    // these two writes matters.
    WriteScene("1");
    content.Write("build.json", "{ \"scenes\": [\"boot\",\n  " + entry + "] }");
    World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    // "boot" is listed and its own file is valid, yet it does not load, because the build list is
    // read as a whole before a scene is looked up.
    EXPECT_FALSE(world.LoadSceneNow("boot"));
    ASSERT_FALSE(world.LastContentErrors().empty());
    const ContentError& error = world.LastContentErrors().front();
    EXPECT_EQ(error.file, (std::filesystem::path(content.Root()) / "build.json").string());
    EXPECT_EQ(error.pointer, "line 2, column 3");
  }
}

TEST(HostileInput, AMappingWithAHostileNumberChangesNothing) {
  // The first three fail in parsing, while 1e300 and the string parse and are refused as a
  // sensitivity. Both ways must give a single error that begins with the name passed to Parse.
  for (const std::string& sensitivity : {std::string("1e400"), std::string("-1e400"), kHugeInteger,
                                         std::string("1e300"), std::string("\"fast\"")}) {
    const std::string json =
        R"({"axes": [{"m_AxisName": "H", "m_DeviceAxis": "Mouse X", "m_Sensitivity": )" + sensitivity + "}]}";
    hearth::InputMap map;
    // The map passed in already holds a button. It must still be there after the failure, so Parse
    // may not clear or partly fill its output.
    map.buttons.push_back({"Kept", hearth::KeyCode::E, hearth::KeyCode::None});
    std::vector<std::string> errors;
    EXPECT_FALSE(hearth::InputMap::Parse(json, "input.json", map, errors)) << sensitivity;
    ASSERT_EQ(errors.size(), 1u) << sensitivity;
    EXPECT_TRUE(errors[0].starts_with("input.json: ")) << errors[0];
    EXPECT_EQ(map.buttons.size(), 1u);
  }
}

TEST(HostileSettings, AdSettingsWithAHostileNumberAreAnErrorNamingTheFile) {
  for (const std::string& value : {std::string("1e400"), std::string("-1e400"), kHugeInteger}) {
    hearth_test::TempContent content;
    content.Write("settings.json", R"({ "ads": { "gameId": "1234567", "placements": { "video": { "ready": )" +
                                       value + " } } } }");
    hearth::AdSettings settings;
    std::string error;
    EXPECT_FALSE(hearth::ReadAdSettings(content.Root(), settings, error));
    EXPECT_NE(error.find("settings.json: line 1, column "), std::string::npos) << error;
  }
}

// ---- files that are missing or not files ----

TEST(ContentFiles, AMissingBuildListSaysSoWithItsPathNotThatTheSceneIsUnknown) {
  hearth_test::TempContent content;
  content.Write("scenes/boot.json", R"({ "name": "boot", "objects": [] })");
  const std::string file = (std::filesystem::path(content.Root()) / "build.json").string();
  // The missing file has to come first: the second pass creates a folder at the same path, and it
  // stays there.
  for (bool asFolder : {false, true}) {
    if (asFolder) std::filesystem::create_directories(file);
    hearth::LogCapture log;
    World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    EXPECT_FALSE(world.LoadSceneNow("boot"));
    ASSERT_EQ(world.LastContentErrors().size(), 1u);
    const ContentError& error = world.LastContentErrors().front();
    EXPECT_EQ(error.file, file);
    EXPECT_NE(error.message.find("the build list"), std::string::npos) << error.ToString();
    EXPECT_NE(error.message.find(asFolder ? "is a directory" : "cannot be read"), std::string::npos) << error.ToString();
    // With no readable list it is unknown which scenes exist, so the message must not blame the
    // scene name.
    EXPECT_EQ(error.message.find("no scene named"), std::string::npos) << error.ToString();
    EXPECT_TRUE(log.Contains(hearth::LogLevel::Error, file));
  }
}

TEST(ContentFiles, AnUnknownSceneNamesTheBuildListOfThisContentRoot) {
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["boot"] })");
  World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  EXPECT_FALSE(world.LoadSceneNow("nowhere"));
  ASSERT_EQ(world.LastContentErrors().size(), 1u);
  const ContentError& error = world.LastContentErrors().front();
  EXPECT_EQ(error.file, (std::filesystem::path(content.Root()) / "build.json").string());
  // The exact text is compared, since this is the one case where the list was read and the name is
  // not in it.
  EXPECT_EQ(error.message, "no scene named 'nowhere'");
}

TEST(ContentFiles, ATemplateOrSceneThatIsNotARegularFileIsRefusedAtOnce) {
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["boot", "piped", "folder"] })");
  content.Write("scenes/boot.json",
                R"({ "name": "boot", "objects": [ { "name": "Pipe", "template": "Props/Pipe" } ] })");
  const std::filesystem::path root(content.Root());
  // mkfifo does not create parent folders, so templates/Props is made first; the scenes folder
  // exists already because boot.json was written into it.
  std::filesystem::create_directories(root / "templates/Props");
  ASSERT_EQ(::mkfifo((root / "templates/Props/Pipe.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root / "scenes/piped.json").c_str(), 0600), 0);
  std::filesystem::create_directories(root / "scenes/folder.json");
  hearth::LogCapture log;
  World world{hearth::WorldOptions{.contentRoot = content.Root()}};

  std::vector<ContentError> errors;
  // Asked for directly, the template reports through the caller's list. The "boot" case below
  // reaches the same file through a scene object.
  EXPECT_EQ(world.GetResources().LoadTemplate("Props/Pipe", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("is a pipe"), std::string::npos) << errors[0].ToString();
  struct Case {
    const char* scene;
    const char* file;
    const char* reason;
  };
  // For "boot" the scene file itself is valid, and the error names the template it uses. The front
  // error is checked after each load, so the list must not begin with errors from the load before.
  for (const Case& c : {Case{"boot", "templates/Props/Pipe.json", "is a pipe"},
                        Case{"piped", "scenes/piped.json", "is a pipe"},
                        Case{"folder", "scenes/folder.json", "is a directory"}}) {
    EXPECT_FALSE(world.LoadSceneNow(c.scene)) << c.scene;
    ASSERT_FALSE(world.LastContentErrors().empty()) << c.scene;
    const ContentError& error = world.LastContentErrors().front();
    EXPECT_NE(error.file.find(c.file), std::string::npos) << error.ToString();
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.ToString();
  }
}

}  // namespace
