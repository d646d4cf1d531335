/*
 * Drives the task list from outside, through scripts run on a temporary copy of the game's
 * content. The fixture adds two scenes to that copy, one with a wired task list and one with no
 * objects, and lists both in the build file so that a script can load them by name. The scripts
 * carry their own expectations, so a test mostly compares the exit code and shows the printed
 * lines when it differs. The refusals are tested without a script, by calling the command on a
 * world with no scene loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/driver.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "program_support.h"
#include "support/game_content.h"

namespace {

using Json = nlohmann::json;

// A level of the game's own templates with the task list wired as a level wires it.
class TaskLevel {
 public:
  TaskLevel() {
    emberwild_test::CopyGameContent(content.Root());
    Json markers = Json::array();
    // Five references, from "Task 0/Marker" to "Task 4/Marker", in the order of the task numbers.
    for (int i = 0; i < 5; ++i) markers.push_back({{"ref", "/Canvas/Task List/Task " + std::to_string(i) + "/Marker"}});
    // References go by path, so "Canvas", "Jewels" and "Task List" must keep the names used in
    // "/Canvas/Jewels" and "/Canvas/Task List/Task 4/Count".
    Json objects = Json::array(
        {{{"name", "InventoryController"},
          {"components", Json::array({{{"type", "InventoryController"},
                                       {"SceneName", "Forest"},
                                       {"m_ItemDatabase", "ItemDatabase"}}})}},
         {{"name", "Canvas"},
          {"template", "GUI/Canvas"},
          {"children",
           Json::array({{{"name", "Jewels"}, {"components", Json::array({{{"type", "Text"}}})}},
                        {{"name", "Task List"}, {"template", "GUI/TaskList"}}})}},
         {{"name", "MainUi"},
          {"components",
           Json::array({{{"type", "MainUi"}, {"Jewels", {{"ref", "/Canvas/Jewels"}, {"component", "Text"}}}}})}},
         {{"name", "GameTasks"},
          {"template", "Framework/GameTasks"},
          {"overrides",
           {{"Gametask",
             {{"Tasks", markers},
              {"genboxCount", {{"ref", "/Canvas/Task List/Task 4/Count"}, {"component", "Text"}}}}}}}}});
    // A braced pair of plain strings becomes a JSON array; only a list of key and value pairs
    // becomes an object.
    content.Write("build.json", Json{{"scenes", {"tasks", "empty"}}}.dump());
    content.Write("scenes/tasks.json", Json{{"name", "tasks"}, {"objects", objects}}.dump());
    content.Write("scenes/empty.json", Json{{"name", "empty"}, {"objects", Json::array()}}.dump());
  }

  /// Runs the script; the exit code, with every printed line in `out`.
  int Run(const std::string& script, std::string& out) const {
    return emberwild_test::RunScript(content.Root(), script, out);
  }

  hearth_test::TempContent content;
};

// Nothing is stored before the first completion, hence the null; afterwards the store is indexed
// like the flags. The jewels are read after all three commands, so a reward paid once too often
// would move the total from 5.
TEST(CompleteTaskCommand, RunsTheProcedureOnceAndTheStateShowsIt) {
  TaskLevel level;
  std::string out;
  const int code = level.Run(R"(load tasks
frames 1
state tasks
expect tasks.present == true
expect tasks.sceneName == "Forest"
expect tasks.key == "ForestGameTasks"
expect tasks.stored == null
expect tasks.flags[1] == false
complete-task weapon
complete-task 1
complete-task 3
state tasks
expect tasks.flags[1] == true
expect tasks.flags[3] == true
expect tasks.flags[0] == false
expect tasks.stored[1] == true
expect tasks.stored[3] == true
expect tasks.stored[4] == false
expect tasks.count == "0"
state jewels
expect jewels.count == 5
expect jewels.stored == 5
)",
                             out);
  EXPECT_EQ(code, app::kDriverOk) << out;
}

TEST(CompleteTaskCommand, RefusesBadWordsAndAScenesWithoutATaskList) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // The numbers 5 and -1 lie just outside the valid 0 to 4, and "Weapon" fails where "weapon"
  // works, so case matters. The world is equally empty for every row, so the "unknown task" rows
  // also show that the word is checked before the scene; only the valid "1" gets as far as the
  // missing list.
  const Case cases[] = {
      {{}, "usage: complete-task"},
      {{"1", "2"}, "usage: complete-task"},
      {{"5"}, "unknown task '5'"},
      {{"-1"}, "unknown task '-1'"},
      {{"Weapon"}, "unknown task 'Weapon'"},
      {{"1"}, "the scene has no Gametask"},
  };
  // Fatal when null, because the loop below calls through the pointer.
  const app::CommandRunner* run = app::FindCommand("complete-task");
  ASSERT_NE(run, nullptr);
  hearth::World world;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE((*run)(world, c.args, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

// The section is still written for such a scene, with present false, so a script can ask without
// failing.
TEST(TasksState, SaysAbsentWithoutATaskList) {
  TaskLevel level;
  std::string out;
  EXPECT_EQ(level.Run("load empty\nstate tasks\nexpect tasks.present == false\n", out), app::kDriverOk) << out;
}

}  // namespace
