/*
 * Checks how an item database file is turned into a database, and how each mistake in it is
 * reported. Each test starts from one valid JSON tree, edits it in place, writes it to a temporary
 * content folder and loads it through a world's resources. What comes back is the database, or
 * null together with a list of content errors. An error is matched by its place in the file, given
 * as a JSON pointer, and by a piece of its message. Because the world owns the database, tests
 * that read it keep a world of their own, while the rest only look at the errors.
 */
#include "items/item_database_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "items/savable_item.h"

namespace Emberwild {
namespace {

using Json = nlohmann::json;

// Ore that smelts into an ingot, and a hatchet crafted from ingots:
// /m_Categories/0/m_Items/0 "Iron Ore", /m_Categories/0/m_Items/1 "Iron Ingot",
// /m_Categories/1/m_Items/0 "Iron Hatchet".
Json Fixture() {
  // The order of the entries matters, since the cases address them by index: the four definitions
  // take 0 to 3, so one added later sits at /m_ItemProperties/4. "Burn Time" and the ingot leave
  // out optional fields on purpose, to show that a valid file may do so.
  return Json::parse(R"({ "type": "ItemDatabase",
    "m_ItemProperties": [ { "m_Name": "Durability", "m_Type": "Float" }, { "m_Name": "Burn Time", "m_Type": "Float" },
                          { "m_Name": "Burn Result", "m_Type": "String" }, { "m_Name": "Can Consume", "m_Type": "None" } ],
    "m_Categories": [
      { "m_Name": "Materials", "m_Items": [
        { "m_Name": "Iron Ore", "m_StackSize": 10, "m_Icon": "icons/ore.png",
          "m_PropertyValues": [ { "m_Name": "Burn Time", "m_Float": { "m_Current": 5, "m_Default": 5 } },
                                { "m_Name": "Burn Result", "m_Type": "String", "m_String": "Iron Ingot" } ],
          "m_Descriptions": ["熔炼 {0} 秒成 {1}"], "m_DescriptionsEnglish": ["Smelts in {0} s into {1}"] },
        { "m_Name": "Iron Ingot", "m_StackSize": 10 } ] },
      { "m_Name": "Tools", "m_Items": [
        { "m_Name": "Iron Hatchet", "m_IsCraftable": true,
          "m_PropertyValues": [ { "m_Name": "Durability", "m_Type": "Float",
                                  "m_Float": { "m_Current": 100, "m_Default": 100 } } ],
          "m_Recipe": { "m_Duration": 4, "m_RequiredItems": [ { "m_Name": "Iron Ingot", "m_Amount": 2 } ] } } ] } ] })");
}

// These accessors return references into the given tree, so an assignment through them changes the
// root itself. Assigning to a key that is not there yet adds it.
Json& Ore(Json& root) { return root["m_Categories"][0]["m_Items"][0]; }
Json& Ingot(Json& root) { return root["m_Categories"][0]["m_Items"][1]; }
Json& Hatchet(Json& root) { return root["m_Categories"][1]["m_Items"][0]; }

// The database is null when the file was refused. It is a plain pointer into the world that loaded
// it and must not be used after that world is gone.
struct Loaded {
  ItemDatabase* database = nullptr;
  std::vector<hearth::ContentError> errors;
};

// The world must have been made with this content's root, or it would look for the file somewhere
// else. The path is the same for each call, so an earlier file is overwritten.
Loaded Load(hearth::World& world, const hearth_test::TempContent& content, const Json& root) {
  content.Write("assets/ItemDatabase.json", root.dump());
  Loaded loaded;
  loaded.database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase", loaded.errors));
  return loaded;
}

class ItemDatabaseLoaderTest : public ::testing::Test {
 protected:
  // The ore names this icon, and an icon without a file is an error of its own. The loader accepts
  // these three letters, so it does not ask for a real picture.
  ItemDatabaseLoaderTest() { m_Content.Write("icons/ore.png", "png"); }
  // Whether it loaded is all a caller may ask: the database dies with the world.
  Loaded Load(const Json& root) {
    // A world per load: the engine remembers an asset file it has read once.
    hearth::World world{hearth::WorldOptions{.contentRoot = m_Content.Root()}};
    // The qualified name is needed: inside the class, a plain Load finds only the member function,
    // which takes a single argument.
    return Emberwild::Load(world, m_Content, root);
  }
  hearth_test::TempContent m_Content;
};

// Used as the failure text of the assertions, so that a wrong number of errors also shows which
// ones came.
std::string Lines(const std::vector<hearth::ContentError>& errors) {
  std::string text;
  for (const hearth::ContentError& error : errors) text += "\n  " + error.ToString();
  return text;
}

TEST_F(ItemDatabaseLoaderTest, AValidFileLoadsWithIdsAndCategoriesFromThePosition) {
  // Declared here rather than inside the fixture's Load, because the database is read after
  // loading and must still be alive.
  hearth::World world{hearth::WorldOptions{.contentRoot = m_Content.Root()}};
  Json root = Fixture();
  // An id may be written in the file if it agrees with the position. The ingot is the second item,
  // and counting starts at 0.
  Ingot(root)["m_Id"] = 1;
  // The same holds for the category, which must repeat the name of the one that contains the item.
  Hatchet(root)["m_Category"] = "Tools";

  Loaded loaded = Emberwild::Load(world, m_Content, root);

  ASSERT_NE(loaded.database, nullptr) << Lines(loaded.errors);
  const ItemDatabase& database = *loaded.database;
  EXPECT_EQ(database.GetAllItemNames(), (std::vector<std::string>{"Iron Ore", "Iron Ingot", "Iron Hatchet"}));
  const ItemData* hatchet = nullptr;
  // Ids run on through the categories: the ore is 0, the ingot 1, and the hatchet, first in the
  // second category, is 2.
  ASSERT_TRUE(database.FindItemById(2, hatchet));
  EXPECT_EQ(hatchet->Name(), "Iron Hatchet");
  EXPECT_EQ(hatchet->Category(), "Tools");
  EXPECT_EQ(hatchet->Recipe().Duration(), 4);
  const ItemData* ore = nullptr;
  ASSERT_TRUE(database.FindItemByName("Iron Ore", ore));
  // The ore does not state a category, so this one comes from where it stands in the file.
  EXPECT_EQ(ore->Category(), "Materials");
  // Placeholders are filled from the property values by position: {0} is the burn time of 5 and
  // {1} is the burn result.
  EXPECT_EQ(SavableItem(*ore, 1).GetDescription(0, true), "Smelts in 5 s into Iron Ingot");
  // This value has no "m_Type" in the file; its kind follows from the "m_Float" it holds.
  EXPECT_EQ(ore->PropertyValues()[0].Type(), ItemProperty::Type::Float);
}

TEST_F(ItemDatabaseLoaderTest, AnAssetWithoutContentIsAnEmptyDatabase) {
  hearth::World world{hearth::WorldOptions{.contentRoot = m_Content.Root()}};
  // Leaving out both lists is valid as long as no item carries property values; the last bad case
  // below shows the other side.
  Loaded loaded = Emberwild::Load(world, m_Content, Json::parse(R"({ "type": "ItemDatabase" })"));
  ASSERT_NE(loaded.database, nullptr);
  EXPECT_EQ(loaded.database->GetItemCount(), 0);
}

// One way to break the valid file: the edit, the place where the error must point, and a part of
// the text it must contain.
struct BadCase {
  const char* label;
  std::function<void(Json&)> spoil;
  const char* pointer;
  const char* message;
};

// A pointer lists keys and indexes from the root, so /m_Categories/1/m_Items/0/m_Name is the
// hatchet's name. For a name used twice, the error points at the later use and its message names
// the earlier one.
TEST_F(ItemDatabaseLoaderTest, EachProblemIsReportedOnceWithItsPointerAndNothingLoads) {
  // For cases where the value as a whole is at fault, so the error points at the value and not at
  // one of its fields.
  const char* kHatchetValue = "/m_Categories/1/m_Items/0/m_PropertyValues/0";
  const BadCase cases[] = {
      {"a name used twice", [](Json& r) { Hatchet(r)["m_Name"] = "Iron Ore"; }, "/m_Categories/1/m_Items/0/m_Name",
       "already used by /m_Categories/0/m_Items/0/m_Name"},
      {"a recipe item that does not exist",
       [](Json& r) { Hatchet(r)["m_Recipe"]["m_RequiredItems"][0]["m_Name"] = "Steel"; },
       "/m_Categories/1/m_Items/0/m_Recipe/m_RequiredItems/0/m_Name", "no item named 'Steel'"},
      {"an amount below one", [](Json& r) { Hatchet(r)["m_Recipe"]["m_RequiredItems"][0]["m_Amount"] = 0; },
       "/m_Categories/1/m_Items/0/m_Recipe/m_RequiredItems/0/m_Amount", "at least 1"},
      {"a craftable item that needs nothing",
       [](Json& r) { Hatchet(r)["m_Recipe"]["m_RequiredItems"] = Json::array(); },
       "/m_Categories/1/m_Items/0/m_Recipe/m_RequiredItems", "at least one required item"},
      {"a negative duration", [](Json& r) { Hatchet(r)["m_Recipe"]["m_Duration"] = -1; },
       "/m_Categories/1/m_Items/0/m_Recipe/m_Duration", "negative"},
      {"a value of another kind than its definition",
       [](Json& r) {
         // With no "m_Type" given, the kind is taken from the member: "m_Int" makes it an Int,
         // which clashes with the Float of the definition.
         Hatchet(r)["m_PropertyValues"][0] = Json::parse(R"({ "m_Name": "Durability",
           "m_Int": { "m_Current": 100, "m_Default": 100 } })");
       },
       kHatchetValue, "defined with the kind Float, this value is of the kind Int"},
      {"an unknown property name",
       [](Json& r) {
         // The ingot has no values in the fixture, so this new one gets index 0.
         Ingot(r)["m_PropertyValues"] = Json::parse(R"([ { "m_Name": "Sharpness", "m_Type": "None" } ])");
       },
       "/m_Categories/0/m_Items/1/m_PropertyValues/0/m_Name", "unknown property 'Sharpness'"},
      {"a member of another kind than the value's own",
       [](Json& r) {
         // "m_Type" still says Float here, so the "m_Int" is reported as a stray member and not as
         // a clash with the definition.
         Hatchet(r)["m_PropertyValues"][0].erase("m_Float");
         Hatchet(r)["m_PropertyValues"][0]["m_Int"] = Json::parse(R"({ "m_Current": 1, "m_Default": 1 })");
       },
       "/m_Categories/1/m_Items/0/m_PropertyValues/0/m_Int", "does not belong to a Float value"},
      {"two members", [](Json& r) { Hatchet(r)["m_PropertyValues"][0]["m_String"] = "x"; },
       "/m_Categories/1/m_Items/0/m_PropertyValues/0/m_String", "holds one member"},
      {"a missing member", [](Json& r) { Hatchet(r)["m_PropertyValues"][0].erase("m_Float"); }, kHatchetValue,
       "a Float value needs its \"m_Float\""},
      {"a missing field of a member", [](Json& r) { Hatchet(r)["m_PropertyValues"][0]["m_Float"].erase("m_Default"); },
       "/m_Categories/1/m_Items/0/m_PropertyValues/0/m_Float", "missing \"m_Default\""},
      {"a value without a name", [](Json& r) { Hatchet(r)["m_PropertyValues"][0].erase("m_Name"); }, kHatchetValue,
       "needs an \"m_Name\""},
      {"a property twice on one item",
       [](Json& r) { Hatchet(r)["m_PropertyValues"].push_back(Hatchet(r)["m_PropertyValues"][0]); },
       "/m_Categories/1/m_Items/0/m_PropertyValues/1/m_Name", "already has a property 'Durability'"},
      {"a durability without a default", [](Json& r) { Hatchet(r)["m_PropertyValues"][0]["m_Float"]["m_Default"] = 0; },
       "/m_Categories/1/m_Items/0/m_PropertyValues/0/m_Float/m_Default", "default above 0"},
      {"a range around its current value",
       [](Json& r) {
         // The property has to be defined first, or the value would be reported as an unknown
         // property before its range matters. The current value of 9 lies outside 0 to 6.
         r["m_ItemProperties"].push_back(Json::parse(R"({ "m_Name": "Magazine", "m_Type": "IntRange" })"));
         Hatchet(r)["m_PropertyValues"].push_back(Json::parse(R"({ "m_Name": "Magazine",
             "m_IntRange": { "m_Current": 9, "m_Min": 0, "m_Max": 6 } })"));
       },
       "/m_Categories/1/m_Items/0/m_PropertyValues/1/m_IntRange/m_Current", "outside"},
      {"a smelting result that does not exist",
       [](Json& r) { Ore(r)["m_PropertyValues"][1]["m_String"] = "Gold Ingot"; },
       "/m_Categories/0/m_Items/0/m_PropertyValues/1/m_String", "no item named 'Gold Ingot'"},
      {"a burn time without a result",
       [](Json& r) {
         Ore(r)["m_PropertyValues"].erase(1);
         // With the result gone only one value is left, and {1} could no longer be filled. Both
         // texts are cut down to {0} so that this does not become a second error.
         Ore(r)["m_Descriptions"] = {"{0}"};
         Ore(r)["m_DescriptionsEnglish"] = {"{0}"};
       },
       "/m_Categories/0/m_Items/0/m_PropertyValues", "'Burn Time' needs a 'Burn Result'"},
      {"a placeholder beyond the values", [](Json& r) { Ore(r)["m_DescriptionsEnglish"][0] = "{2}"; },
       "/m_Categories/0/m_Items/0/m_DescriptionsEnglish/0", "cannot fill the placeholders"},
      {"fewer English descriptions", [](Json& r) { Ore(r)["m_Descriptions"].push_back("第二"); },
       "/m_Categories/0/m_Items/0/m_DescriptionsEnglish", "expected 2 description(s)"},
      {"a wrong id", [](Json& r) { Ingot(r)["m_Id"] = 5; }, "/m_Categories/0/m_Items/1/m_Id", "expected 1"},
      {"a wrong category", [](Json& r) { Ingot(r)["m_Category"] = "Tools"; }, "/m_Categories/0/m_Items/1/m_Category",
       "expected 'Materials'"},
      {"an empty stack", [](Json& r) { Ingot(r)["m_StackSize"] = 0; }, "/m_Categories/0/m_Items/1/m_StackSize",
       "at least 1"},
      {"a stack size that is not a number", [](Json& r) { Ingot(r)["m_StackSize"] = "ten"; },
       "/m_Categories/0/m_Items/1/m_StackSize", "expected a whole number"},
      {"an unknown field", [](Json& r) { Ingot(r)["m_Stacksize"] = 3; }, "/m_Categories/0/m_Items/1/m_Stacksize",
       "unknown field 'm_Stacksize'"},
      {"a missing icon", [](Json& r) { Ingot(r)["m_Icon"] = "icons/none.png"; }, "/m_Categories/0/m_Items/1/m_Icon",
       "no icon file 'icons/none.png'"},
      {"an icon outside the content", [](Json& r) { Ingot(r)["m_Icon"] = "../secret.png"; },
       "/m_Categories/0/m_Items/1/m_Icon", "not a path inside"},
      {"a world object that does not exist", [](Json& r) { Ingot(r)["m_WorldObject"] = "Items/Nothing"; },
       "/m_Categories/0/m_Items/1/m_WorldObject", "used at"},
      {"a category name used twice", [](Json& r) { r["m_Categories"][1]["m_Name"] = "Materials"; },
       "/m_Categories/1/m_Name", "already used by /m_Categories/0/m_Name"},
      {"an item without a name", [](Json& r) { Hatchet(r).erase("m_Name"); }, "/m_Categories/1/m_Items/0/m_Name",
       "needs a name"},
      {"a property defined twice",
       [](Json& r) { r["m_ItemProperties"].push_back(Json::parse(R"({ "m_Name": "Durability", "m_Type": "Int" })")); },
       "/m_ItemProperties/4/m_Name", "already defined at /m_ItemProperties/0"},
      {"an unknown kind name", [](Json& r) { r["m_ItemProperties"][3]["m_Type"] = "Decimal"; },
       "/m_ItemProperties/3/m_Type", "unknown value 'Decimal'"},
      {"a kind number outside the kinds", [](Json& r) { r["m_ItemProperties"][3]["m_Type"] = 42; },
       "/m_ItemProperties/3/m_Type", "not a property kind"},
      {"values without definitions", [](Json& r) { r.erase("m_ItemProperties"); }, "/m_ItemProperties",
       ItemDatabaseLoader::MissingDefinitionsMessage()},
  };
  for (const BadCase& c : cases) {
    // A fresh copy for each case, so that the edits do not pile up.
    Json root = Fixture();
    c.spoil(root);
    Loaded loaded = Load(root);
    EXPECT_EQ(loaded.database, nullptr) << c.label;
    // Exactly one error is expected, so a mistake must not set off follow-up reports. The check is
    // fatal because the first error is read next.
    ASSERT_EQ(loaded.errors.size(), 1u) << c.label << ":" << Lines(loaded.errors);
    const hearth::ContentError& error = loaded.errors[0];
    // The place may be given in the error's pointer field or inside its message; either one
    // counts.
    const bool atPointer = error.pointer == c.pointer || error.message.find(c.pointer) != std::string::npos;
    EXPECT_TRUE(atPointer) << c.label << ": " << error.ToString();
    // Only a part of the message is compared, so the words around it can change without breaking
    // the case.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.label << ": " << error.ToString();
  }
}

TEST_F(ItemDatabaseLoaderTest, EveryProblemOfAFileIsReported) {
  Json root = Fixture();
  // Three mistakes in three different items that do not depend on each other. The loader must go
  // on after the first and still return no database.
  Hatchet(root)["m_Recipe"]["m_RequiredItems"][0]["m_Name"] = "Steel";
  Ingot(root)["m_StackSize"] = 0;
  Ore(root)["m_PropertyValues"][1]["m_String"] = "Gold Ingot";
  Loaded loaded = Load(root);

  EXPECT_EQ(loaded.database, nullptr);
  std::vector<std::string> pointers;
  for (const hearth::ContentError& error : loaded.errors) pointers.push_back(error.pointer);
  // Sorted so that the test does not depend on the order in which the loader finds the problems.
  std::sort(pointers.begin(), pointers.end());
  EXPECT_EQ(pointers, (std::vector<std::string>{"/m_Categories/0/m_Items/0/m_PropertyValues/1/m_String",
                                                "/m_Categories/0/m_Items/1/m_StackSize",
                                                "/m_Categories/1/m_Items/0/m_Recipe/m_RequiredItems/0/m_Name"}));
}

}  // namespace
}  // namespace Emberwild
