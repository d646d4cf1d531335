#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "hearth/world.h"

namespace {

std::string TestContent() { return (std::filesystem::path(EMBERWILD_SOURCE_DIR) / "tests" / "app" / "content").string(); }

// A script's `step` and `frames` share one budget: the command that would pass it runs no
// frame at all, and the script stops there with an error naming the budget.
TEST(DriverFrameBudget, TheCommandThatWouldPassItRunsNothingAndStopsTheScript) {
  struct Case {
    const char* script;
    long long budget;
    int exit;
    int framesRun;
    int errorLine;  // 0: no error
  } cases[] = {
      {"load field\nframes 10\nstate\n", 10, app::kDriverOk, 10, 0},
      {"load field\nframes 4\nframes 7\nstate\n", 10, app::kDriverError, 4, 3},
      {"load field\nstep 0.1\nstep 0.1\n", 10, app::kDriverError, 6, 3},
      {"load field\nfps 1000\nstep 86400\n", 1000, app::kDriverError, 0, 3},
      {"load field\nframes 3000\nframes 1\nstate\n", 0, app::kDriverOk, 3001, 0},  // 0: no budget
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    app::Driver driver(out, {.contentRoot = TestContent(), .frameBudget = c.budget});
    std::istringstream in(c.script);
    EXPECT_EQ(driver.Run(in), c.exit) << c.script;
    EXPECT_EQ(driver.World().GetClock().frameCount, c.framesRun) << c.script;
    std::istringstream printed(out.str());
    std::string last;
    for (std::string line; std::getline(printed, line);) last = line;
    const nlohmann::json lastLine = nlohmann::json::parse(last);
    if (c.errorLine == 0) {
      EXPECT_FALSE(lastLine.contains("error")) << last;
      continue;
    }
    EXPECT_EQ(lastLine["line"], c.errorLine) << last;
    EXPECT_NE(lastLine["error"].get<std::string>().find("budget of " + std::to_string(c.budget) + " frames"),
              std::string::npos)
        << last;
  }
}

}  // namespace
