/*
 * Loads scenes from the test content folder into a World, at once, by build index or in the
 * background, then finds objects by path to check what the load made, kept or refused. GoogleTest
 * builds the fixture anew for each test, so every test starts with its own world and log capture.
 * The tests that count logged errors for broken scene files first load a good scene and then clear
 * the log, so the count belongs to the bad load alone and the good scene can be seen to stay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "hearth/log.h"
#include "hearth/recorder.h"
#include "hearth/world.h"

using hearth::GameObject;
using hearth::World;
using hearth_test::Recorder;

namespace {

class SceneTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the world is complete before the
  // capture exists and the capture is gone before the world ends.
  World world{hearth::WorldOptions{.contentRoot = hearth_test::TestContent()}};
  hearth::LogCapture log;
};

TEST_F(SceneTest, LoadsObjectsFieldsReferencesAndTemplateOverrides) {
  ASSERT_TRUE(world.LoadSceneNow("camp"));
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "camp");
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->BuildIndex(), 1);

  GameObject* player = world.Find("/Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Tag(), "Player");
  EXPECT_EQ(player->Layer(), 8);
  EXPECT_NEAR(player->GetTransform().EulerAngles().y, 90, 1e-3);
  auto* recorder = player->GetComponent<Recorder>();
  // The reference resolves to the Recorder component on Eyes, not to the object that holds it;
  // m_Friend below resolves to a GameObject instead.
  EXPECT_EQ(recorder->m_Target.Get(), world.Find("/Player/Eyes")->GetComponent<Recorder>());
  EXPECT_EQ(world.Find("/Player/Pack"), nullptr) << "inactive objects are not found by default";
  EXPECT_NE(world.FindIncludingInactive("/Player/Pack"), nullptr);

  GameObject* fire = world.Find("/Fire");
  ASSERT_NE(fire, nullptr) << "a template instance takes the scene's name";
  EXPECT_EQ(fire->GetComponent<Recorder>()->m_Label, "campfire");
  EXPECT_EQ(fire->GetTransform().Position(), (hearth::Vector3{4, 0, 6}));
  // Only the component is disabled. Its object is still active, so the default search finds it and
  // GetComponent still returns the component.
  auto* sign = world.Find("/Sign")->GetComponent<Recorder>();
  EXPECT_FALSE(sign->IsEnabled());
  EXPECT_EQ(sign->m_Friend.Get(), world.Find("/Fire/Flames"));
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 0u);
}

TEST_F(SceneTest, IdentifiersAreTheSameOnEveryLoad) {
  ASSERT_TRUE(world.LoadSceneNow("camp"));
  std::vector<int> first;
  for (const char* path : {"/Player", "/Player/Eyes", "/Fire", "/Fire/Flames", "/Sign"})
    first.push_back(world.FindIncludingInactive(path)->GetInstanceID());
  ASSERT_TRUE(world.LoadSceneNow("boot"));
  hearth::GameObject::Create("Spawned");  // runtime objects do not shift scene identifiers
  ASSERT_TRUE(world.LoadSceneNow("camp"));
  std::vector<int> second;
  // The paths must stand in the same order as in the first loop, because the two vectors are
  // compared element by element.
  for (const char* path : {"/Player", "/Player/Eyes", "/Fire", "/Fire/Flames", "/Sign"})
    second.push_back(world.FindIncludingInactive(path)->GetInstanceID());
  EXPECT_EQ(first, second);
  // A set drops duplicates, so equal sizes mean the five identifiers all differ. Without this
  // check a load that gave every object the same number would pass.
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), first.size());
}

TEST_F(SceneTest, LoadingReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
  ASSERT_TRUE(world.LoadSceneNow("camp"));
  GameObject& keeper = GameObject::Create("Keeper");
  hearth::DontDestroyOnLoad(keeper);
  // The reference is taken while the player lives and must turn false once the load has destroyed
  // it; a plain pointer could not show that.
  hearth::Ref<GameObject> player(world.Find("/Player"));
  ASSERT_TRUE(hearth::SceneManager::LoadScene(0));
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "boot");
  EXPECT_FALSE(player);
  // Comparing addresses proves that the same object survived, not that another one with its name
  // was made.
  EXPECT_EQ(world.Find("Keeper"), &keeper);
  EXPECT_NE(world.Find("Marker"), nullptr);
}


TEST_F(SceneTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
  ASSERT_TRUE(world.LoadSceneNow("boot"));
  auto operation = hearth::SceneManager::LoadSceneAsync("big");
  ASSERT_NE(operation, nullptr);
  // While this is false the load stops at 0.9 and the old scene stays active, however many frames
  // are stepped.
  operation->allowSceneActivation = false;
  std::vector<float> progress;
  for (int frame = 0; frame < 10; ++frame) {
    world.Step(1.0 / 60);
    progress.push_back(operation->progress);
  }
  EXPECT_LT(progress.front(), 0.9f) << "a thousand objects take more than one frame";
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  // Equal neighbours count as sorted, so the repeated 0.9 of the held load passes; only a step
  // backwards fails.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FALSE(operation->isDone);
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "boot");

  operation->allowSceneActivation = true;
  world.Step(1.0 / 60);
  EXPECT_TRUE(operation->isDone);
  EXPECT_FLOAT_EQ(operation->progress, 1.0f);
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "big");
  EXPECT_EQ(hearth::FindObjectsOfType<Recorder>().size(), 1000u);
}

// The file is read and parsed beside the frames; whatever it holds, the answer comes on the
// same frame on every machine, and a file that cannot be used leaves the old scene in place.
TEST_F(SceneTest, ABackgroundLoadOfABrokenFileFailsAndKeepsTheScene) {
  // The first file fails as text, the second parses but names a component type that does not
  // exist, so both stages of a load are covered.
  for (const char* scene : {"broken", "unknown_type"}) {
    ASSERT_TRUE(world.LoadSceneNow("camp"));
    log.Clear();
    auto operation = hearth::SceneManager::LoadSceneAsync(scene);
    ASSERT_NE(operation, nullptr) << scene;
    int frames = 0;
    // The limit of ten frames makes a load that never finishes fail the check below instead of
    // hanging the test.
    while (!operation->isDone && frames < 10) {
      world.Step(1.0 / 60);
      ++frames;
    }
    EXPECT_EQ(frames, 2) << scene;
    EXPECT_TRUE(operation->failed) << scene;
    EXPECT_NE(operation->error.find(std::string("scenes/") + scene + ".json"), std::string::npos) << operation->error;
    EXPECT_EQ(log.Count(hearth::LogLevel::Error), 1u) << scene;
    EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "camp");
    EXPECT_NE(world.Find("/Player"), nullptr);
  }
}

TEST_F(SceneTest, AWorldEndedDuringABackgroundLoadWaitsForItsReader) {
  auto other = std::make_unique<World>(hearth::WorldOptions{.contentRoot = hearth_test::TestContent()});
  ASSERT_TRUE(other->LoadSceneNow("boot"));
  // No frame is stepped after this, so the load is still unfinished when its world is destroyed on
  // the next line.
  ASSERT_NE(hearth::SceneManager::LoadSceneAsync("big"), nullptr);
  other.reset();
  // There is no state left to compare; the test is that the destructor returns without a crash or
  // a hang.
  SUCCEED();
}

// The pointer must match exactly, while the message only has to contain the given text. The
// pointer is a line and column when the file does not parse, and a path into the JSON when it
// does.
struct BadContentCase {
  const char* scene;
  const char* pointer;
  const char* message;
};

class BadContentTest : public SceneTest, public ::testing::WithParamInterface<BadContentCase> {};

TEST_P(BadContentTest, GivesOneErrorWithFileAndPositionAndLoadsNothing) {
  const BadContentCase& bad = GetParam();
  ASSERT_TRUE(world.LoadSceneNow("boot"));
  // Counted before the bad load, so that objects left over from a half-built scene would show as a
  // difference.
  std::size_t objects = world.ObjectCount();
  log.Clear();
  EXPECT_FALSE(world.LoadSceneNow(bad.scene));
  // This has to be an ASSERT, since front() on an empty list is undefined.
  ASSERT_EQ(world.LastContentErrors().size(), 1u);
  const hearth::ContentError& error = world.LastContentErrors().front();
  EXPECT_NE(error.file.find(std::string("scenes/") + bad.scene + ".json"), std::string::npos) << error.file;
  EXPECT_EQ(error.pointer, bad.pointer);
  EXPECT_NE(error.message.find(bad.message), std::string::npos) << error.message;
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 1u);
  EXPECT_EQ(hearth::SceneManager::GetActiveScene()->Name(), "boot");
  EXPECT_EQ(world.ObjectCount(), objects);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BadContentTest,
    ::testing::Values(BadContentCase{"broken", "line 4, column 1", "syntax error"},
                      BadContentCase{"unknown_type", "/objects/0/components/0/type", "unknown component type 'NoSuchThing'"},
                      BadContentCase{"unknown_field", "/objects/0/components/0/m_Lable", "unknown field 'm_Lable' of Recorder"},
                      BadContentCase{"bad_ref", "/objects/0/components/0/m_Friend", "no object at '/Nobody'"},
                      BadContentCase{"wrong_kind", "/objects/0/components/0/m_Count", "expected a whole number"}));

TEST_F(SceneTest, AProblemInsideATemplateNamesTheTemplateAndWhereItIsUsed) {
  struct Case {
    const char* scene;
    const char* file;
    const char* pointer;
    const char* message;
  } cases[] = {
      {"bad_template", "../scenes/camp", "", "not a template path"},
      {"broken_template", "templates/Props/Broken.json", "line 2, column 1", "syntax error"},
      {"template_field", "templates/Props/Misnamed.json", "/components/0/m_Colour", "unknown field 'm_Colour'"},
  };
  // One error on the second and third round too shows that the list starts afresh with each load
  // and does not pile up.
  for (const Case& c : cases) {
    EXPECT_FALSE(world.LoadSceneNow(c.scene)) << c.scene;
    ASSERT_EQ(world.LastContentErrors().size(), 1u) << c.scene;
    const hearth::ContentError& error = world.LastContentErrors().front();
    EXPECT_NE(error.file.find(c.file), std::string::npos) << error.ToString();
    EXPECT_EQ(error.pointer, c.pointer) << error.ToString();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.ToString();
    // The file and pointer of the error lead into the template, so the place that uses it is told
    // in the message, ending in a closing parenthesis, as in "broken_template.json:
    // /objects/0/template)".
    std::string usedAt = std::string(c.scene) + ".json: /objects/0/template)";
    EXPECT_NE(error.message.find(usedAt), std::string::npos) << error.ToString();
  }
}

}  // namespace
