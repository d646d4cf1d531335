/*
 * Breaks copies of the game's content in known ways and checks that CheckContent reports each
 * fault at the right file and JSON pointer. A ContentCopy gives each case its own tree to damage;
 * the edit answers the pointer that the report must carry, and Has looks for it in the result. A
 * second group replaces a level's scene with a few built objects and compares the counted task
 * items with figures worked out by hand. The last test runs the program's check command and looks
 * at its text and exit status.
 */
#include "app/content_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/program_support.h"
#include "support/damaged_store.h"
#include "support/game_content.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A copy of the game's whole content, for one case to break.
class ContentCopy {
 public:
  ContentCopy() : m_Root(m_Dir.Path() / "content") {
    // The copy is made in full, so a case can change one file and still have the others that its
    // content refers to.
    fs::copy(emberwild_test::GameContentRoot(), m_Root, fs::copy_options::recursive);
  }
  const fs::path& Root() const { return m_Root; }

  Json Read(const std::string& file) const { return Json::parse(emberwild_test::ReadBytes(m_Root / file)); }
  // Json is the ordered kind, so reading and writing a file keeps its keys in their order, and a
  // pointer found before the edit still names the same place after it.
  void Write(const std::string& file, const Json& json) const { WriteText(file, json.dump(1)); }
  void WriteText(const std::string& file, const std::string& text) const {
    // Cases also write into folders that the copy may not have, such as templates/Test.
    fs::create_directories((m_Root / file).parent_path());
    emberwild_test::WriteBytes(m_Root / file, text);
  }
  // Sets the first value under `key` (document order) and answers its pointer.
  std::string Replace(const std::string& file, const std::string& key, const Json& value) const {
    // If the key is missing, the test is marked as failed, the file is written back with its
    // content unchanged and the answer is empty.
    Json json = Read(file);
    const std::string pointer = FindKey(json, key, "");
    EXPECT_FALSE(pointer.empty()) << file << " has no " << key;
    if (!pointer.empty()) json[Json::json_pointer(pointer)] = value;
    Write(file, json);
    return pointer;
  }

  // Searches depth first and answers the JSON pointer of the first match. A member's own key is
  // tested before its value is entered, but a match deep inside an earlier member comes before a
  // later member of the outer object. For {"a": [{"k": 1}], "k": 2} the key "k" gives "/a/0/k".
  // Keys go into the pointer unescaped, so those on the way must hold no "/" or "~".
  static std::string FindKey(const Json& json, const std::string& key, const std::string& at) {
    if (json.is_object()) {
      for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == key) return at + "/" + key;
        if (std::string found = FindKey(it.value(), key, at + "/" + it.key()); !found.empty()) return found;
      }
    } else if (json.is_array()) {
      for (std::size_t i = 0; i < json.size(); ++i)
        if (std::string found = FindKey(json[i], key, at + "/" + std::to_string(i)); !found.empty()) return found;
    }
    // Empty means not found; it cannot be mistaken for a match, since a match ends in at least "/"
    // and the key.
    return "";
  }

 private:
  // Must stay declared before m_Root: members are initialised in the order of declaration, and
  // m_Root is built from this folder's path.
  emberwild_test::TempDir m_Dir{"emberwild-check"};
  fs::path m_Root;
};

// Text for failure messages, so a failed expectation shows what the check did report.
std::string Listed(const app::ContentCheckResult& result) {
  std::string text;
  for (const hearth::ContentError& problem : result.problems) text += problem.ToString() + "\n";
  return text.empty() ? "(no problems)\n" : text;
}

// The file and the pointer must match exactly, while the message need only contain the fragment.
// The file is compared as text, so it has to be built from the same root that was given to the
// check.
bool Has(const app::ContentCheckResult& result, const fs::path& file, const std::string& pointer,
         const std::string& fragment) {
  for (const hearth::ContentError& problem : result.problems)
    if (problem.file == file.string() && problem.pointer == pointer && problem.message.find(fragment) != std::string::npos)
      return true;
  return false;
}

// The level counts are off unless asked for, so that a case about one fault is not mixed with
// reports about the levels' tasks.
app::ContentCheckResult Check(const fs::path& root, bool levelTasks = false) {
  return app::CheckContent({.contentRoot = root.string(), .levelTasks = levelTasks});
}

TEST(ContentCheck, TheGameContentHasNoProblemBesideTheLevelCounts) {
  const app::ContentCheckResult result = Check(emberwild_test::GameContentRoot());
  EXPECT_TRUE(result.problems.empty()) << Listed(result);
  // These counts guard against an empty success: a check that read nothing would have no problems
  // either.
  EXPECT_GT(result.scenes, 0);
  EXPECT_GT(result.templates, 0);
  EXPECT_GT(result.names, 0);
}

// ---------------------------------------------------------------- one fault each

struct BrokenCase {
  const char* what;
  // Not always the file that is edited first or alone: the broken sound case also writes a new
  // audio file, yet the report belongs to the JSON that names it.
  const char* file;  ///< where the problem is reported, from the content folder
  /// Breaks the copy; the pointer the problem must name.
  std::function<std::string(const ContentCopy&)> breakIt;
  const char* message;  ///< a part of the problem's text
};

// Some cases change a value in a file of the game, others write a small file of their own under
// templates/Test. No scene is made to use those templates, so these cases also show that a
// template is checked without being placed anywhere.
const BrokenCase kBrokenCases[] = {
    {"a scene naming a missing template", "scenes/forest2.json",
     [](const ContentCopy& copy) { return copy.Replace("scenes/forest2.json", "template", "World/No Such Box"); },
     "templates/World/No Such Box.json cannot be read"},
    {"a template naming a missing template", "templates/Test/Outer.json",
     [](const ContentCopy& copy) {
       // Inner is never written. The problem belongs to the child entry that names it, not to the
       // file that cannot be read.
       copy.WriteText("templates/Test/Outer.json", R"({ "name": "Outer", "children": [ { "template": "Test/Inner" } ] })");
       return std::string("/children/0/template");
     },
     "templates/Test/Inner.json cannot be read"},
    {"a reference to no object of the scene", "scenes/forest2.json",
     [](const ContentCopy& copy) {
       const std::string pointer = copy.Replace("scenes/forest2.json", "ref", "/No/Such/Object");
       // Replace answers the pointer of the "ref" value, but the report names the field around it,
       // so the 4 characters of "/ref" are taken off. A pointer ending in "/m_Target/ref" becomes
       // one ending in "/m_Target".
       return pointer.substr(0, pointer.size() - 4);  // the field that holds {"ref": ...}
     },
     "no object at '/No/Such/Object'"},
    {"a recipe needing an unknown item", "assets/ItemDatabase.json",
     [](const ContentCopy& copy) {
       Json database = copy.Read("assets/ItemDatabase.json");
       // The search goes by the list of needed items and then steps into its first entry, because
       // a search for "m_Name" alone would stop at the first one in the file, wherever that is.
       const std::string pointer = ContentCopy::FindKey(database, "m_RequiredItems", "") + "/0/m_Name";
       database[Json::json_pointer(pointer)] = "Moonstone";
       copy.Write("assets/ItemDatabase.json", database);
       return pointer;
     },
     "no item named 'Moonstone'"},
    {"a rock's loot naming an unknown item", "templates/World/MineableRock.json",
     [](const ContentCopy& copy) { return copy.Replace("templates/World/MineableRock.json", "m_ItemName", "Moonstone"); },
     "no item named 'Moonstone' in the item database"},
    {"a creature's drop naming an unknown item", "templates/Creatures/Cannibal.json",
     [](const ContentCopy& copy) { return copy.Replace("templates/Creatures/Cannibal.json", "m_CustomName", "Moonstone"); },
     "no item named 'Moonstone' in the item database"},
    {"a starting item that is no item", "templates/Levels/ForestStartup.json",
     [](const ContentCopy& copy) { return copy.Replace("templates/Levels/ForestStartup.json", "m_Name", "Moonstone"); },
     "no item named 'Moonstone' in the item database"},
    {"a pick-up giving an unknown item", "templates/World/WaterBottle.json",
     [](const ContentCopy& copy) { return copy.Replace("templates/World/WaterBottle.json", "m_DefaultItem", "Wine"); },
     "no item named 'Wine' in the item database"},
    {"an unknown item given in a scene's overrides", "scenes/forest2.json",
     [](const ContentCopy& copy) {
       // The template itself is sound here and only the override names the unknown item, so the
       // report must point into the scene. The index is the size less one, because the new object
       // was appended last.
       Json scene = copy.Read("scenes/forest2.json");
       scene["objects"].push_back(
           {{"name", "Odd Bottle"},
            {"template", "World/WaterBottle"},
            {"overrides", {{"ItemPickup", {{"m_DefaultItem", "Wine"}}}}}});
       copy.Write("scenes/forest2.json", scene);
       return "/objects/" + std::to_string(scene["objects"].size() - 1) + "/overrides/ItemPickup/m_DefaultItem";
     },
     "no item named 'Wine' in the item database"},
    {"broken JSON", "scenes/snow.json",
     [](const ContentCopy& copy) {
       copy.WriteText("scenes/snow.json", "{ \"name\": \"snow\",\n  \"objects\": [ }\n}\n");
       // Broken text has no tree to point into, so a line and a column stand in place of the
       // pointer. Counting from 1, the brace that closes nothing is the sixteenth character of the
       // second line.
       return std::string("line 2, column 16");
     },
     "syntax error"},
    {"a number beyond the range of a double", "templates/World/Rock.json",
     [](const ContentCopy& copy) {
       copy.WriteText("templates/World/Rock.json", "{ \"name\": \"Rock\",\n  \"transform\": { \"position\": [0, 1e400, 0] } }\n");
       // Column 34 is where 1e400 starts. The number is well-formed JSON, so the report is about
       // its range and not about syntax.
       return std::string("line 2, column 34");
     },
     "number beyond the range of a double: 1e400"},
    {"an unknown component type", "templates/Test/Odd.json",
     [](const ContentCopy& copy) {
       copy.WriteText("templates/Test/Odd.json", R"({ "name": "Odd", "components": [ { "type": "Nonesuch" } ] })");
       return std::string("/components/0/type");
     },
     "unknown component type 'Nonesuch'"},
    {"a misspelt field", "templates/Test/Odd.json",
     [](const ContentCopy& copy) {
       copy.WriteText("templates/Test/Odd.json",
                      R"({ "name": "Odd", "components": [ { "type": "ItemPickup", "m_DefaultIteem": "Stone" } ] })");
       // The pointer names the misspelt key itself, since that is the text to correct.
       return std::string("/components/0/m_DefaultIteem");
     },
     "unknown field 'm_DefaultIteem' of ItemPickup"},
    {"a field of the wrong kind", "templates/Test/Odd.json",
     [](const ContentCopy& copy) {
       copy.WriteText("templates/Test/Odd.json",
                      R"({ "name": "Odd", "components": [ { "type": "ItemPickup", "m_DefaultAmount": "two" } ] })");
       return std::string("/components/0/m_DefaultAmount");
     },
     "expected a whole number"},
    {"a picture with no texture file", "templates/GUI/Crosshair.json",
     [](const ContentCopy& copy) { return copy.Replace("templates/GUI/Crosshair.json", "m_Sprite", "Icons/Nowhere"); },
     "no texture file 'textures/Icons/Nowhere.png'"},
    {"a sound with no sound file", "assets/Audio/Fire.json",
     [](const ContentCopy& copy) { return copy.Replace("assets/Audio/Fire.json", "m_File", "audio/nowhere.wav"); },
     "no sound file 'audio/nowhere.wav'"},
    {"a sound file that is no sound", "assets/Audio/Fire.json",
     [](const ContentCopy& copy) {
       // The file exists and even begins like a WAV file, so the report must come from reading its
       // contents and not from a missing path.
       copy.WriteText("audio/not_a_sound.wav", "RIFF, but only in name");
       return copy.Replace("assets/Audio/Fire.json", "m_File", "audio/not_a_sound.wav");
     },
     "is not a sound the game plays"},
    {"a button calling a component its target has not", "templates/Test/Panel.json",
     [](const ContentCopy& copy) {
       // The two calls differ only in their target. Close carries the Tipsys, so call 0 is good;
       // its parent Panel has none, so only call 1 may be reported, which the 1 in the pointer
       // checks.
       copy.WriteText("templates/Test/Panel.json", R"({ "name": "Panel", "children": [ { "name": "Close",
           "components": [ { "type": "Button", "m_OnClick": [
             { "m_Target": { "ref": "/Panel/Close" }, "m_Component": "Tipsys", "m_Handler": "closetips" },
             { "m_Target": { "ref": "/Panel" }, "m_Component": "Tipsys", "m_Handler": "closetips" } ] },
             { "type": "Tipsys" } ] } ] })");
       return std::string("/children/0/components/0/m_OnClick/1/m_Component");
     },
     "'/Panel' has no Tipsys"},
    {"a scene's button calling a component its target has not", "scenes/forest2.json",
     [](const ContentCopy& copy) {
       // The same rule for an object placed straight in a scene, with the target given as a plain
       // path instead of a "ref" object.
       Json scene = copy.Read("scenes/forest2.json");
       scene["objects"].push_back(Json::parse(R"({ "name": "Odd Button", "components": [ { "type": "Button",
           "m_OnClick": [ { "m_Target": "/Odd Button", "m_Component": "Tipsys", "m_Handler": "closetips" } ] } ] })"));
       copy.Write("scenes/forest2.json", scene);
       return "/objects/" + std::to_string(scene["objects"].size() - 1) + "/components/0/m_OnClick/0/m_Component";
     },
     "'/Odd Button' has no Tipsys"},
    {"a build list naming a scene with no file", "build.json",
     [](const ContentCopy& copy) {
       copy.WriteText("build.json", R"({ "scenes": ["boot", "select", "forest2", "snow", "caves"] })");
       // Indexes count from 0, so "caves", the fifth name, is at 4.
       return std::string("/scenes/4");
     },
     "no scene file scenes/caves.json"},
    {"a scene outside the build list", "scenes/attic.json",
     [](const ContentCopy& copy) {
       copy.WriteText("scenes/attic.json", R"({ "name": "attic", "objects": [] })");
       // A fault of the file as a whole, with no value inside it to blame, is reported at "/".
       return std::string("/");
     },
     "not in the build list"},
    {"a JSON file where the game reads none", "notes.json",
     [](const ContentCopy& copy) {
       copy.WriteText("notes.json", "{}");
       return std::string("/");
     },
     "not a file the game reads"},
};

TEST(ContentCheck, EachBrokenFileIsReportedAtItsFileAndPointer) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so the fault of one cannot hide or cause the report of another.
    ContentCopy copy;
    const std::string pointer = c.breakIt(copy);
    const app::ContentCheckResult result = Check(copy.Root());
    // Asks only that the expected problem is among those found, since one fault may lead to more
    // than one report.
    EXPECT_TRUE(Has(result, copy.Root() / c.file, pointer, c.message))
        << "expected " << (copy.Root() / c.file).string() << ": " << pointer << ": ..." << c.message << "\n"
        << Listed(result);
  }
}

TEST(ContentCheck, AFaultInATemplateIsReportedOnceWhereverItIsUsed) {
  ContentCopy copy;
  const std::string pointer = copy.Replace("templates/World/GeneBox.json", "m_DefaultItem", "Gene Boxx");
  const app::ContentCheckResult result = Check(copy.Root());
  std::vector<std::string> reports;
  // Collects by the misspelt name and not by file, so a second report from a scene that places the
  // template would be caught as well. The whole text is then compared, which pins the file and the
  // pointer to the template.
  for (const hearth::ContentError& problem : result.problems)
    if (problem.message.find("Gene Boxx") != std::string::npos) reports.push_back(problem.ToString());
  EXPECT_EQ(reports, (std::vector<std::string>{(copy.Root() / "templates/World/GeneBox.json").string() + ": " + pointer +
                                                ": no item named 'Gene Boxx' in the item database"}));
}

// The nesting cases would exhaust the stack of a reader that recursed without a limit. The check
// must answer with an ordinary problem, and then the test goes on to the next case in the same
// process.
TEST(ContentCheck, HostileFilesAreReportedWithoutACrash) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"nested far too deep", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
      {"children nested far too deep",
       [] {
         // Well-formed JSON, 5000 objects deep: each opened child list is closed by its own "]}",
         // so only the depth can be at fault and not the syntax.
         std::string text;
         for (int i = 0; i < 5000; ++i) text += R"({"name": "a", "children": [)";
         text += R"({"name": "leaf"})";
         for (int i = 0; i < 5000; ++i) text += "]}";
         return text;
       }(),
       "nested deeper than"},
      {"not text at all", std::string("\x00\xff\xfe\x01", 4), "syntax error"},
      {"empty", "", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy copy;
    copy.WriteText("templates/Test/Hostile.json", c.text);
    const app::ContentCheckResult result = Check(copy.Root());
    bool found = false;
    // The pointer is left out of the match; the file and a part of the message are enough here.
    for (const hearth::ContentError& problem : result.problems)
      found = found || (problem.file == (copy.Root() / "templates/Test/Hostile.json").string() &&
                        problem.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << Listed(result);
  }
}

// ---------------------------------------------------------------- the levels' tasks

struct LevelCase {
  const char* what;
  const char* scene;  ///< the scene file replaced by the objects below
  const char* level;  ///< its save name
  Json objects;       ///< besides the inventory controller
  // How many of the item that the level's collection task wants the check should count, from
  // pick-ups, chests and creatures together.
  int offered;
  // How many water pick-ups the check should count, leaving out those that the player cannot take.
  int water;
  std::vector<const char*> problems;  ///< parts of the problems reported at /objects
};

// Boxes that lie in the level as single pick-ups. None gives an amount, and each counts as one, so
// GeneBoxes(12) alone meets the task. The extra pair of braces around the component makes
// "components" an array with one object in it.
Json GeneBoxes(int count) {
  Json boxes = Json::array();
  for (int i = 0; i < count; ++i)
    boxes.push_back({{"name", "Box " + std::to_string(i)},
                     {"components", {{{"type", "ItemPickup"}, {"IsGenbox", true}, {"m_DefaultItem", "Gene Box"}}}}});
  return boxes;
}

// The method decides whether the bottle counts: "OnInteract" gives one pick-up and "WalkOver"
// none. The river flag makes no difference to the count, which the first snow case shows.
Json Water(const char* method = "OnInteract", bool river = false) {
  return {{"name", "Water"},
          {"components",
           {{{"type", "ItemPickup"}, {"m_DefaultItem", "Water Bottle"}, {"m_PickupMethod", method}, {"Isriver", river}}}}};
}

// A chest with one stack for each number given. The capacity may be smaller than the number of
// stacks, and then the later ones are not counted: capacity 2 with stacks of 4, 5 and 9 offers 9.
Json Chest(const char* item, int capacity, std::vector<int> stacks) {
  Json items = Json::array();
  for (int stack : stacks) items.push_back({{"m_CustomName", item}, {"m_StackSize", stack}});
  return {{"name", "Chest"},
          {"components", {{{"type", "LootObject"}, {"m_Capacity", capacity}, {"m_InitialItems", items}}}}};
}

// A creature group that counts as its maximum number of spawns; an empty prefab list is allowed
// and offers nothing.
Json Group(std::vector<const char*> prefabs, int count) {
  return {{"name", "Group"}, {"components", {{{"type", "AIGroup"}, {"m_Prefabs", prefabs}, {"m_MaxCount", count}}}}};
}

// Takes the array by value, so the additions go into its own copy, and answers that copy.
Json With(Json objects, std::initializer_list<Json> more) {
  for (const Json& object : more) objects.push_back(object);
  return objects;
}

// Fragments of the expected messages, with the needed amounts in them: 12 gene boxes in the forest
// and 108 pathogens in the snow. If a task's amount changes, these texts and the figures in the
// cases must change together.
const char* kNeedsGeneBoxes = "the collection task needs 12 'Gene Box'";
const char* kNeedsPathogens = "the collection task needs 108 'Pathogen'";
const char* kNeedsWater = "the water task needs a pick-up of 'Water Bottle'";

TEST(ContentCheck, EachLevelIsCountedAgainstWhatItsTasksNeed) {
  // In the forest, 3 boxes and a chest worth 9 make 12. In the snow, a Carrier drops 3 and a Heavy
  // Carrier 5: a mixed group of 4 counts 4 times the smaller, 12; groups of 20 heavy and 2 light
  // ones make 100 and 6, so 106, two short of the task; a chest with a stack of 2 brings that to
  // 108, which is just enough.
  const LevelCase cases[] = {
      {"a forest of twelve gene boxes and a bottle", "forest2", "Forest", With(GeneBoxes(12), {Water()}), 12, 1, {}},
      {"a forest short of gene boxes", "forest2", "Forest", With(GeneBoxes(4), {Water()}), 4, 1, {kNeedsGeneBoxes}},
      // Only the holders a chest has are filled: the third stack finds none.
      {"gene boxes in a chest count", "forest2", "Forest", With(GeneBoxes(3), {Water(), Chest("Gene Box", 2, {4, 5, 9})}),
       12, 1, {}},
      {"a forest with no water", "forest2", "Forest", GeneBoxes(12), 12, 0, {kNeedsWater}},
      {"water only walked over is never taken", "forest2", "Forest", With(GeneBoxes(12), {Water("WalkOver")}), 12, 0,
       {kNeedsWater}},
      // Each spawn picks one template: the one that drops the fewest is counted.
      {"snow groups of carriers dropping 3 and 5", "snow", "Snow",
       Json::array({Water("OnInteract", true), Group({"Test/Carrier", "Test/Heavy Carrier"}, 4)}), 12, 1,
       {kNeedsPathogens}},
      {"snow groups enough for the task", "snow", "Snow",
       Json::array({Water(), Group({"Test/Heavy Carrier"}, 20), Group({"Test/Carrier"}, 2)}), 106, 1,
       {kNeedsPathogens}},
      {"snow groups and a chest enough for the task", "snow", "Snow",
       Json::array({Water(), Group({"Test/Heavy Carrier"}, 20), Group({"Test/Carrier"}, 2), Chest("Pathogen", 4, {2})}),
       108, 1, {}},
      {"a group with no creatures counts none", "snow", "Snow", Json::array({Water(), Group({}, 50)}), 0, 1,
       {kNeedsPathogens}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy copy;
    // The second entry is random and cannot be relied on, so it adds nothing: a Carrier counts as
    // 3.
    copy.WriteText("templates/Test/Carrier.json", R"({ "name": "Carrier", "components": [ { "type": "LootObject",
        "m_Capacity": 2, "m_InitialItems": [ { "m_CustomName": "Pathogen", "m_StackSize": 3 }, { "m_Random": true } ] } ] })");
    // The loot sits on a child object, so its 5 are found only if the count looks below the root
    // of the template.
    copy.WriteText("templates/Test/Heavy Carrier.json", R"({ "name": "Heavy Carrier", "children": [ { "name": "Pack",
        "components": [ { "type": "LootObject", "m_Capacity": 1,
        "m_InitialItems": [ { "m_CustomName": "Pathogen", "m_StackSize": 5 } ] } ] } ] })");
    // The level's save name is read from this controller's SceneName, so each built scene needs
    // one, and it is added here rather than in the cases.
    Json objects = Json::array({{{"name", "InventoryController"},
                                 {"components", {{{"type", "InventoryController"}, {"SceneName", c.level}}}}}});
    for (const Json& object : c.objects) objects.push_back(object);
    const std::string file = std::string("scenes/") + c.scene + ".json";
    // Overwrites the scene of the same name in the copy, so it keeps its place in the build list.
    copy.Write(file, {{"name", c.scene}, {"objects", objects}});
    const app::ContentCheckResult result = Check(copy.Root(), true);

    // Points into result.levels, so it is good for as long as result is left unchanged.
    const app::LevelFigures* figures = nullptr;
    for (const app::LevelFigures& level : result.levels)
      if (level.scene == c.scene) figures = &level;
    ASSERT_NE(figures, nullptr) << Listed(result);
    EXPECT_EQ(figures->level, c.level);
    EXPECT_EQ(figures->offered, c.offered);
    EXPECT_EQ(figures->waterPickups, c.water);
    // Exactly the expected problems, in order, each at the scene's objects.
    std::vector<std::string> reported, expected;
    for (const hearth::ContentError& problem : result.problems) {
      // Other scenes of the copy may be short of something too; only the replaced file is judged
      // here.
      if (problem.file != (copy.Root() / file).string()) continue;
      // A problem that matches no expected fragment keeps this text, which is in no case's list,
      // so the comparison below fails and does not pass over it.
      const char* matched = "(unexpected)";
      for (const char* fragment : c.problems)
        if (problem.pointer == "/objects" && problem.message.find(fragment) != std::string::npos) matched = fragment;
      reported.push_back(matched);
    }
    // Copied into strings so that the vectors compare by text and not by the address of a literal.
    for (const char* fragment : c.problems) expected.push_back(fragment);
    EXPECT_EQ(reported, expected) << Listed(result);
  }
}

// The map and the boot scene have no tasks, so the level count must leave them out of its figures
// altogether and not list them with zeros.
TEST(ContentCheck, TheMapIsNoLevelWithTasks) {
  const app::ContentCheckResult result = Check(emberwild_test::GameContentRoot(), true);
  for (const app::LevelFigures& level : result.levels) {
    EXPECT_NE(level.scene, "select");
    EXPECT_NE(level.scene, "boot");
  }
}

// ---------------------------------------------------------------- the command

TEST(ContentCheck, TheCommandPrintsEachProblemAndExitsByWhetherThereIsAny) {
  ContentCopy copy;
  const std::string pointer = copy.Replace("templates/World/MineableRock.json", "m_ItemName", "Moonstone");
  int status = 0;
  // The single quote is left open here and closed after the path is added, so the shell keeps the
  // path in one piece.
  const std::string program = std::string(EMBERWILD_BINARY) + " check --no-level-tasks --content '";
  std::string out = emberwild_test::Capture(program + copy.Root().string() + "'", status);
  // The status tells the outcomes apart: 1 when there is a problem, 0 when there is none, and 2
  // when the arguments themselves are wrong.
  EXPECT_EQ(status, 1) << out;
  // The text includes the line break, so the problem must end its line exactly as the library
  // words it, in the form file, pointer, message.
  EXPECT_NE(out.find((copy.Root() / "templates/World/MineableRock.json").string() + ": " + pointer +
                     ": no item named 'Moonstone' in the item database\n"),
            std::string::npos)
      << out;

  out = emberwild_test::Capture(program + emberwild_test::GameContentRoot().string() + "'", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(out.starts_with("emberwild check: ")) << out;
  EXPECT_NE(out.find("no problems"), std::string::npos) << out;

  // No content folder is given, and the run must end on the unknown argument, which the message
  // repeats as it was typed.
  out = emberwild_test::Capture(std::string(EMBERWILD_BINARY) + " check --colour", status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("unknown argument '--colour'"), std::string::npos) << out;
}

}  // namespace
