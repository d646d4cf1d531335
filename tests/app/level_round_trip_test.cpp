#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The game's content with each level's start object in its scene, just before the task list,
// where the level scenes carry it; a scene that carries one already is left as it is.
void AddStartObject(const fs::path& scene, const std::string& level) {
  std::ifstream in(scene);
  nlohmann::json file = nlohmann::json::parse(in);
  nlohmann::json& objects = file["objects"];
  for (const nlohmann::json& object : objects)
    if (object.value("name", "") == "StartupItems") return;
  auto tasks = objects.begin();
  while (tasks != objects.end() && tasks->value("name", "") != "GameTasks") ++tasks;
  ASSERT_NE(tasks, objects.end()) << scene;
  nlohmann::json start = nlohmann::json::object();
  start["name"] = "StartupItems";
  start["template"] = "Levels/" + level + "Startup";
  objects.insert(tasks, start);
  std::ofstream(scene) << file.dump(2);
}

TEST(LevelRoundTrip, TheScriptRestoresEverythingTheFullSaveWrote) {
  emberwild_test::TempDir dir("emberwild-round-trip");
  const fs::path source = fs::path(EMBERWILD_SOURCE_DIR);
  const fs::path content = dir.Path() / "content";
  fs::copy(source / "content", content, fs::copy_options::recursive);
  AddStartObject(content / "scenes" / "forest2.json", "Forest");
  AddStartObject(content / "scenes" / "snow.json", "Snow");

  std::ifstream script(source / "tests" / "app" / "scripts" / "level_round_trip.ews");
  ASSERT_TRUE(script.good());
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{.contentRoot = content.string()});
  EXPECT_EQ(driver.Run(script), app::kDriverOk) << out.str();
}

}  // namespace
