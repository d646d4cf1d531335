// The driver's `call`: a handler that loads a scene runs to its end before its scene goes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/world.h"

namespace emberwild_test {

// Asks for another scene, then still reads and writes itself, as a menu button's handler may.
class SceneLeaver : public hearth::Behaviour {
  HEARTH_TYPE(SceneLeaver, hearth::Behaviour)
 public:
  std::string target = "select";
  std::string note;
  static std::string s_Seen;
  void Leave() {
    const bool asked = GetWorld().RequestSceneLoad(target);
    note = asked ? "left for " + target : "stayed";
    s_Seen = note + " from " + GetGameObject().Name();
  }
};
std::string SceneLeaver::s_Seen;

HEARTH_REGISTER(SceneLeaver) { fields.Handler("Leave", &SceneLeaver::Leave); }

}  // namespace emberwild_test

namespace {

using emberwild_test::SceneLeaver;

class Script {
 public:
  bool Run(const std::string& line) { return m_Driver.RunLine(line, ++m_Line); }
  nlohmann::json State() {
    m_Out.str("");
    EXPECT_TRUE(Run("state"));
    return nlohmann::json::parse(m_Out.str());
  }
  hearth::World& World() { return m_Driver.World(); }
  std::string Out() const { return m_Out.str(); }

 private:
  std::ostringstream m_Out;
  app::Driver m_Driver{m_Out, app::DriverOptions{}};
  int m_Line = 0;
};

TEST(CallCommand, AHandlerThatLoadsASceneEndsBeforeItsSceneIsFreed) {
  struct Case {
    const char* from;
    const char* target;
    const char* seen;
    const char* sceneAfter;
  } cases[] = {
      {"forest2", "select", "left for select from Leaver", "select"},
      {"select", "forest2", "left for forest2 from Leaver", "forest2"},
      {"select", "no such level", "stayed from Leaver", "select"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.target);
    Script script;
    ASSERT_TRUE(script.Run(std::string("load ") + c.from)) << script.Out();
    ASSERT_TRUE(script.Run("frames 1")) << script.Out();
    hearth::GameObject& leaver = script.World().CreateGameObject("Leaver");
    leaver.AddComponent<SceneLeaver>()->target = c.target;
    SceneLeaver::s_Seen.clear();
    ASSERT_TRUE(script.Run("call /Leaver SceneLeaver Leave")) << script.Out();
    EXPECT_EQ(SceneLeaver::s_Seen, c.seen);
    // The load has run by the time the command is over, not a frame later.
    EXPECT_EQ(script.State()["scene"]["name"], c.sceneAfter);
    EXPECT_EQ(script.World().Find("/Leaver") != nullptr, std::string(c.sceneAfter) == c.from);
    ASSERT_TRUE(script.Run("frames 2")) << script.Out();
  }
}

// The pause panel's map button, called as a script would, leaves a level for the map whole.
TEST(CallCommand, ThePausePanelsMapHandlerLeavesForTheMap) {
  Script script;
  ASSERT_TRUE(script.Run("load forest2")) << script.Out();
  ASSERT_TRUE(script.Run("step 1")) << script.Out();
  ASSERT_TRUE(script.Run("click \"/Canvas/Pause/Button\"")) << script.Out();
  ASSERT_TRUE(script.Run("call \"/Canvas/Pause\" PausePanel ToMap")) << script.Out();
  const nlohmann::json state = script.State();
  EXPECT_EQ(state["scene"]["name"], "select");
  EXPECT_EQ(state["pause"]["timeScale"], 1) << "the map runs with the clock going";
  ASSERT_TRUE(script.Run("frames 2")) << script.Out();
}

}  // namespace
