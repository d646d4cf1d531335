// The level map's stars and lock, the loading screen's climb, the settings panel's presets and
// touch speed, and the language switch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "hearth/audio.h"
#include "hearth/camera.h"
#include "hearth/graphics_settings.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/ui_slider.h"
#include "hearth/ui_text.h"
#include "hearth/ui_toggle.h"
#include "hearth/ui_toggle_group.h"
#include "hearth/world.h"
#include "levels/disable_at_start.h"
#include "levels/language_setting.h"
#include "levels/mapstar.h"
#include "levels/scene_cofig.h"
#include "levels/setting.h"
#include "storage/pref_arrays.h"

namespace {

using Emberwild::Mapstar;
using Emberwild::PrefArrays;
using Emberwild::GUISystem::LanguageSetting;

// The length of one frame at sixty frames a second. Every world step in these tests advances by
// it, so a frame count divided by sixty is the simulated time in seconds.
constexpr double kFrame = 1.0 / 60;

// Makes count objects named by prefix and index, such as "Forest Star 0", with their own active
// flag already set. Create takes no world as an argument, so a hearth::World must be alive before
// this is called.
std::vector<hearth::Ref<hearth::GameObject>> Objects(const std::string& prefix, int count, bool shown) {
  std::vector<hearth::Ref<hearth::GameObject>> objects;
  for (int i = 0; i < count; ++i) {
    hearth::GameObject& object = hearth::GameObject::Create(prefix + std::to_string(i));
    object.SetActive(shown);
    objects.emplace_back(&object);
  }
  return objects;
}

// Reads each object's own active flag in list order. There is no null check, so a list with an
// empty reference must not come here; the tests with a missing object look at their entries one by
// one.
std::vector<bool> Shown(const std::vector<hearth::Ref<hearth::GameObject>>& objects) {
  std::vector<bool> shown;
  for (const auto& object : objects) shown.push_back(object->ActiveSelf());
  return shown;
}

// ---------------------------------------------------------------- the level map

// What is stored under a level's task key before the map opens.
struct Stored {
  // None leaves the key absent, while Text with an empty string still creates the key. A Stored
  // written as {} is None, and only the member belonging to the kind is read.
  enum Kind { None, Flags, Text } kind = None;
  std::vector<bool> flags;
  std::string text;
};

// The lit lists are the stars' active flags in order after one frame. The lock's expectation
// stands for both the lock object and the map's own answer.
struct MapCase {
  const char* name;
  Stored forest;
  Stored snow;
  std::vector<bool> forestLit;
  std::vector<bool> snowLit;
  bool locked;
};

// Writes nothing for None. A failed ASSERT here returns from this helper only: the failure is
// recorded, but the calling test goes on.
void Store(hearth::Preferences& prefs, const char* key, const Stored& stored) {
  if (stored.kind == Stored::Flags) {
    ASSERT_TRUE(PrefArrays::SetBoolArray(key, stored.flags, prefs));
  }
  if (stored.kind == Stored::Text) prefs.SetString(key, stored.text);
}

class MapStars : public ::testing::TestWithParam<MapCase> {};

// Both stores are filled before the map's first frame, and a single step has to be enough for the
// stars and the lock to follow them.
TEST_P(MapStars, FollowTheStoredFlagsAndLiftTheLockOnlyForEveryForestStar) {
  const MapCase& c = GetParam();
  hearth::World world;
  Store(world.Prefs(), "ForestGameTasks", c.forest);
  Store(world.Prefs(), "SnowGameTasks", c.snow);
  // The scene lays the first star out lit, so "as laid out" is told apart from "unlit".
  auto forest = Objects("Forest Star ", 5, false);
  auto snow = Objects("Snow Star ", 5, false);
  forest[0]->SetActive(true);
  snow[0]->SetActive(true);
  hearth::GameObject& lock = hearth::GameObject::Create("Lock");
  auto* map = hearth::GameObject::Create("Map").AddComponent<Mapstar>();
  // The references are filled in after AddComponent and before the step, so the map may not depend
  // on them while it is being added.
  map->ForestStar = forest;
  map->SnowStar = snow;
  map->SnowLock = &lock;
  world.Step(kFrame);

  EXPECT_EQ(Shown(forest), c.forestLit);
  EXPECT_EQ(Shown(snow), c.snowLit);
  // The visible lock and SnowLocked() have to agree, or the map could show one state while code
  // asking it acts on the other.
  EXPECT_EQ(lock.ActiveSelf(), c.locked);
  EXPECT_EQ(map->SnowLocked(), c.locked);
}

// Mirrors the layout made in the test body, where only star 0 of each list is switched on.
// Changing one without the other breaks the cases that expect the layout untouched.
const std::vector<bool> kLaidOut = {true, false, false, false, false};
const std::vector<bool> kAll = {true, true, true, true, true};

// A flag sets its star both ways, and stars without a flag keep their layout: {false, true} turns
// star 0 off and star 1 on and leaves stars 2 to 4 dark. Nine flags light the five stars and lift
// the lock, so surplus flags are ignored. Four lit forest stars out of five keep the lock, and so
// do five lit snow stars.
INSTANTIATE_TEST_SUITE_P(
    Flags, MapStars,
    ::testing::Values(
        MapCase{"NothingStored", {}, {}, kLaidOut, kLaidOut, true},
        MapCase{"FiveForestFlags", {Stored::Flags, kAll}, {}, kAll, kLaidOut, false},
        MapCase{"OneForestTaskLeft", {Stored::Flags, {true, true, false, true, true}}, {}, {true, true, false, true, true},
                kLaidOut, true},
        MapCase{"NoneDone", {Stored::Flags, {false, false, false, false, false}}, {}, std::vector<bool>(5, false),
                kLaidOut, true},
        MapCase{"ShortArrayLeavesTheRestAsLaidOut", {Stored::Flags, {false, true}}, {}, {false, true, false, false, false},
                kLaidOut, true},
        MapCase{"LongArrayIsReadAsFarAsTheStars", {Stored::Flags, std::vector<bool>(9, true)}, {}, kAll, kLaidOut, false},
        MapCase{"DamagedTextLeavesTheLayout", {Stored::Text, {}, "@@not base64@@"}, {Stored::Text, {}, ""}, kLaidOut,
                kLaidOut, true},
        MapCase{"SnowStarsNeverLiftTheLock", {}, {Stored::Flags, kAll}, kLaidOut, kAll, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Five true flags are stored for a list of three whose last reference is empty. The two real stars
// light up, but a lost star does not count as a lit one, so the lock stays. SnowStar is left
// empty, which the map must also cope with.
TEST(MapStarsLayout, AMapWithAStarMissingKeepsTheLockAndLightsTheOthers) {
  hearth::World world;
  ASSERT_TRUE(PrefArrays::SetBoolArray("ForestGameTasks", kAll, world.Prefs()));
  auto forest = Objects("Forest Star ", 2, false);
  forest.emplace_back();  // a star the scene lost
  hearth::GameObject& lock = hearth::GameObject::Create("Lock");
  auto* map = hearth::GameObject::Create("Map").AddComponent<Mapstar>();
  map->ForestStar = forest;
  map->SnowLock = &lock;
  world.Step(kFrame);
  EXPECT_TRUE(forest[0]->ActiveSelf());
  EXPECT_TRUE(forest[1]->ActiveSelf());
  EXPECT_TRUE(lock.ActiveSelf());
}

// The objects are still shown after the component has its list and are hidden only by the step, so
// hiding belongs to the first frame and not to creation. The third entry is empty and must be
// passed over without ending the loop early or failing.
TEST(DisableAtStart, HidesItsObjectsOnItsFirstFrameAndSkipsMissingOnes) {
  hearth::World world;
  auto objects = Objects("Panel ", 2, true);
  objects.emplace_back();
  hearth::GameObject::Create("Start").AddComponent<Emberwild::DisableAtStart>()->m_Objects = objects;
  EXPECT_TRUE(objects[0]->ActiveSelf());
  world.Step(kFrame);
  EXPECT_FALSE(objects[0]->ActiveSelf());
  EXPECT_FALSE(objects[1]->ActiveSelf());
}

// ---------------------------------------------------------------- the loading screen

// The shipped level map, its loading screen and the forest behind it.
TEST(LoadingScreen, ClimbsOnePercentAFrameToAHundredAndThenOpensTheForest) {
  hearth::World world;
  ASSERT_TRUE(world.LoadSceneNow("select"));
  world.Step(kFrame);
  // The lookup gives a base pointer, hence the cast; a null result stays null through static_cast,
  // so the assertion below still catches a scene without the component.
  auto* config = static_cast<SceneCofig*>(world.FindObjectOfType(SceneCofig::StaticType(), true));
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(config->percentText && config->loadprogress && config->loadui);
  EXPECT_FALSE(config->loadui->ActiveSelf());

  config->loadForestScene();
  config->loadForestScene();  // a second press while loading starts nothing more
  EXPECT_TRUE(config->loadui->ActiveSelf());
  std::vector<int> shown;
  // Starting from the scene's own text means that only real changes are recorded, not the text the
  // label was laid out with.
  std::string last = config->percentText->m_Text;
  // The limit of 2000 frames, about 33 simulated seconds, turns a load that never finishes into a
  // failed assertion below instead of an endless loop.
  for (int frame = 0; frame < 2000 && world.ActiveScene()->Name() == "select"; ++frame) {
    world.Step(kFrame);
    // The config belongs to the level map, so the loop has to leave before reading its label once
    // another scene is active.
    if (world.ActiveScene()->Name() != "select") break;
    if (config->percentText->m_Text != last) {
      last = config->percentText->m_Text;
      // std::stoi reads the leading digits and ignores what follows them. The bar has to match the
      // text in the same frame: at 37 its fill is 0.37.
      shown.push_back(std::stoi(last));
      EXPECT_FLOAT_EQ(config->loadprogress->FillAmount(), shown.back() / 100.0f);
    } else {
      // Once it is ready, nothing holds the climb back.
      EXPECT_LT(config->Progress(), 0.9f) << "stalled at " << last;
    }
  }
  ASSERT_EQ(world.ActiveScene()->Name(), "forest2");
  // The size is asserted before the loop indexes the list. With exactly 100 entries equal to 1, 2
  // and so on up to 100, no percentage was skipped, repeated or shown out of order.
  ASSERT_EQ(shown.size(), 100u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(shown[static_cast<std::size_t>(i)], i + 1);
}

// Only the destination is checked here. The 400 frames are run without watching the climb: a
// hundred go to the percentages and the rest leave room for loading, and any remaining ones run in
// the snow level. The config is not touched again after the request.
TEST(LoadingScreen, TheSnowEntryEndsInTheSnowLevel) {
  hearth::World world;
  ASSERT_TRUE(world.LoadSceneNow("select"));
  world.Step(kFrame);
  auto* config = static_cast<SceneCofig*>(world.FindObjectOfType(SceneCofig::StaticType(), true));
  ASSERT_NE(config, nullptr);
  config->loadSnowScene();
  for (int frame = 0; frame < 400; ++frame) world.Step(kFrame);
  EXPECT_EQ(world.ActiveScene()->Name(), "snow");
}

// ---------------------------------------------------------------- settings

// A settings panel of its own: slider 0.1..2, three exclusive quality toggles, a post object
// and a main camera.
class SettingsPanel : public ::testing::Test {
 protected:
  // Builds the panel's surroundings first and the panel last. Its object is switched off before
  // Setting is added, so the slider, the toggles and the post object are all in place when Open
  // shows it.
  void SetUp() override {
    hearth::GameObject& cameraObject = hearth::GameObject::Create("Camera");
    // Setting is handed no camera by this fixture, so the tagged main camera is the one it has to
    // find by itself.
    cameraObject.SetTag("MainCamera");
    camera = cameraObject.AddComponent<hearth::Camera>();
    // 900 is the far clip of no preset row (250, 400 and 600), so a camera that no preset has
    // touched can be recognised.
    camera->farClipPlane = 900;
    post = &hearth::GameObject::Create("Post");
    group = hearth::GameObject::Create("Group").AddComponent<hearth::ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      auto* toggle = hearth::GameObject::Create("Quality " + std::to_string(i)).AddComponent<hearth::Toggle>();
      toggle->SetGroup(group);
      toggles.push_back(toggle);
    }
    // Laid out as the shipped panel: high on.
    toggles[2]->SetIsOnWithoutNotify(true);
    slider = hearth::GameObject::Create("Slider").AddComponent<hearth::Slider>();
    slider->SetMaxValue(2);
    slider->SetMinValue(0.1f);
    // The range is set before the value. 0.5 lies inside 0.1 to 2 and differs from the results
    // expected for stored speeds, so a slider left alone stands out.
    slider->SetValue(0.5f);
    panelObject = &hearth::GameObject::Create("Panel");
    panelObject->SetActive(false);
    setting = panelObject->AddComponent<Setting>();
    setting->TouchSpeed = slider;
    // The position in QualityTog decides the preset: 0 is low, 1 is mid and 2 is high. The chosen
    // lists of the preset cases use the same numbers.
    for (auto* toggle : toggles) setting->QualityTog.emplace_back(toggle);
    setting->PostObj = post;
  }

  // The axis sensitivity is reached through static calls and is not part of the fixture's world,
  // so a changed value would carry over into later tests unless it is put back.
  void TearDown() override {
    hearth::Input::SetAxisSensitivity("Horizontal3", m_LookSensitivity);
  }

  // Whatever the panel should find in the preferences must be written before this call. The extra
  // frame lets work that waits for a step finish before the test looks.
  void Open() {
    setting->OpenPanel();
    world.Step(kFrame);
  }

  // Declared first, so the world exists before the other members are initialised and before SetUp
  // creates objects, and it is destroyed after them.
  hearth::World world;
  // Taken while the fixture is constructed, before SetUp or a test can change the axis; TearDown
  // writes this value back.
  float m_LookSensitivity = hearth::Input::Map()->FindAxis("Horizontal3")->m_Sensitivity;
  // The raw pointers from here on only point at what SetUp created through the engine; the fixture
  // never deletes them.
  hearth::Camera* camera = nullptr;
  hearth::GameObject* post = nullptr;
  hearth::ToggleGroup* group = nullptr;
  std::vector<hearth::Toggle*> toggles;
  hearth::Slider* slider = nullptr;
  hearth::GameObject* panelObject = nullptr;
  Setting* setting = nullptr;
};

// Reads the axis afresh on each call, unlike the fixture's saved value. The result of FindAxis is
// used without a null check, so the input map must contain this axis.
float LookSensitivity() { return hearth::Input::Map()->FindAxis("Horizontal3")->m_Sensitivity; }

// A row of the preset table as the renderer ends up.
struct Rendered {
  bool post;
  float lodBias;
  float shadowDistance;
  float farClip;
  // This depends on the history and not only on the last row: low switches to the forward path and
  // neither mid nor high takes it back.
  hearth::RenderingPath path;
};

struct PresetCase {
  const char* name;
  std::vector<int> chosen;  // toggles turned on, in order
  Rendered expected;
};

// SettingsPanel already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class QualityPresets : public SettingsPanel, public ::testing::WithParamInterface<PresetCase> {};

// The toggles are switched one after the other and only the end state is compared, so a row can
// show what an earlier preset leaves behind.
TEST_P(QualityPresets, EndAsTheLastRowSaysWithTheForwardPathKept) {
  Open();
  // No preset at the start: the scene's own quality.
  EXPECT_EQ(camera->farClipPlane, 900);
  EXPECT_TRUE(post->ActiveSelf());
  // SetIsOn notifies, unlike the call used in SetUp, and it is this notification that applies a
  // preset. In the exclusive group it also switches the previous toggle off.
  for (int index : GetParam().chosen) toggles[static_cast<std::size_t>(index)]->SetIsOn(true);
  const Rendered& want = GetParam().expected;
  EXPECT_EQ(post->ActiveSelf(), want.post);
  EXPECT_FLOAT_EQ(hearth::QualitySettings::LodBias(), want.lodBias);
  EXPECT_FLOAT_EQ(hearth::QualitySettings::ShadowDistance(), want.shadowDistance);
  EXPECT_FLOAT_EQ(camera->farClipPlane, want.farClip);
  EXPECT_EQ(camera->renderingPath, want.path);
}

constexpr auto kForward = hearth::RenderingPath::Forward;
// The fixture never sets a path on its camera, so this is the value expected as long as low has
// not been chosen.
constexpr auto kScenePath = hearth::RenderingPath::UsePlayerSettings;

// High gives two results. Chosen while it is already on, it changes nothing and the scene keeps 1,
// 150 and 900. Chosen after mid, which switched it off, it is a real change and gives 0.8, 60 and
// 600. LowThenMid ends with mid's numbers but keeps low's forward path.
INSTANTIATE_TEST_SUITE_P(
    Rows, QualityPresets,
    ::testing::Values(PresetCase{"Low", {0}, {false, 0.3f, 0, 250, kForward}},
                      PresetCase{"Mid", {1}, {false, 0.5f, 20, 400, kScenePath}},
                      // The toggle laid out on reports nothing: the scene's own quality stays.
                      PresetCase{"HighAsLaidOut", {2}, {true, 1, 150, 900, kScenePath}},
                      PresetCase{"MidThenHigh", {1, 2}, {true, 0.8f, 60, 600, kScenePath}},
                      PresetCase{"LowThenHigh", {0, 2}, {true, 0.8f, 60, 600, kForward}},
                      PresetCase{"LowThenMid", {0, 1}, {false, 0.5f, 20, 400, kForward}},
                      PresetCase{"HighThenLow", {2, 0}, {false, 0.3f, 0, 250, kForward}},
                      PresetCase{"HighThenMid", {2, 1}, {false, 0.5f, 20, 400, kScenePath}}),
    [](const auto& param) { return std::string(param.param.name); });

// Mid sets shadow distance 20 and LOD bias 0.5 in the static quality settings, and both must still
// be there after another scene is loaded and stepped. None of the fixture's scene pointers is used
// after the load.
TEST_F(SettingsPanel, TheGlobalQualityOutlivesTheSceneAndTheFarClipDoesNot) {
  Open();
  toggles[1]->SetIsOn(true);
  ASSERT_TRUE(world.LoadSceneNow("select"));
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(hearth::QualitySettings::ShadowDistance(), 20);
  EXPECT_FLOAT_EQ(hearth::QualitySettings::LodBias(), 0.5f);
}

// Without a stored speed, opening must neither push the slider's 0.5 into the axis nor write the
// key. The sensitivity is therefore read before Open and compared afterwards.
TEST_F(SettingsPanel, AFirstStartKeepsTheSlidersAndTheLookPadsOwnValues) {
  const float before = LookSensitivity();
  Open();
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  EXPECT_FLOAT_EQ(LookSensitivity(), before);
  EXPECT_FALSE(world.Prefs().HasKey("TouchSensitivity"));
}

// The slider is not wired to the handler in this fixture, so the test calls ChangeTouchSpeed
// itself after moving it. The handler takes the value from the slider and passes it to both the
// axis and the store.
TEST_F(SettingsPanel, MovingTheSliderStoresItAndTurnsTheLookPad) {
  Open();
  slider->SetValue(1.25f);
  setting->ChangeTouchSpeed();
  EXPECT_FLOAT_EQ(LookSensitivity(), 1.25f);
  EXPECT_FLOAT_EQ(world.Prefs().GetFloat("TouchSensitivity"), 1.25f);
}

// The store is input: whatever lies there, the look pad gets a value of the slider's range.
struct StoredSpeed {
  const char* name;
  // A row fills at most one of the two optionals. The text variant puts a string under a key that
  // is read as a float.
  std::optional<float> asFloat;
  std::optional<std::string> asText;
  float expected;
};

class StoredTouchSpeed : public SettingsPanel, public ::testing::WithParamInterface<StoredSpeed> {};

// The value is stored before the panel opens. Slider and axis are both checked, because a clamped
// slider alone would not prove that the look pad was spared the raw number.
TEST_P(StoredTouchSpeed, IsAppliedWithinTheSlidersRange) {
  const StoredSpeed& c = GetParam();
  if (c.asFloat) world.Prefs().SetFloat("TouchSensitivity", *c.asFloat);
  if (c.asText) world.Prefs().SetString("TouchSensitivity", *c.asText);
  Open();
  EXPECT_FLOAT_EQ(slider->Value(), c.expected);
  EXPECT_FLOAT_EQ(LookSensitivity(), c.expected);
}

// Values past an end land on that end: 1e9 and infinity give 2, while -3 and 0 give 0.1. NaN
// compares false with both ends, so a plain comparison would let it through; it has to come out as
// 0.1 too.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredTouchSpeed,
    ::testing::Values(StoredSpeed{"InRange", 1.5f, {}, 1.5f}, StoredSpeed{"AboveTheRange", 1e9f, {}, 2.0f},
                      StoredSpeed{"BelowTheRange", -3.0f, {}, 0.1f}, StoredSpeed{"Zero", 0.0f, {}, 0.1f},
                      StoredSpeed{"Infinite", std::numeric_limits<float>::infinity(), {}, 2.0f},
                      StoredSpeed{"NotANumber", std::numeric_limits<float>::quiet_NaN(), {}, 0.1f},
                      // A key of the wrong kind reads as 0.
                      StoredSpeed{"Text", {}, std::string("fast"), 0.1f}),
    [](const auto& param) { return std::string(param.param.name); });

// The volumes: three sliders 0..1 on the same panel.
class VolumeSliders : public SettingsPanel {
 protected:
  // The base runs first because it creates the Setting whose slider fields are filled here. The
  // audio volumes are static and are put back to their defaults before every test.
  void SetUp() override {
    SettingsPanel::SetUp();
    hearth::Audio::SetVolumes({});
    for (hearth::Ref<hearth::Slider>* field : {&setting->MasterVolume, &setting->MusicVolume, &setting->EffectsVolume}) {
      auto* volume = hearth::GameObject::Create("Volume").AddComponent<hearth::Slider>();
      // 0.5 is none of the values StoredVolumes expects, so a slider that Open failed to update is
      // noticed.
      volume->SetValue(0.5f);
      *field = volume;
    }
  }
  void TearDown() override {
    hearth::Audio::SetVolumes({});
    SettingsPanel::TearDown();
  }
};

// The store is input: whatever lies under a volume's key, the slider and the sound get 0..1,
// and a key that cannot be read is full volume, never silence.
struct StoredVolumeCase {
  const char* name;
  std::optional<float> asFloat;
  std::optional<std::string> asText;
  float expected;
};

class StoredVolumes : public VolumeSliders, public ::testing::WithParamInterface<StoredVolumeCase> {};

// Only the music key varies. Master is stored as 0.8 and effects is left absent in every row,
// which shows that a damaged key neither spoils its neighbours nor changes the default of 1.
TEST_P(StoredVolumes, AreShownAndHeardWithinZeroToOne) {
  const StoredVolumeCase& c = GetParam();
  if (c.asFloat) world.Prefs().SetFloat("musicVolume", *c.asFloat);
  if (c.asText) world.Prefs().SetString("musicVolume", *c.asText);
  world.Prefs().SetFloat("masterVolume", 0.8f);
  Open();
  EXPECT_FLOAT_EQ(setting->MusicVolume->Value(), c.expected);
  EXPECT_FLOAT_EQ(hearth::Audio::Volumes().music, c.expected);
  EXPECT_FLOAT_EQ(setting->MasterVolume->Value(), 0.8f);
  EXPECT_FLOAT_EQ(hearth::Audio::Volumes().master, 0.8f);
  EXPECT_FLOAT_EQ(setting->EffectsVolume->Value(), 1);
  // Showing what is stored writes nothing back.
  EXPECT_FALSE(world.Prefs().HasKey("effectsVolume"));
}

// Silence has to be asked for by a number: 0 and -2 give 0. An absent key, NaN and text all give
// 1, unlike the touch speed, where unreadable values fall to the low end.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredVolumes,
    ::testing::Values(StoredVolumeCase{"Absent", {}, {}, 1}, StoredVolumeCase{"InRange", 0.3f, {}, 0.3f},
                      StoredVolumeCase{"Silent", 0.0f, {}, 0}, StoredVolumeCase{"AboveOne", 7.0f, {}, 1},
                      StoredVolumeCase{"Negative", -2.0f, {}, 0},
                      StoredVolumeCase{"Infinite", std::numeric_limits<float>::infinity(), {}, 1},
                      StoredVolumeCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), {}, 1},
                      StoredVolumeCase{"Text", {}, std::string("loud"), 1}),
    [](const auto& param) { return std::string(param.param.name); });

// Each row ties a key to its slider field, its handler and its part of AudioVolumes through member
// pointers, so one loop covers the three volumes. The lambdas capture nothing and therefore
// convert to plain function pointers.
TEST_F(VolumeSliders, EachSliderIsHeardAtOnceAndStoredUnderItsOwnKey) {
  struct Case {
    const char* key;
    hearth::Ref<hearth::Slider> Setting::*slider;
    void (*handler)(Setting&);
    float hearth::AudioVolumes::*part;
  } cases[] = {
      {"masterVolume", &Setting::MasterVolume, [](Setting& s) { s.ChangeMasterVolume(); },
       &hearth::AudioVolumes::master},
      {"musicVolume", &Setting::MusicVolume, [](Setting& s) { s.ChangeMusicVolume(); }, &hearth::AudioVolumes::music},
      {"effectsVolume", &Setting::EffectsVolume, [](Setting& s) { s.ChangeEffectsVolume(); },
       &hearth::AudioVolumes::effects},
  };
  Open();
  // The values run 0.1, 0.3, 0.5. As they differ, a handler that read another slider or wrote
  // another key would show up.
  float value = 0.1f;
  for (const Case& c : cases) {
    const hearth::AudioVolumes before = hearth::Audio::Volumes();
    (setting->*c.slider)->SetValue(value);
    c.handler(*setting);
    // Starts from the volumes before the change and replaces one part, so the comparison also
    // fails if the handler disturbs either of the other two.
    hearth::AudioVolumes expected = before;
    expected.*c.part = value;
    EXPECT_EQ(hearth::Audio::Volumes(), expected) << c.key;
    // -1 is what an absent key would return here, a number no volume can have, so a missing write
    // cannot pass for a stored one.
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat(c.key, -1), value) << c.key;
    value += 0.2f;
  }
}

// A scene may give a slider a wider range; what is heard and stored stays within 0..1.
TEST_F(VolumeSliders, AWiderSliderIsHeardAndStoredWithinZeroToOne) {
  Open();
  // Widened after opening, so 4 is a legal slider position. The handler itself has to limit it to
  // 1 before it reaches the sound and the store.
  setting->EffectsVolume->SetMaxValue(5);
  setting->EffectsVolume->SetValue(4);
  setting->ChangeEffectsVolume();
  EXPECT_FLOAT_EQ(hearth::Audio::Volumes().effects, 1);
  EXPECT_FLOAT_EQ(world.Prefs().GetFloat("effectsVolume", -1), 1);
}

// ---------------------------------------------------------------- language

class LanguageSwitch : public ::testing::Test {
 protected:
  // The label begins as "laid out", which is neither language's text, so the tests can tell an
  // untouched label from one that was set.
  void SetUp() override {
    labelObject = &hearth::GameObject::Create("Language");
    label = labelObject->AddComponent<hearth::Text>();
    label->m_Text = "laid out";
    group = hearth::GameObject::Create("Group").AddComponent<hearth::ToggleGroup>();
    chinese = hearth::GameObject::Create("Chinese").AddComponent<hearth::Toggle>();
    english = hearth::GameObject::Create("English").AddComponent<hearth::Toggle>();
    chinese->SetGroup(group);
    english->SetGroup(group);
    // Laid out as the level map lays them out: Chinese on.
    chinese->SetIsOnWithoutNotify(true);
    english->SetIsOnWithoutNotify(false);
    // Added to the label's own object and given no label reference; the setting has to find the
    // Text beside it, which StoredLanguage checks. Its texts and toggles are filled in before the
    // first step.
    setting = labelObject->AddComponent<LanguageSetting>();
    setting->Chinese = "语言：中文";
    setting->English = "Language: English";
    // The order matters: entry 0 is the Chinese toggle and entry 1 the English one.
    setting->LanguageTog = {hearth::Ref<hearth::Toggle>(chinese), hearth::Ref<hearth::Toggle>(english)};
  }

  // Gives "(none)" for an absent key, so that it cannot be confused with a stored empty string.
  std::string Stored() { return world.Prefs().HasKey("Language") ? world.Prefs().GetString("Language") : "(none)"; }

  hearth::World world;
  hearth::GameObject* labelObject = nullptr;
  hearth::Text* label = nullptr;
  hearth::ToggleGroup* group = nullptr;
  hearth::Toggle* chinese = nullptr;
  hearth::Toggle* english = nullptr;
  LanguageSetting* setting = nullptr;
};

struct LanguageCase {
  const char* name;
  std::optional<std::string> stored;
  std::string label;
  bool chineseOn;
  bool englishOn;
  // Equal to the stored value in every row, because showing the language on the first frame must
  // not write it.
  std::string storedAfter;
};

class StoredLanguage : public LanguageSwitch, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StoredLanguage, SetsTheLabelAndTheTogglesOnTheFirstFrame) {
  const LanguageCase& c = GetParam();
  if (c.stored) world.Prefs().SetString("Language", *c.stored);
  world.Step(kFrame);
  EXPECT_EQ(label->m_Text, c.label);
  EXPECT_EQ(chinese->IsOn(), c.chineseOn);
  EXPECT_EQ(english->IsOn(), c.englishOn);
  EXPECT_EQ(Stored(), c.storedAfter);
  EXPECT_EQ(setting->language.Get(), label);
}

// The names are matched exactly. "english" and "French" leave the label and toggles as laid out
// and stay in the store. With nothing stored the Chinese text is shown, yet no key is created.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredLanguage,
    ::testing::Values(LanguageCase{"NothingStored", {}, "语言：中文", true, false, "(none)"},
                      LanguageCase{"Chinese", std::string("Chinese"), "语言：中文", true, false, "Chinese"},
                      LanguageCase{"English", std::string("English"), "Language: English", false, true, "English"},
                      LanguageCase{"Other", std::string("French"), "laid out", true, false, "French"},
                      LanguageCase{"LowerCase", std::string("english"), "laid out", true, false, "english"}),
    [](const auto& param) { return std::string(param.param.name); });

// In an exclusive group, turning one toggle on turns the other off, and both may report the
// change. Switching in both directions shows that the toggle going off never has the last word in
// the store, whichever of the two it is.
TEST_F(LanguageSwitch, SwitchingInTheExclusiveGroupLeavesTheLanguageTurnedOn) {
  world.Prefs().SetString("Language", "English");
  world.Step(kFrame);
  chinese->SetIsOn(true);
  EXPECT_EQ(Stored(), "Chinese");
  english->SetIsOn(true);
  EXPECT_EQ(Stored(), "English");
}

// English is stored but has no text. The setting then changes nothing at all: the toggles stay
// with Chinese too, instead of disagreeing with the label.
TEST_F(LanguageSwitch, AnEmptyLabelTextLeavesTheLayout) {
  setting->English = "";
  world.Prefs().SetString("Language", "English");
  world.Step(kFrame);
  EXPECT_EQ(label->m_Text, "laid out");
  EXPECT_FALSE(english->IsOn());
}

struct SystemCase {
  const char* name;
  std::optional<std::string> stored;
  // The system's languages in order of preference; the first one the game has is taken.
  std::vector<std::string> system;
  std::string storedAfter;
};

class FirstStartLanguage : public ::testing::TestWithParam<SystemCase> {};

TEST_P(FirstStartLanguage, StoresTheSystemsFirstLanguageTheGameHasOnlyWhenNoneIsStored) {
  hearth::World world;
  const SystemCase& c = GetParam();
  if (c.stored) world.Prefs().SetString("Language", *c.stored);
  Emberwild::GUISystem::StorePreferredLanguage(world.Prefs(), c.system);
  EXPECT_EQ(world.Prefs().HasKey("Language") ? world.Prefs().GetString("Language") : "(none)", c.storedAfter);
}

// The part before "_" or "-" decides, in either case: "zh-Hant" is Chinese and "EN" is English,
// but "zhx" is not Chinese. From "fr", "en", "zh" the result is English, the first known entry.
// With none known, no key is written.
INSTANTIATE_TEST_SUITE_P(
    Systems, FirstStartLanguage,
    ::testing::Values(SystemCase{"Chinese", {}, {"zh_CN"}, "Chinese"}, SystemCase{"Traditional", {}, {"zh-Hant"}, "Chinese"},
                      SystemCase{"English", {}, {"en_GB"}, "English"},
                      SystemCase{"FirstKnownWins", {}, {"fr", "en", "zh"}, "English"},
                      SystemCase{"NoneKnown", {}, {"de", "fr_FR"}, "(none)"}, SystemCase{"NoSystem", {}, {}, "(none)"},
                      SystemCase{"AlreadyStored", std::string("Chinese"), {"en_US"}, "Chinese"},
                      SystemCase{"ZhLookalike", {}, {"zhx", "EN"}, "English"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
