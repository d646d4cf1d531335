// Reading content without making it live, the names marked fields note, and the bounds every
// reader of content keeps.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "hearth/content_file.h"
#include "hearth/log.h"
#include "hearth/recorder.h"
#include "hearth/temp_content.h"
#include "hearth/text_position.h"
#include "hearth/world.h"

namespace hearth_test {

// A behaviour whose fields name places: one name, and a list of them.
class Signpost : public hearth::Behaviour {
  // The field names double as the JSON keys: the Post template in SetUp sets m_Place, m_Roads and
  // m_Paint by these names.
  HEARTH_TYPE(Signpost, hearth::Behaviour)
 public:
  std::string m_Place;
  std::vector<std::string> m_Roads;
  // Registered without Names, so its text must stay out of the noted names; it is the contrast to
  // the two fields above.
  std::string m_Paint;
};

HEARTH_REGISTER(Signpost) {
  // Names gives the kind that each noted use carries, here "place". A use is noted for each file
  // that writes the field, be it the template that sets it or a scene that overrides it.
  fields.Add("m_Place", &Signpost::m_Place).Names("place");
  // On a list each entry is noted under its own index, so the second road is found at
  // /components/0/m_Roads/1.
  fields.Add("m_Roads", &Signpost::m_Roads).Names("place");
  fields.Add("m_Paint", &Signpost::m_Paint);
}

}  // namespace hearth_test

namespace {

using hearth::World;
using hearth_test::Journal;
using hearth_test::Recorder;
using hearth_test::Signpost;
using hearth_test::TempContent;

// For a depth of 1 or more this is valid JSON with exactly that many arrays inside each other:
// Nested(2) gives [[]].
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ContentBounds, ParsingRefusesAFileNestedDeeperThanAnyContentNeeds) {
  struct Case {
    std::string text;
    bool parses;
    std::string place;  ///< where the refusal points
  };
  const Case cases[] = {
      {Nested(256), true, ""},
      {Nested(257), false, "line 1, column 257"},
      {"{\"a\": \"" + std::string(1000, '[') + "\"}", true, ""},  // brackets in a text are text
      {"{\"a\": \"\\\"" + std::string(1000, '[') + "\"}", true, ""},
      {"{\n \"a\": " + Nested(300) + "}", false, "line 2, column 262"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    nlohmann::json json;
    hearth::JsonFault fault;
    EXPECT_EQ(hearth::ParseJsonText(c.text, json, fault), c.parses);
    if (c.parses) continue;
    EXPECT_EQ(hearth::LineColumn(c.text, fault.offset), c.place);
    EXPECT_EQ(fault.reason, "nested deeper than 256 arrays and objects");
  }
}

TEST(ContentBounds, ASceneWhoseChildrenNestTooDeepLoadsNothingInsteadOfExhaustingTheStack) {
  TempContent content;
  std::string deep;
  // Each round opens an object and an array, so it goes two levels deeper: 128 rounds use up the
  // 256 levels and the next object is refused, long before the leaf.
  for (int i = 0; i < 100000; ++i) deep += R"({"name": "a", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 100000; ++i) deep += "]}";
  content.Write("build.json", R"({ "scenes": ["boot", "deep"] })");
  content.Write("scenes/boot.json", R"({ "name": "boot", "objects": [ { "name": "Marker" } ] })");
  content.Write("templates/Deep.json", deep);
  // The scene file itself is shallow. The depth sits in the template it uses, so the error has to
  // name the template's file and not the scene's.
  content.Write("scenes/deep.json", R"({ "name": "deep", "objects": [ { "template": "Deep" } ] })");
  hearth::LogCapture log;
  World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  // Boot has to be active first; only then can the last check show that the failed load left the
  // current scene in place.
  ASSERT_TRUE(world.LoadSceneNow("boot"));
  EXPECT_FALSE(world.LoadSceneNow("deep"));
  ASSERT_FALSE(world.LastContentErrors().empty());
  EXPECT_NE(world.LastContentErrors().front().ToString().find("templates/Deep.json: line 1, column "), std::string::npos)
      << world.LastContentErrors().front().ToString();
  EXPECT_EQ(world.ActiveScene()->Name(), "boot");
}

TEST(ReadRegularFile, AFileAboveItsBoundIsRefusedAndNothingIsKept) {
  TempContent content;
  content.Write("big.json", std::string(2048, ' '));
  struct Case {
    std::size_t bound;
    bool read;
  };
  // The file holds 2048 bytes, so 2047 is one too few and 2048 just fits: the bound is inclusive.
  for (const Case& c : {Case{2047, false}, Case{2048, true}, Case{1u << 20, true}}) {
    std::string text = "kept";
    std::string reason;
    EXPECT_EQ(hearth::ReadRegularFile(content.Root() + "/big.json", text, reason, c.bound), c.read) << c.bound;
    // A refusal must leave the 4 characters of "kept" untouched. A successful read replaces them
    // instead of appending, which gives 2048 and not 2052.
    EXPECT_EQ(text.size(), c.read ? 2048u : 4u) << c.bound;
    if (!c.read) {
      EXPECT_NE(reason.find("is larger than"), std::string::npos) << reason;
    }
  }
}

// Build.json lists town, but SetUp writes no file for it: each test writes its own town before it
// creates its World.
class InspectContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal outlives a single test, so entries left by an earlier one would break the check
    // that staging wakes nothing.
    Journal().clear();
    content.Write("build.json", R"({ "scenes": ["boot", "town"] })");
    content.Write("scenes/boot.json", R"({ "name": "boot", "objects": [ { "name": "Marker" } ] })");
    content.Write("templates/Post.json", R"({ "name": "Post", "components": [
        { "type": "Signpost", "m_Place": "Mill", "m_Roads": ["North", "East"], "m_Paint": "Red" } ] })");
  }
  TempContent content;
  hearth::LogCapture log;
};

// The Bell refers to "/Post", an object that comes later in the file and is made from a template.
// The reference must therefore be resolved after all objects are staged and before the callback
// sees them.
TEST_F(InspectContent, ASceneIsStagedWithItsFieldsAndReferencesButNeverWokenAndThenFreed) {
  content.Write("scenes/town.json", R"({ "name": "town", "objects": [
      { "name": "Bell", "components": [ { "type": "Recorder", "m_Label": "bell", "m_Count": 3,
                                          "m_Friend": { "ref": "/Post" } } ] },
      { "template": "Post", "overrides": { "Signpost": { "m_Place": "Ford" } } } ] })");
  World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  ASSERT_TRUE(world.LoadSceneNow("boot"));
  const std::size_t objects = world.ObjectCount();
  World::ContentReading reading;
  std::vector<std::string> seen;
  EXPECT_TRUE(world.InspectSceneFile(content.Root() + "/scenes/town.json", "town", 1, reading,
                                     [&](const std::vector<hearth::GameObject*>& staged) {
                                       for (hearth::GameObject* object : staged) {
                                         // The name is copied out, because the staged objects are
                                         // to be gone once the call returns.
                                         seen.push_back(object->Name());
                                         if (auto* bell = object->GetComponent<Recorder>()) {
                                           EXPECT_EQ(bell->m_Count, 3);
                                           // A failed ASSERT_TRUE leaves only the lambda, not the
                                           // test; the name list compared afterwards would then
                                           // lack "Post" and fail as well.
                                           ASSERT_TRUE(bell->m_Friend);
                                           EXPECT_EQ(bell->m_Friend->Name(), "Post");
                                         }
                                         if (auto* post = object->GetComponent<Signpost>()) {
                                           // The scene's override wins over the "Mill" of the
                                           // template.
                                           EXPECT_EQ(post->m_Place, "Ford");
                                         }
                                       }
                                     }));
  EXPECT_TRUE(reading.errors.empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"Bell", "Post"}));
  EXPECT_TRUE(Journal().empty()) << "a staged behaviour is never woken";
  EXPECT_EQ(world.ObjectCount(), objects);
  EXPECT_TRUE(world.FindObjectsOfType(Recorder::StaticType(), true).empty());
  EXPECT_EQ(world.ActiveScene()->Name(), "boot");
}

// One reference without a target is enough to fail the whole reading: the callback is not called,
// even though the Bell itself is well formed.
TEST_F(InspectContent, ASceneWithAProblemIsNotShownAndLeavesNothing) {
  content.Write("scenes/town.json", R"({ "name": "town", "objects": [
      { "name": "Bell", "components": [ { "type": "Recorder", "m_Friend": { "ref": "/Nowhere" } } ] } ] })");
  World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  const std::size_t objects = world.ObjectCount();
  World::ContentReading reading;
  bool shown = false;
  EXPECT_FALSE(world.InspectSceneFile(content.Root() + "/scenes/town.json", "town", 1, reading,
                                      [&](const std::vector<hearth::GameObject*>&) { shown = true; }));
  EXPECT_FALSE(shown);
  ASSERT_EQ(reading.errors.size(), 1u);
  // The pointer stops at the field that holds the reference and does not go on to its "ref" key.
  EXPECT_EQ(reading.errors[0].pointer, "/objects/0/components/0/m_Friend");
  EXPECT_EQ(world.ObjectCount(), objects);
}

// The template's names come first, with pointers into the template's own file, then the override
// with a pointer into the scene. "Mill" is noted although "Ford" replaces it, so the list tells
// what the files say and not what the objects end up with.
TEST_F(InspectContent, MarkedFieldsNoteEachNameWhereTheFileThatGaveItWroteIt) {
  content.Write("scenes/town.json", R"({ "name": "town", "objects": [
      { "template": "Post", "overrides": { "Signpost": { "m_Place": "Ford" } } } ] })");
  World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  World::ContentReading reading;
  ASSERT_TRUE(world.InspectSceneFile(content.Root() + "/scenes/town.json", "town", 1, reading));
  std::vector<std::string> noted;
  for (const hearth::NamedUse& use : reading.names) {
    EXPECT_EQ(use.kind, "place");
    const std::string file = std::filesystem::path(use.file).filename().string();
    noted.push_back(file + " " + use.pointer + " " + use.name);
  }
  // The unmarked paint is no name.
  EXPECT_EQ(noted, (std::vector<std::string>{"Post.json /components/0/m_Place Mill",
                                             "Post.json /components/0/m_Roads/0 North",
                                             "Post.json /components/0/m_Roads/1 East",
                                             "town.json /objects/0/overrides/Signpost/m_Place Ford"}));

  // A fresh reading keeps the scene's names out. Inspected by itself, the template gives its own
  // three names and no "Ford".
  World::ContentReading alone;
  const hearth::ObjectTemplate* post = world.GetResources().LoadTemplate("Post");
  ASSERT_NE(post, nullptr);
  EXPECT_TRUE(world.InspectTemplate(*post, alone));
  std::vector<std::string> own;
  for (const hearth::NamedUse& use : alone.names) own.push_back(use.pointer + " " + use.name);
  EXPECT_EQ(own, (std::vector<std::string>{"/components/0/m_Place Mill", "/components/0/m_Roads/0 North",
                                           "/components/0/m_Roads/1 East"}));
}

}  // namespace
