// The item icons: every item of the database has one that shows a picture on a clear
// background, and the program draws them from the items' models.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "program_support.h"

namespace {

using emberwild_test::Capture;

struct Item {
  std::string name, icon;
};

std::vector<Item> DatabaseItems() {
  std::ifstream file(std::filesystem::path(EMBERWILD_SOURCE_DIR) / "content/assets/ItemDatabase.json");
  const nlohmann::json database = nlohmann::json::parse(file);
  std::vector<Item> items;
  for (const auto& category : database["m_Categories"])
    for (const auto& item : category["m_Items"]) items.push_back({item["m_Name"], item.value("m_Icon", "")});
  return items;
}

// What an icon's pixels say about it.
struct IconLook {
  bool loaded = false;
  int width = 0, height = 0;
  double covered = 0;        // share of pixels mostly opaque
  bool clearCorners = false;  // the four corners are see-through
  std::size_t colours = 0;   // distinct colours among the opaque pixels
};

IconLook Look(const std::filesystem::path& path) {
  IconLook look;
  int channels = 0;
  unsigned char* pixels = stbi_load(path.string().c_str(), &look.width, &look.height, &channels, 4);
  if (pixels == nullptr) return look;
  look.loaded = true;
  std::set<int> colours;
  int opaque = 0;
  const int count = look.width * look.height;
  for (int i = 0; i < count; ++i) {
    const unsigned char* p = pixels + static_cast<std::size_t>(i) * 4;
    if (p[3] < 200) continue;
    ++opaque;
    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
  }
  const auto alphaAt = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * look.width + x) * 4 + 3]; };
  look.clearCorners = alphaAt(0, 0) < 20 && alphaAt(look.width - 1, 0) < 20 && alphaAt(0, look.height - 1) < 20 &&
                      alphaAt(look.width - 1, look.height - 1) < 20;
  look.covered = static_cast<double>(opaque) / count;
  look.colours = colours.size();
  stbi_image_free(pixels);
  return look;
}

// A picture, not a blank square nor a sliver: something fills a fair part of it, shaded in many
// tones, with the background left clear for the slot to show through.
void ExpectAPicture(const IconLook& look, const std::string& what) {
  ASSERT_TRUE(look.loaded) << what;
  EXPECT_EQ(look.width, look.height) << what;
  EXPECT_GE(look.width, 64) << what;
  // A spear across the diagonal covers about 4%; a blank square none.
  EXPECT_GT(look.covered, 0.025) << what << " is nearly empty";
  EXPECT_LT(look.covered, 0.95) << what << " fills its whole square";
  EXPECT_TRUE(look.clearCorners) << what << " has no clear background";
  EXPECT_GT(look.colours, 12u) << what << " is flat, not lit";
}

TEST(ItemIcons, EveryItemInTheDatabaseHasAnIconThatShowsAPicture) {
  const std::vector<Item> items = DatabaseItems();
  ASSERT_FALSE(items.empty());
  std::set<std::string> files;
  for (const Item& item : items) {
    ASSERT_FALSE(item.icon.empty()) << item.name << " names no icon";
    EXPECT_TRUE(files.insert(item.icon).second) << item.name << " shares its icon " << item.icon;
    ExpectAPicture(Look(std::filesystem::path(EMBERWILD_SOURCE_DIR) / "content" / item.icon), item.name);
  }
}

TEST(ItemIcons, TheProgramDrawsEveryItemFromItsModel) {
  emberwild_test::TempDir dir{"emberwild-icons"};
  int status = 0;
  const std::string out =
      Capture(std::string(EMBERWILD_BINARY) + " --render-icons '" + dir.Path().string() + "' --icon-size 64", status);
  if (status != 0 && (out.find("window") != std::string::npos || out.find("OpenGL") != std::string::npos))
    GTEST_SKIP() << "no OpenGL context can be made here: " << out;
  ASSERT_EQ(status, 0) << out;
  const nlohmann::json report = nlohmann::json::parse(out.substr(out.rfind("{\"icons\"")));
  EXPECT_EQ(report["withoutModel"], nlohmann::json::array()) << "every item has a model to draw";
  const std::vector<Item> items = DatabaseItems();
  EXPECT_EQ(report["rendered"].size(), items.size());
  // A held tool, a world object built of nested templates, and a loose material.
  for (const char* name : {"stone_hatchet.png", "furnace.png", "wood.png", "iron_ingot.png"}) {
    const IconLook look = Look(dir.Path() / name);
    ExpectAPicture(look, name);
    EXPECT_EQ(look.width, 64) << name;
  }
}

TEST(ItemIcons, BadRequestsFailWithAMessageAndWriteNothing) {
  emberwild_test::TempDir dir{"emberwild-icons"};
  const struct {
    std::string arguments;
    const char* says;
  } cases[] = {
      {"--render-icons '" + (dir.Path() / "no/such").string() + "'", "no folder"},
      {"--render-icons '" + dir.Path().string() + "' --icon-size 8", "icon-size"},
      {"--render-icons '" + dir.Path().string() + "' --icon-size 4096", "icon-size"},
      {"--render-icons '" + dir.Path().string() + "' --headless --script -", "without --headless"},
  };
  for (const auto& c : cases) {
    int status = 0;
    const std::string out = Capture(std::string(EMBERWILD_BINARY) + " " + c.arguments + " </dev/null", status);
    EXPECT_NE(status, 0) << c.arguments;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.arguments << ": " << out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
