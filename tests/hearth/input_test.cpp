/*
 * Feeds keys, mouse, touches and device axes into the static Input and reads them back frame by
 * frame. What is set between frames waits until the next World step, which turns it into the state
 * that the getters show; edges such as a key going down, and movement, last for that one frame.
 * Above the devices sits an input map, parsed from JSON, that gives buttons and axes their names.
 * The map's parser is also tested by itself, with mappings it must refuse without changing the map
 * it was given.
 */
#include "hearth/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/world.h"

namespace hearth {
namespace {

constexpr double kFrame = 1.0 / 60;

class InputTest : public ::testing::Test {
 protected:
  // Input is static and outlives each test, so it is reset at both ends: no test starts with keys
  // or a map of another one, and none leaves its own behind.
  InputTest() { Input::Reset(); }
  ~InputTest() override { Input::Reset(); }
  // Runs one whole frame. Call it after setting input and before reading it, or the getters still
  // show the frame before.
  void Step() { world.Step(kFrame); }

  World world;
};

// Uses EXPECT because ASSERT needs a function that returns void. After a failure the caller still
// gets a map, and the message shows the first error.
InputMap MapOf(const std::string& json) {
  InputMap map;
  std::vector<std::string> errors;
  EXPECT_TRUE(InputMap::Parse(json, "input.json", map, errors)) << (errors.empty() ? "" : errors.front());
  return map;
}

// The down edge lasts one frame while the held state goes on until the release, and the release
// has an edge of its own.
TEST_F(InputTest, KeyPressedBetweenFramesIsDownForExactlyTheNextFrame) {
  Input::SetKey(KeyCode::E, true);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E)) << "it belongs to the frame not yet run";
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  EXPECT_TRUE(Input::AnyKeyDown());
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E)) << "still held";
  Input::SetKey(KeyCode::E, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
}

// Press and release arrive before the same step. Both edges must survive although the key ends up
// released, so looking only at the final state would miss the tap.
TEST_F(InputTest, TapBetweenTwoFramesIsNotLost) {
  Input::SetKey(KeyCode::Space, true);
  Input::SetKey(KeyCode::Space, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

// The first absolute move only sets the starting point. The second adds (3, -4) and the relative
// move (1, 1), which makes (4, -3). The relative move leaves the position alone, so it stays at
// (103, 96). Texts are joined in the order they came.
TEST_F(InputTest, MouseMovementScrollAndTextLastOneFrame) {
  Input::MoveMouseTo({100, 100});
  Input::MoveMouseTo({103, 96});
  Input::MoveMouseBy({1, 1});
  Input::Scroll(2);
  Input::AddText("1");
  Input::AddText("2");
  Step();
  EXPECT_EQ(Input::MouseDelta(), Vector2(4, -3));
  EXPECT_EQ(Input::MousePosition(), Vector2(103, 96));
  EXPECT_FLOAT_EQ(Input::DeviceAxis(DeviceAxes::kMouseScroll), 2);
  EXPECT_EQ(Input::InputString(), "12");
  Step();
  EXPECT_EQ(Input::MouseDelta(), Vector2());
  EXPECT_EQ(Input::InputString(), "");
}

// A touch goes through Began, Stationary or Moved, and Ended. The id 3 ties the calls together.
// The delta is measured from the last position, (15 - 10, 8 - 10) = (5, -2), and a lifted touch is
// still listed in the frame where it ends.
TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  Input::TouchDown(3, {10, 10}, true);
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
  EXPECT_TRUE(Input::Touches()[0].pointer);
  Step();
  EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
  Input::TouchMove(3, {15, 8});
  Step();
  EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(Input::Touches()[0].deltaPosition, Vector2(5, -2));
  Input::TouchUp(3, {15, 8});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
  Input::BeginFrame();
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

// An axis is positive key minus negative key, times the sensitivity, which is 1 if not given.
// Without m_Normalize a sensitivity of 2 gives 2; with it the result is held to 1. Both keys
// together cancel out. The type may be given as text or as a number.
TEST_F(InputTest, CustomAxesFollowTheirKeys) {
  Input::SetMap(MapOf(R"({"axes": [
      {"m_AxisName": "Horizontal", "m_AxisType": "Custom", "m_PositiveKey": "D", "m_NegativeKey": "A"},
      {"m_AxisName": "Fast", "m_AxisType": "Custom", "m_PositiveKey": "D", "m_NegativeKey": "A", "m_Sensitivity": 2},
      {"m_AxisName": "Clamped", "m_AxisType": 1, "m_PositiveKey": "D", "m_NegativeKey": "A", "m_Sensitivity": 2,
       "m_Normalize": true}]})"));
  struct Case {
    bool positive, negative;
    float horizontal, fast, clamped;
  };
  const Case cases[] = {{false, false, 0, 0, 0}, {true, false, 1, 2, 1}, {false, true, -1, -2, -1}, {true, true, 0, 0, 0}};
  for (const Case& c : cases) {
    // Both keys are set in every row, so nothing stays held from the row before.
    Input::SetKey(KeyCode::D, c.positive);
    Input::SetKey(KeyCode::A, c.negative);
    Step();
    SCOPED_TRACE(std::to_string(c.positive) + std::to_string(c.negative));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxis("Fast"), c.fast);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Clamped"), c.clamped);
  }
}

TEST_F(InputTest, DeviceAxesScaleByTheirSensitivityWhichMayChange) {
  Input::SetMap(MapOf(R"({"axes": [
      {"m_AxisName": "Look", "m_DeviceAxis": "Touch Pad X", "m_Sensitivity": 0.5},
      {"m_AxisName": "Stick", "m_AxisType": "Device", "m_DeviceAxis": "Gamepad Left X", "m_Sensitivity": 3}]})"));
  Input::AddDeviceAxisDelta("Touch Pad X", 10);
  Input::SetDeviceAxis(DeviceAxes::kGamepadLeftX, 0.5f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 5);
  EXPECT_FLOAT_EQ(Input::GetAxis("Stick"), 1.5f) << "device axes are not clamped";
  EXPECT_TRUE(Input::SetAxisSensitivity("Stick", 1));
  EXPECT_FALSE(Input::SetAxisSensitivity("Nothing", 1));
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 0) << "a delta lasts one frame";
  EXPECT_FLOAT_EQ(Input::GetAxis("Stick"), 0.5f) << "a held value stays";
}

// Escape is only the second key of the first entry, yet it works the button. In the next step Q
// goes down, but the name already matched the first entry, so only the release of Escape shows.
TEST_F(InputTest, NamedButtonsTakeTheFirstMatchAndEitherKey) {
  Input::SetMap(MapOf(R"({"buttons": [
      {"m_ButtonName": "Close Inventory", "m_Key": "Tab", "m_AltKey": "Escape"},
      {"m_ButtonName": "Close Inventory", "m_Key": "Q"}]})"));
  Input::SetKey(KeyCode::Escape, true);
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Close Inventory"));
  EXPECT_TRUE(Input::GetButton("Close Inventory"));
  Input::SetKey(KeyCode::Escape, false);
  Input::SetKey(KeyCode::Q, true);
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Close Inventory"));
  EXPECT_FALSE(Input::GetButtonDown("Close Inventory")) << "the second entry of the name is never read";
}

TEST_F(InputTest, UnknownNamesReadAsNothingAndAreReportedOnce) {
  Input::SetMap(MapOf(R"({"buttons": [], "axes": []})"));
  LogCapture log;
  EXPECT_FLOAT_EQ(Input::GetAxis("Rotate Object"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Rotate Object"), 0);
  EXPECT_FALSE(Input::GetButtonDown("Interact"));
  // The count covers all three reads: neither the repeated axis nor the button adds a second
  // warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Rotate Object'"));
}

TEST_F(InputTest, TheGameMappingDefinesEveryNameTheControlsRead) {
  // This test sets no map of its own, so Map() has to supply the game's mapping after the reset.
  // Only the names are checked, not the keys behind them.
  InputMap* map = Input::Map();
  ASSERT_NE(map, nullptr) << "content/input.json did not load";
  for (const char* button : {"Open Inventory", "Close Inventory", "Interact", "Place Object", "Attack", "Aim", "Jump",
                             "Run", "Build"})
    EXPECT_NE(map->FindButton(button), nullptr) << button;
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Rotate Object", "Mouse ScrollWheel",
                           "Horizontal2", "Vertical2", "Horizontal3", "Vertical3", "Gamepad Horizontal",
                           "Gamepad Vertical", "Gamepad Look X", "Gamepad Look Y"})
    EXPECT_NE(map->FindAxis(axis), nullptr) << axis;
}

// An error reads file, place, message. At the root the place is empty, hence the two colons in a
// row. The first text is 13 characters long and breaks off, so its fault lies at column 14, just
// past the end. The axis without a type fails on m_DeviceAxis, as it counts as a device axis.
TEST(InputMap, BadMappingsAreRefusedWithWhereAndWhat) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"buttons": [)", "input.json: line 1, column 14: "},
      {R"([])", "input.json: : expected an object"},
      {R"({"button": []})", "input.json: /button: unknown key 'button'"},
      {R"({"buttons": {}})", "input.json: /buttons: expected a list"},
      {R"({"buttons": [3]})", "input.json: /buttons/0: expected an object"},
      {R"({"buttons": [{"m_ButtonName": "Jump", "m_Key": "Spacebar"}]})", "input.json: /buttons/0/m_Key: expected a key name"},
      {R"({"buttons": [{"m_ButtonName": "Jump"}]})", "input.json: /buttons/0/m_Key: missing key name"},
      {R"({"buttons": [{"m_ButtonName": "", "m_Key": "E"}]})", "input.json: /buttons/0/m_ButtonName: expected a non-empty name"},
      {R"({"buttons": [{"m_ButtonName": "Jump", "m_Key": "E", "m_Keys": 1}]})", "/buttons/0/m_Keys: unknown field 'm_Keys'"},
      {R"({"axes": [{"m_AxisName": "Look"}]})", "input.json: /axes/0/m_DeviceAxis: expected a non-empty name"},
      {R"({"axes": [{"m_AxisName": "H", "m_AxisType": "Custom", "m_PositiveKey": "D"}]})", "/axes/0/m_NegativeKey: missing key name"},
      {R"({"axes": [{"m_AxisName": "H", "m_AxisType": "Mouse", "m_DeviceAxis": "Mouse X"}]})", "/axes/0/m_AxisType: expected"},
      {R"({"axes": [{"m_AxisName": "H", "m_DeviceAxis": "Mouse X", "m_Sensitivity": "fast"}]})", "/axes/0/m_Sensitivity: expected a finite number"},
      {R"({"axes": [{"m_AxisName": "H", "m_DeviceAxis": "Mouse X", "m_Normalize": 1}]})", "/axes/0/m_Normalize: expected true or false"},
  };
  for (const Case& c : cases) {
    InputMap map;
    // An entry put in beforehand shows whether a refused text touched the map: it must still be
    // the only one afterwards.
    map.buttons.push_back({"Kept", KeyCode::E, KeyCode::None});
    std::vector<std::string> errors;
    EXPECT_FALSE(InputMap::Parse(c.json, "input.json", map, errors)) << c.json;
    ASSERT_FALSE(errors.empty()) << c.json;
    // Searches instead of comparing, since several cases give only part of the message.
    EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    EXPECT_EQ(map.buttons.size(), 1u) << "a refused mapping changes nothing";
  }
}

TEST(InputMap, AMissingFileIsAnError) {
  InputMap map;
  std::vector<std::string> errors;
  EXPECT_FALSE(InputMap::Load("/nonexistent/input.json", map, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "/nonexistent/input.json: cannot be read");
}

// Starts at 1 to leave out the value 0. Going from key to name and back also catches two keys that
// share a name, as one of them would read back as the other.
TEST(KeyCode, NamesReadBackAsTheirKeys) {
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    const auto key = static_cast<KeyCode>(i);
    KeyCode read = KeyCode::None;
    EXPECT_TRUE(ParseKeyCode(KeyCodeName(key), read)) << KeyCodeName(key);
    EXPECT_EQ(read, key) << KeyCodeName(key);
  }
}

}  // namespace
}  // namespace hearth
