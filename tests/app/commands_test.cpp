/*
 * Checks the table that maps command names to the code that runs them. Small registries built in
 * the tests show what happens to a refused name, both in the registry and in a Driver that is
 * given it. The program's own registry, reached through Commands and FindCommand, is then held
 * against the table in docs/driver.md in both directions. The last test runs bad lines through a
 * Driver to check the form of the error.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "hearth/world.h"

namespace {

// Makes a command that prints its own answer, so a test can tell which of two commands with one
// name was kept. The answer is captured by value because the runner outlives this call.
app::CommandRunner Answering(std::string answer) {
  return app::CommandRunner(app::CommandRunner::WithContext(
      [answer](app::CommandContext& context, const app::CommandArgs&, std::string&) {
        context.Print({{"answer", answer}});
        return true;
      }));
}

TEST(CommandRegistry, ASecondCommandOfTheSameNameIsRefusedAndTheFirstKept) {
  app::CommandRegistry registry;
  EXPECT_TRUE(registry.Add("greet", Answering("first")));
  EXPECT_FALSE(registry.Add("greet", Answering("second")));
  EXPECT_FALSE(registry.Add("", Answering("nameless")));
  // Refused names are kept in the order they came, the empty one included, so that a driver can
  // report them later.
  EXPECT_EQ(registry.Refused(), (std::vector<std::string>{"greet", ""}));
  EXPECT_EQ(registry.Names(), std::vector<std::string>{"greet"});

  hearth::World world;
  app::CommandContext context(world);
  std::string error;
  ASSERT_TRUE((*registry.Find("greet"))(context, {}, error));
  ASSERT_EQ(context.Printed().size(), 1u);
  EXPECT_EQ(context.Printed()[0]["answer"], "first");
}

TEST(CommandRegistry, ADriverOnARegistryWithARefusedNameRunsNoScript) {
  app::CommandRegistry registry;
  registry.Add("greet", Answering("first"));
  registry.Add("greet", Answering("second"));
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{.commands = &registry});
  std::istringstream script("greet\n");
  EXPECT_EQ(driver.Run(script), app::kDriverError);
  const nlohmann::json printed = nlohmann::json::parse(out.str());
  EXPECT_EQ(printed["error"], "the driver command 'greet' is registered twice");
  EXPECT_EQ(printed["line"], 0);
}

TEST(CommandRegistry, TheProgramsRegistryHasNoRefusedName) { EXPECT_TRUE(app::Commands().Refused().empty()); }

// Each command name written in backquotes at the start of a cell of the commands table.
std::set<std::string> DocumentedCommands() {
  std::ifstream doc(std::filesystem::path(EMBERWILD_SOURCE_DIR) / "docs" / "driver.md");
  std::set<std::string> names;
  bool inTable = false;
  const auto isNameChar = [](char c, bool first) { return (c >= 'a' && c <= 'z') || (!first && c == '-'); };
  for (std::string line; std::getline(doc, line);) {
    // Only the section under this exact heading is read; the next heading of the same level ends
    // it.
    if (line.starts_with("## ")) inTable = line == "## Commands";
    if (!inTable || !line.starts_with("| `")) continue;
    // For a row such as "| `frames N` | text |" the first " | " is at 12, so 10 characters from
    // index 2 give "`frames N`". Without a second cell, the rest of the line is taken.
    const std::string cell = line.substr(2, line.find(" | ") - 2);
    // Scanned by hand: std::regex trips GCC 12's uninitialized-use warning in the sanitizer build.
    for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at + 1)) {
      // A name runs from the backquote to the first character that is no lower-case letter or
      // inner hyphen, so "`frames N`" gives "frames". The search also stops at closing backquotes,
      // where a space or the end of the cell gives an empty name that is skipped.
      std::size_t end = at + 1;
      while (end < cell.size() && isNameChar(cell[end], end == at + 1)) ++end;
      if (end > at + 1) names.insert(cell.substr(at + 1, end - at - 1));
    }
  }
  return names;
}

TEST(CommandRegistry, EveryCommandIsDocumentedAndEveryDocumentedCommandRuns) {
  const std::vector<std::string> registered = app::Commands().Names();
  const std::set<std::string> documented = DocumentedCommands();
  for (const std::string& name : registered) EXPECT_TRUE(documented.contains(name)) << name << " is not in docs/driver.md";
  for (const std::string& name : documented)
    EXPECT_NE(app::FindCommand(name), nullptr) << name << " is documented but not registered";
}

// The driver's own commands and the feature commands share one table and one error form.
TEST(CommandRegistry, TheDriverNamesTheCommandOfABadLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"seed x\n", "seed: "},
      {"quit now\n", "quit: "},
      {"hold-key ctrl down\n", "hold-key: "},
      {"raycast far\n", "raycast: "},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    app::Driver driver(out, app::DriverOptions{});
    std::istringstream script(c.script);
    EXPECT_EQ(driver.Run(script), app::kDriverError) << c.script;
    // Parsing the whole output as one JSON value also shows that the bad line printed its error
    // and nothing else.
    const nlohmann::json printed = nlohmann::json::parse(out.str());
    EXPECT_TRUE(printed["error"].get<std::string>().starts_with(c.error)) << printed.dump();
  }
}

}  // namespace
