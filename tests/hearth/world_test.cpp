/*
 * Tests the object world: callback order, destruction, lookups, poses, copies, templates and data
 * assets, plus the random generator. Recorder components write their label and the callback's name
 * to a shared Journal, and world.Step runs one frame, so most lifecycle tests set up objects,
 * step, and compare the whole journal. The journal is cleared before each fixture test and again
 * wherever setup lines would get in the way. Handles of type Ref show whether an object is still
 * alive without touching freed memory.
 */
#include <gtest/gtest.h>

#include "hearth/log.h"
#include "hearth/recorder.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

using hearth::GameObject;
using hearth::Ref;
using hearth::World;
using hearth_test::Journal;
using hearth_test::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Each test gets a new world over the shared test content. The world is built before SetUp runs,
// so clearing the journal there also drops anything written during construction.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  World world{hearth::WorldOptions{.contentRoot = hearth_test::TestContent()}};
};

// Destroys its target at once in its Start, as a spawner that clears what it replaces.
class StartDestroyer : public hearth::Behaviour {
  HEARTH_TYPE(StartDestroyer, hearth::Behaviour)
 public:
  Ref<GameObject> m_Target;

 protected:
  void Start() override {
    // The handle tests false once its target is gone, so a target destroyed earlier is left alone.
    if (m_Target) hearth::DestroyImmediate(m_Target.Get());
  }
};
HEARTH_REGISTER(StartDestroyer) {}

// On an active object AddComponent runs Awake and OnEnable before the label is set, and those
// lines start with a bare dot. On an inactive object the label is there in time, and the lines
// read a.Awake and so on.
Recorder& AddRecorder(GameObject& object, std::string label) {
  auto* recorder = object.AddComponent<Recorder>();
  recorder->m_Label = std::move(label);
  return *recorder;
}

// Awake and OnEnable run inside AddComponent, while Start waits for the first step and runs once,
// before the first Update. The second step therefore adds only Update and LateUpdate.
TEST_F(WorldTest, LifecycleRunsAwakeAndEnableAtCreationAndStartBeforeFirstUpdate) {
  GameObject& object = world.CreateGameObject("A");
  Journal().clear();
  auto* recorder = object.AddComponent<Recorder>();  // label is empty until after Awake
  recorder->m_Label = "a";
  world.Step(kFrame);
  world.Step(kFrame);
  std::vector<std::string> expected{".Awake", ".OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update",
                                    "a.LateUpdate"};
  EXPECT_EQ(Journal(), expected);
}

// The order is that in which the components were created, not their objects: b on Second comes
// before a on First. Every Update of a frame runs before its first LateUpdate.
TEST_F(WorldTest, UpdatesRunInCreationOrder) {
  GameObject& first = world.CreateGameObject("First");
  GameObject& second = world.CreateGameObject("Second");
  AddRecorder(second, "b");
  AddRecorder(first, "a");
  AddRecorder(second, "c");
  world.Step(kFrame);
  // The first step also ran the Start calls; dropping it leaves one plain frame to compare.
  Journal().clear();
  world.Step(kFrame);
  std::vector<std::string> expected{"b.Update", "a.Update", "c.Update", "b.LateUpdate", "a.LateUpdate", "c.LateUpdate"};
  EXPECT_EQ(Journal(), expected);
}

// An inactive parent makes the child inactive too, and even Awake is held back until the parent is
// switched on. By then the label is set, so the lines carry it from the start.
TEST_F(WorldTest, InactiveObjectWaitsForActivationBeforeAwake) {
  GameObject& parent = world.CreateGameObject("Parent");
  parent.SetActive(false);
  GameObject& child = world.CreateGameObject("Child");
  child.GetTransform().SetParent(&parent.GetTransform());
  Journal().clear();
  Recorder& recorder = AddRecorder(child, "c");
  world.Step(kFrame);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(child.ActiveInHierarchy());

  parent.SetActive(true);
  world.Step(kFrame);
  std::vector<std::string> expected{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"};
  EXPECT_EQ(Journal(), expected);
  // Two steps were made, but the one during inactivity did not count.
  EXPECT_EQ(recorder.updates, 1);
}

// Activating the object is enough for Awake, while OnEnable and Start also need the component
// enabled. The label and the disabling are set while the object is inactive, before any callback
// can run.
TEST_F(WorldTest, DisabledBehaviourAwakesButNeitherEnablesNorStarts) {
  GameObject& object = world.CreateGameObject("A");
  object.SetActive(false);
  Recorder& recorder = AddRecorder(object, "a");
  recorder.SetEnabled(false);
  object.SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(Journal(), std::vector<std::string>{"a.Awake"});

  recorder.SetEnabled(true);
  world.Step(kFrame);
  std::vector<std::string> expected{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"};
  EXPECT_EQ(Journal(), expected);
}

TEST_F(WorldTest, ABehaviourWaitingToStartCanBeDestroyedByAnotherStart) {
  // The first waits (switched off before its first frame); the second's Start destroys it in
  // the same pass, so nothing of it may be left for a later pass.
  GameObject& waiting = world.CreateGameObject("Waiting");
  Recorder& recorder = AddRecorder(waiting, "w");
  // Writes w.OnDisable at once. The later destruction must not write it again, so only w.OnDestroy
  // follows.
  recorder.SetEnabled(false);
  GameObject& spawner = world.CreateGameObject("Spawner");
  // This Start runs ahead of the one of Later, so the list of waiting behaviours changes while it
  // is being worked through, and l.Start must still run.
  spawner.AddComponent<StartDestroyer>()->m_Target = Ref<GameObject>(&waiting);
  GameObject& later = world.CreateGameObject("Later");
  AddRecorder(later, "l");
  world.Step(kFrame);
  // A second frame would bring up anything of the destroyed behaviour still waiting to start.
  world.Step(kFrame);
  std::vector<std::string> labelled;  // the labels are set after Awake and OnEnable
  for (const std::string& line : Journal())
    if (line.front() != '.') labelled.push_back(line);
  const std::vector<std::string> expected{"w.OnDisable", "w.OnDestroy", "l.Start",      "l.Update",
                                          "l.LateUpdate", "l.Update",   "l.LateUpdate"};
  EXPECT_EQ(labelled, expected);
}

// Switching the parent off and on reaches the child as OnDisable and OnEnable. Start belongs to
// the first activation only, so Update follows OnEnable directly.
TEST_F(WorldTest, DeactivationDisablesChildrenAndReactivationDoesNotStartAgain) {
  GameObject& parent = world.CreateGameObject("Parent");
  GameObject& child = world.CreateGameObject("Child");
  child.GetTransform().SetParent(&parent.GetTransform());
  AddRecorder(child, "c");
  world.Step(kFrame);
  Journal().clear();
  parent.SetActive(false);
  world.Step(kFrame);
  parent.SetActive(true);
  world.Step(kFrame);
  std::vector<std::string> expected{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"};
  EXPECT_EQ(Journal(), expected);
}

// Destroys its victim during Update and notes whether the handle is still valid straight
// afterwards, something the test cannot see from outside the frame.
class Destroyer : public hearth::Behaviour {
  HEARTH_TYPE(Destroyer, hearth::Behaviour)
 public:
  Ref<GameObject> victim;
  bool aliveAfterDestroy = false;

 protected:
  void Update() override {
    // The handle is empty once the victim is gone, so later frames do nothing.
    if (!victim) return;
    hearth::Destroy(victim.Get());
    aliveAfterDestroy = static_cast<bool>(victim);
  }
};
HEARTH_REGISTER(Destroyer) {}

// Destroy only marks the object: its handle stays valid for the rest of that Update and is empty
// after the step. The child goes with its parent, though only the parent was named.
TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& victim = world.CreateGameObject("Victim");
  GameObject& child = world.CreateGameObject("Child");
  child.GetTransform().SetParent(&victim.GetTransform());
  Recorder& childRecorder = AddRecorder(child, "child");
  auto* destroyer = world.CreateGameObject("Destroyer").AddComponent<Destroyer>();
  destroyer->victim = &victim;
  Ref<Recorder> childRef(&childRecorder);
  Ref<GameObject> victimRef(&victim);
  world.Step(kFrame);

  EXPECT_TRUE(destroyer->aliveAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(victimRef.Get(), nullptr);
  // Destruction comes after the frame's updates, so this is the last line written.
  EXPECT_EQ(Journal().back(), "child.OnDestroy");
  EXPECT_EQ(world.Find("Victim"), nullptr);
  EXPECT_EQ(world.Find("Child"), nullptr);
}

// Unlike Destroy, the callbacks have run, the handle is empty and searches find nothing as soon as
// the call returns, without another step.
TEST_F(WorldTest, DestroyImmediateRunsCallbacksAndEmptiesHandles) {
  GameObject& object = world.CreateGameObject("A");
  Recorder& recorder = AddRecorder(object, "a");
  Ref<Recorder> ref(&recorder);
  world.Step(kFrame);
  Journal().clear();
  world.DestroyImmediate(&object);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(hearth::FindObjectOfType<Recorder>(), nullptr);
}

// Given a component, the call removes just that component; its object stays and can still be found
// by name.
TEST_F(WorldTest, DestroyingAComponentLeavesItsObject) {
  GameObject& object = world.CreateGameObject("A");
  Recorder& recorder = AddRecorder(object, "a");
  world.DestroyImmediate(&recorder);
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(world.Find("A"), &object);
}

// A scene load or an immediate destruction frees objects that may still wait for their
// deferred destruction; the end of the frame must find nothing of them left.
TEST_F(WorldTest, ObjectsAwaitingDestructionThatAreFreedFirstLeaveNothingBehind) {
  // First mark queues something for deferred destruction, then free destroys it by another route
  // while it is still queued. Plain function pointers are enough, since none of the lambdas
  // captures anything.
  struct Case {
    const char* name;
    void (*mark)(GameObject& root, GameObject& child);
    void (*free)(World& world, GameObject& root);
  };
  // ASSERT_TRUE returns from the lambda alone, so a failed load is recorded as a failure but the
  // case carries on.
  auto loadScene = [](World& w, GameObject&) { ASSERT_TRUE(w.LoadSceneNow("boot")); };
  auto destroyRoot = [](World& w, GameObject& root) { w.DestroyImmediate(&root); };
  const Case cases[] = {
      {"the object, then a scene load", [](GameObject& root, GameObject&) { hearth::Destroy(&root); }, loadScene},
      {"a child, then a scene load", [](GameObject&, GameObject& child) { hearth::Destroy(&child); }, loadScene},
      {"a component, then a scene load",
       [](GameObject&, GameObject& child) { hearth::Destroy(child.GetComponent<Recorder>()); }, loadScene},
      {"a child, then its root at once", [](GameObject&, GameObject& child) { hearth::Destroy(&child); }, destroyRoot},
      {"a component, then its root at once",
       [](GameObject&, GameObject& child) { hearth::Destroy(child.GetComponent<Recorder>()); }, destroyRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly loaded scene, with nothing left over from the case before.
    ASSERT_TRUE(world.LoadSceneNow("camp"));
    GameObject& root = world.CreateGameObject("Preview");
    GameObject& child = world.CreateGameObject("Part");
    child.GetTransform().SetParent(&root.GetTransform());
    AddRecorder(child, "part");
    world.Step(kFrame);
    c.mark(root, child);
    c.free(world, root);
    // The rightful OnDestroy has been written by now. A line from the part after this point would
    // mean that it was handled a second time.
    Journal().clear();
    // Works through the queue directly, before the step goes through a whole frame.
    world.FlushDestroyed();
    world.Step(kFrame);
    EXPECT_EQ(world.Find("Preview"), nullptr);
    for (const std::string& line : Journal()) EXPECT_FALSE(line.starts_with("part.")) << line;
  }
}

// ---- lookups ----

class SpecialRecorder : public Recorder {
  // Adds nothing but a type of its own, so the lookups can show that a search for Recorder also
  // finds types derived from it.
  HEARTH_TYPE(SpecialRecorder, Recorder)
};
HEARTH_REGISTER(SpecialRecorder) {}

// Hidden was created first, so it wins as soon as inactive objects are included. Without them the
// derived Special comes before Plain, and once Special is destroyed Plain is next.
TEST_F(WorldTest, FirstOfTypeFollowsCreationOrderAcrossDerivedTypesAndSkipsInactive) {
  GameObject& hidden = world.CreateGameObject("Hidden");
  auto* hiddenRecorder = hidden.AddComponent<Recorder>();
  hidden.SetActive(false);
  auto* special = world.CreateGameObject("Special").AddComponent<SpecialRecorder>();
  auto* plain = world.CreateGameObject("Plain").AddComponent<Recorder>();

  EXPECT_EQ(hearth::FindObjectOfType<Recorder>(), special);
  EXPECT_EQ(hearth::FindObjectOfType<Recorder>(true), hiddenRecorder);
  EXPECT_EQ(hearth::FindObjectOfType<SpecialRecorder>(), special);
  EXPECT_EQ(hearth::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{special, plain}));
  EXPECT_EQ(hearth::FindObjectsOfType<Recorder>(true).size(), 3u);

  world.DestroyImmediate(&special->GetGameObject());
  EXPECT_EQ(hearth::FindObjectOfType<Recorder>(), plain);
}

// The component lookups begin with the object itself: leaf finds its own recorder before that of
// root, and root lists itself first. A derived type satisfies a search for its base here as well.
TEST_F(WorldTest, HierarchyLookupsFindParentsChildrenAndDeepNames) {
  GameObject& root = world.CreateGameObject("Root");
  GameObject& middle = world.CreateGameObject("Middle");
  GameObject& leaf = world.CreateGameObject("Leaf");
  middle.GetTransform().SetParent(&root.GetTransform());
  leaf.GetTransform().SetParent(&middle.GetTransform());
  auto* onRoot = root.AddComponent<Recorder>();
  auto* onLeaf = leaf.AddComponent<SpecialRecorder>();

  EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), onLeaf);
  EXPECT_EQ(middle.GetComponentInParent<Recorder>(), onRoot);
  EXPECT_EQ(middle.GetComponentInChildren<Recorder>(), onLeaf);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{onRoot, onLeaf}));
  EXPECT_EQ(root.GetTransform().Find("Middle/Leaf"), &leaf.GetTransform());
  // Find follows a path from the direct children, and Leaf is a grandchild. FindDeep searches all
  // levels for the name.
  EXPECT_EQ(root.GetTransform().Find("Leaf"), nullptr);
  EXPECT_EQ(root.GetTransform().FindDeep("Leaf"), &leaf.GetTransform());
  EXPECT_EQ(world.Find("/Root/Middle/Leaf"), &leaf);

  // The leaf's own switch is untouched, but with an inactive parent it is skipped unless inactive
  // objects are asked for.
  middle.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<SpecialRecorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<SpecialRecorder>(true), onLeaf);
}

// A is inactive, so only B answers for Enemy. Retagging B must take it off the old tag as well as
// put it on the new one.
TEST_F(WorldTest, TagsFindActiveObjects) {
  GameObject& a = world.CreateGameObject("A");
  GameObject& b = world.CreateGameObject("B");
  a.SetTag("Enemy");
  b.SetTag("Enemy");
  a.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Enemy"), &b);
  b.SetTag("Friend");
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(world.FindGameObjectsWithTag("Friend"), std::vector<GameObject*>{&b});
}

// A turn of 90 degrees about y points the child's local z along world x, so (0, 0, 1) under a
// parent at (10, 0, 0) lands at x = 11.
TEST_F(WorldTest, WorldPoseFollowsParents) {
  GameObject& parent = world.CreateGameObject("Parent");
  GameObject& child = world.CreateGameObject("Child");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  // False keeps the local values, so the child takes on its parent's pose.
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  child.GetTransform().SetLocalPosition({0, 0, 1});
  hearth::Vector3 position = child.GetTransform().Position();
  EXPECT_NEAR(position.x, 11, 1e-5);
  EXPECT_NEAR(position.z, 0, 1e-5);

  // True keeps the world pose instead: the local values are recomputed, and the child stays at x =
  // 11, still turned by 90 degrees.
  child.GetTransform().SetParent(nullptr, true);
  EXPECT_NEAR(child.GetTransform().Position().x, 11, 1e-5);
  EXPECT_NEAR(child.GetTransform().EulerAngles().y, 90, 1e-3);
}

// ---- copies ----

TEST_F(WorldTest, InstantiatingALiveObjectCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  // The original has one reference to a component inside its own tree and one to an object outside
  // it. In the copy the first must lead to the copied flame, while the second still leads to the
  // same outsider.
  GameObject& original = world.CreateGameObject("Torch");
  GameObject& flame = world.CreateGameObject("Flame");
  flame.GetTransform().SetParent(&original.GetTransform());
  GameObject& outsider = world.CreateGameObject("Outsider");
  Recorder& torch = AddRecorder(original, "torch");
  Recorder& flameRecorder = AddRecorder(flame, "flame");
  torch.m_Count = 7;
  torch.m_Target = &flameRecorder;
  torch.m_Friend = &outsider;

  GameObject* copy = hearth::Instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Torch(Clone)");
  auto* copied = copy->GetComponent<Recorder>();
  EXPECT_EQ(copied->m_Count, 7);
  EXPECT_EQ(copied->m_Label, "torch");
  EXPECT_EQ(copied->m_Target.Get(), copy->GetTransform().Find("Flame")->GetGameObject().GetComponent<Recorder>());
  EXPECT_EQ(copied->m_Friend.Get(), &outsider);
  EXPECT_NE(copy->GetInstanceID(), original.GetInstanceID());
}

// The clone is named after the template, and a reference written in the template resolves to the
// clone's own Flames child.
TEST_F(WorldTest, InstantiatingATemplateNamesTheCloneAndResolvesItsReferences) {
  const hearth::ObjectTemplate* campfire = world.GetResources().LoadTemplate("Props/Campfire");
  ASSERT_NE(campfire, nullptr);
  GameObject* fire = hearth::Instantiate(*campfire, hearth::Vector3{1, 2, 3}, hearth::Quaternion::Identity());
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->Name(), "Campfire(Clone)");
  EXPECT_EQ(fire->GetTransform().Position(), (hearth::Vector3{1, 2, 3}));
  auto* recorder = fire->GetComponent<Recorder>();
  ASSERT_TRUE(recorder->m_Target);
  EXPECT_EQ(recorder->m_Target->m_Count, 3);
  EXPECT_EQ(&recorder->m_Target->GetGameObject(), &fire->GetTransform().Find("Flames")->GetGameObject());
}

// Covers a climb out of the folder, an absolute path, a climb hidden behind a valid folder, a
// backslash and an empty path. Each is refused with one logged error, hence 5.
TEST_F(WorldTest, TemplatePathsCannotLeaveTheTemplateFolder) {
  hearth::LogCapture capture;
  for (const char* path : {"../scenes/camp", "/etc/passwd", "Props/../../build", "Props\\Campfire", ""})
    EXPECT_EQ(world.GetResources().LoadTemplate(path), nullptr) << path;
  EXPECT_EQ(capture.Count(hearth::LogLevel::Error), 5u);
}

// An asset's path has no file extension. Loading by path returns the same object as loading by
// type, so both share one instance.
TEST_F(WorldTest, DataAssetsLoadByTypeAndPath) {
  auto assets = world.GetResources().LoadAll<hearth_test::WeatherAsset>();
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_FLOAT_EQ(assets[0]->m_Rain, 0.25f);
  EXPECT_EQ(assets[0]->AssetPath(), "Weather");
  EXPECT_EQ(world.GetResources().LoadAsset("Weather"), assets[0]);
}

// ---- randomness ----

TEST(Random, SameSeedGivesSameSequenceAndRangesKeepTheirEnds) {
  // Equal seeds must give equal draws, call by call.
  hearth::Rng a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.NextUInt(), b.NextUInt());
  }
  // The integer range leaves out its upper end while the float range may reach it. Range(5, 5) is
  // empty by that rule and still returns 5.
  hearth::Rng rng(7);
  // A fixed seed makes the run repeatable. With three possible values, 10,000 draws without a
  // single 0 would mean that the lower end is left out.
  bool sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    int value = rng.Range(0, 3);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 3);
    sawLow = sawLow || value == 0;
    float f = rng.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(rng.Range(5, 5), 5);
}

}  // namespace

namespace {

// Each of the three searches must still return the good asset, while the bad one is logged the
// first time only. The world has to remember the failure between searches.
TEST(Resources, ABrokenAssetIsReportedOnceNotOnEverySearch) {
  // Declared before the world, so it is destroyed after it.
  hearth_test::TempContent content;
  content.Write("assets/Good.json", R"({ "type": "WeatherAsset", "m_Rain": 1 })");
  content.Write("assets/Bad.json", R"({ "type": "WeatherAsset", "m_Rain": "wet" })");
  hearth::World world(hearth::WorldOptions{.contentRoot = content.Root()});
  hearth::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(world.GetResources().LoadAll<hearth_test::WeatherAsset>().size(), 1u);
  }
  // Counted before the explicit load below, so that load cannot affect the number.
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 1u);
  std::vector<hearth::ContentError> errors;
  // The remembered failure must not silence a direct request: the error list is filled again and
  // names the field at fault.
  EXPECT_EQ(world.GetResources().LoadAsset("Bad", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u) << "an explicit load still says why";
  EXPECT_EQ(errors[0].pointer, "/m_Rain");
}

}  // namespace
