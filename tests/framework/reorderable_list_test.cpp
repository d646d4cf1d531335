/*
 * Checks that the list wrapper behaves like the vector inside it and that it can be read from JSON
 * content. Writes through the indexer and through List() must reach the same storage. Reading goes
 * through FieldCodec, which reports trouble in the ReadContext rather than by a return value.
 */
#include "framework/reorderable_list.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hearth/content_node.h"

namespace Emberwild {
namespace {

TEST(ReorderableGenericList, ForwardsEverythingToTheUnderlyingList) {
  ReorderableStringList names;
  EXPECT_EQ(names.Count(), 0);

  names.List() = {"Head", "Torso", "Feet"};
  names[1] = "Legs";

  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names[1], "Legs");
  EXPECT_EQ(names.List()[1], "Legs");
  std::vector<std::string> seen(names.begin(), names.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Head", "Legs", "Feet"}));
}

// std::vector<bool> packs its elements and hands out a proxy instead of a bool&, so the wrapper's
// indexer has to pass that proxy on for the assignment to reach the list.
TEST(ReorderableGenericList, FlagsCanBeSetThroughTheIndexer) {
  ReorderableBoolList flags;
  flags.List() = {false, false};
  flags[1] = true;
  EXPECT_EQ(flags.List(), (std::vector<bool>{false, true}));
}

TEST(ReorderableGenericList, ContentFileGivesAnArrayOrAnObjectWithTheList) {
  struct Case {
    const char* json;
    std::vector<int> expected;
    bool fails;
  };
  const Case cases[] = {
      {"[3, 1, 2]", {3, 1, 2}, false}, {R"({"m_List": [4, 5]})", {4, 5}, false}, {"[]", {}, false}, {"7", {}, true},
      {R"({"list": [1]})", {}, true},
  };
  for (const Case& c : cases) {
    // Kept in a local because the content node is given its address.
    const nlohmann::json json = nlohmann::json::parse(c.json);
    hearth::ReadContext context("test.json");
    ReorderableIntList list;

    hearth::FieldCodec<ReorderableIntList>::Read(hearth::ContentNode(&json, ""), list, context);

    EXPECT_EQ(context.Failed(), c.fails) << c.json;
    // After a failed read the content of the list is left open, so it is compared only on success.
    if (!c.fails) {
      EXPECT_EQ(list.List(), c.expected) << c.json;
    }
  }
}

}  // namespace
}  // namespace Emberwild
