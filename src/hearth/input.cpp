/*
 * Turns fed device events into per-frame answers, all from one static state record. Each feed
 * stamps presses, releases, movement and text with the number of the coming frame, and a read
 * compares that stamp with the running frame, so nothing has to be cleared when frames change.
 * Held values and positions carry no stamp and change as soon as they are fed. Named buttons and
 * axes go through a mapping loaded on first use from the world's content root, or set by hand, and
 * are then answered by the same key and device axis reads.
 */
#include "hearth/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>

#include "hearth/content_file.h"
#include "hearth/log.h"
#include "hearth/text_position.h"
#include "hearth/world.h"

namespace hearth {
namespace {

// Indexed by the value of KeyCode, so the order must match the enum exactly. The size comes from
// KeyCode::Count: a name too many does not compile, but one too few leaves a null pointer at the
// end, which ParseKeyCode would compare as a string.
constexpr std::array<const char*, static_cast<std::size_t>(KeyCode::Count)> kKeyNames{
    "None",   "A",      "B",      "C",      "D",      "E",      "F",      "G",      "H",      "I",
    "J",      "K",      "L",      "M",      "N",      "O",      "P",      "Q",      "R",      "S",
    "T",      "U",      "V",      "W",      "X",      "Y",      "Z",      "Alpha0", "Alpha1", "Alpha2",
    "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space",  "Tab",    "Escape",
    "Return", "Backspace", "Delete", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12", "Mouse0", "Mouse1", "Mouse2", "GamepadSouth", "GamepadEast",
    "GamepadWest", "GamepadNorth", "GamepadLeftShoulder", "GamepadRightShoulder", "GamepadBack",
    "GamepadStart", "GamepadLeftStick", "GamepadRightStick"};

// Stamp for something that has not happened. Frame counts start from 0 or above, so -1 matches no
// running frame.
constexpr int kNever = -1;

// A press and a release have separate stamps, so a tap fed between two frames still shows: pressed
// and released before frame 8, both stamps are 8 while held is already false again.
struct KeyState {
  bool held = false;
  int downFrame = kNever;
  int upFrame = kNever;
};

// The held part stays until it is set again; the delta part counts only in the frame named by
// deltaFrame.
struct AxisState {
  float held = 0;
  float delta = 0;
  int deltaFrame = kNever;
};

// One contact from down to up. The entry outlives the lifting of the finger, so that its last
// frame can still be read, and a new contact with the same fingerId gets an entry of its own.
struct TouchState {
  int fingerId = 0;
  Vector2 position;
  Vector2 delta;
  int deltaFrame = kNever;
  int beganFrame = kNever;
  int endedFrame = kNever;
  bool canceled = false;
  bool pointer = false;
};

struct State {
  std::array<KeyState, static_cast<std::size_t>(KeyCode::Count)> keys{};
  int anyDownFrame = kNever;
  std::string text;
  int textFrame = kNever;
  Vector2 mousePosition;
  // Tells a pointer at the zero position from one never placed; MoveMouseTo needs this to leave
  // out the first jump.
  bool hasMousePosition = false;
  std::map<std::string, AxisState, std::less<>> axes;
  std::vector<TouchState> touches;
  bool multiTouch = true;
  bool mousePresent = false;
  bool touchSeen = false;
  bool lastInputTouch = false;
  bool cursorLocked = false;
  // Empty when no mapping could be read as well as before the first read; mapRead tells the two
  // apart.
  std::optional<InputMap> map;
  bool mapSetByHand = false;
  bool mapRead = false;
  std::string mapRoot;
  // Entries of the form "axis:Name", emptied whenever another mapping takes over.
  std::set<std::string, std::less<>> reportedMissing;
};

State& S() {
  static State state;
  return state;
}

// Keys, the mouse and its wheel say the player is at a desk, unless a finger is on the screen
// meanwhile (a thumb on the stick while the other hand types).
void DeskInput() {
  State& s = S();
  if (!s.lastInputTouch) return;
  // A touch with its end already stamped counts as lifted, even if the frame that shows the end
  // has not run yet.
  for (const TouchState& touch : s.touches)
    if (touch.endedFrame == kNever) return;
  s.lastInputTouch = false;
}

// The frame being run (or, between frames, the one last run).
int CurrentFrame() {
  World* world = World::CurrentOrNull();
  // Without a world the frame is 0, so whatever is fed then is stamped 1.
  return world != nullptr ? world->GetClock().frameCount : 0;
}

// What is fed now shows in the next frame that runs.
int FeedFrame() { return CurrentFrame() + 1; }

// Does not check the index; callers test ValidKey first, since Count would lie past the end of the
// array.
KeyState& Key(KeyCode key) { return S().keys[static_cast<std::size_t>(key)]; }

// None is refused as well, which lets an unset m_AltKey read simply as not pressed.
bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }

// Sums every delta fed for the same frame. With frame 10 running, feeds of 3 and 4 both carry
// stamp 11 and add up to 7; a feed made once frame 11 runs finds the old stamp and starts again
// from 0.
void AddAxisDelta(std::string_view name, float delta) {
  auto it = S().axes.find(name);
  if (it == S().axes.end()) it = S().axes.emplace(std::string(name), AxisState{}).first;
  AxisState& axis = it->second;
  const int frame = FeedFrame();
  if (axis.deltaFrame != frame) {
    axis.delta = 0;
    axis.deltaFrame = frame;
  }
  axis.delta += delta;
}

// Finds the open contact of a finger, passing over ended entries with the same id. The pointer
// goes into the touches vector, so adding or erasing a touch invalidates it.
TouchState* FindTouch(int fingerId) {
  for (TouchState& touch : S().touches)
    if (touch.fingerId == fingerId && touch.endedFrame == kNever) return &touch;
  return nullptr;
}

// Logs a name once per mapping, since game code may ask for the same axis every frame.
void ReportMissing(std::string_view what, std::string_view name) {
  std::string key = std::string(what) + ":" + std::string(name);
  if (S().reportedMissing.contains(key)) return;
  S().reportedMissing.insert(key);
  Log::Warning("[Input] - content/input.json has no " + std::string(what) + " '" + std::string(name) + "'.");
}

// ---- reading the mapping ----

class MapReader {
 public:
  // Keeps references to both arguments, so they must outlive the reader. The error list has to
  // start empty, because Read takes any entry in it as a failure.
  MapReader(const std::string& file, std::vector<std::string>& errors) : m_File(file), m_Errors(errors) {}

  void Fail(const std::string& pointer, const std::string& what) { m_Errors.push_back(m_File + ": " + pointer + ": " + what); }

  // Carries on after a problem so that one pass collects all of them. Either list may be absent,
  // but an unknown key is an error, which catches misspellings.
  bool Read(const nlohmann::json& root, InputMap& map) {
    if (!root.is_object()) {
      Fail("", "expected an object with \"buttons\" and \"axes\"");
      return false;
    }
    for (const auto& [key, value] : root.items()) {
      if (key == "buttons") {
        ReadList(value, "/buttons", [&](const nlohmann::json& e, const std::string& p) { ReadButton(e, p, map); });
      } else if (key == "axes") {
        ReadList(value, "/axes", [&](const nlohmann::json& e, const std::string& p) { ReadAxis(e, p, map); });
      } else {
        Fail("/" + key, "unknown key '" + key + "' (buttons, axes)");
      }
    }
    return m_Errors.empty();
  }

 private:
  // Hands each object in the list to the callback with its JSON pointer, such as "/axes/2" for the
  // third entry, so messages lead to the exact place.
  template <class F>
  void ReadList(const nlohmann::json& list, const std::string& pointer, F&& read) {
    if (!list.is_array()) {
      Fail(pointer, "expected a list");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string at = pointer + "/" + std::to_string(i);
      if (list[i].is_object())
        read(list[i], at);
      else
        Fail(at, "expected an object");
    }
  }

  bool Name(const nlohmann::json& entry, const std::string& pointer, const char* field, std::string& name) {
    auto it = entry.find(field);
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
      Fail(pointer + "/" + field, "expected a non-empty name");
      return false;
    }
    name = it->get<std::string>();
    return true;
  }

  // An absent optional key leaves the field as it was, None for a new button. A key that is
  // present must be valid even when optional.
  void KeyField(const nlohmann::json& entry, const std::string& pointer, const char* field, KeyCode& key, bool required) {
    auto it = entry.find(field);
    if (it == entry.end()) {
      if (required) Fail(pointer + "/" + field, "missing key name");
      return;
    }
    // The order of the tests matters: key holds the parsed value only once ParseKeyCode has
    // succeeded. "None" is a name it accepts, so it has to be refused separately here.
    if (!it->is_string() || !ParseKeyCode(it->get<std::string>(), key) || key == KeyCode::None)
      Fail(pointer + "/" + field, "expected a key name such as \"E\", \"Alpha1\", \"LeftShift\" or \"Mouse0\"");
  }

  void CheckKeys(const nlohmann::json& entry, const std::string& pointer, std::initializer_list<const char*> known) {
    for (const auto& item : entry.items()) {
      const std::string& key = item.key();
      if (std::find_if(known.begin(), known.end(), [&key](const char* k) { return key == k; }) != known.end()) continue;
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(pointer + "/" + key, "unknown field '" + key + "' (" + list + ")");
    }
  }

  // The button is added even if one of its fields failed; Parse discards the whole mapping when
  // there is any error.
  void ReadButton(const nlohmann::json& entry, const std::string& pointer, InputMap& map) {
    CheckKeys(entry, pointer, {"m_ButtonName", "m_Key", "m_AltKey"});
    InputButton button;
    Name(entry, pointer, "m_ButtonName", button.m_ButtonName);
    KeyField(entry, pointer, "m_Key", button.m_Key, true);
    KeyField(entry, pointer, "m_AltKey", button.m_AltKey, false);
    map.buttons.push_back(std::move(button));
  }

  void ReadAxis(const nlohmann::json& entry, const std::string& pointer, InputMap& map) {
    // Fields of both axis types are known here, so a Device axis may carry m_PositiveKey; it is
    // accepted and not read.
    CheckKeys(entry, pointer,
              {"m_AxisName", "m_AxisType", "m_DeviceAxis", "m_PositiveKey", "m_NegativeKey", "m_Sensitivity", "m_Normalize"});
    InputAxis axis;
    Name(entry, pointer, "m_AxisName", axis.m_AxisName);
    // Without a type the axis stays a Device axis. An invalid type does too, so a misspelt
    // "Custom" axis with no m_DeviceAxis gives two errors, one for the type and one for the
    // missing device axis.
    auto type = entry.find("m_AxisType");
    if (type != entry.end()) {
      if (*type == "Device" || *type == 0)
        axis.m_AxisType = StandaloneAxisType::Device;
      else if (*type == "Custom" || *type == 1)
        axis.m_AxisType = StandaloneAxisType::Custom;
      else
        Fail(pointer + "/m_AxisType", "expected \"Device\" (0) or \"Custom\" (1)");
    }
    if (axis.m_AxisType == StandaloneAxisType::Device) {
      Name(entry, pointer, "m_DeviceAxis", axis.m_DeviceAxis);
    } else {
      KeyField(entry, pointer, "m_PositiveKey", axis.m_PositiveKey, true);
      KeyField(entry, pointer, "m_NegativeKey", axis.m_NegativeKey, true);
    }
    if (auto it = entry.find("m_Sensitivity"); it != entry.end()) {
      // The range is tested as a double before narrowing: 1e39 is a valid JSON number but too
      // large for a float, and is refused.
      if (it->is_number() && std::fabs(it->get<double>()) <= std::numeric_limits<float>::max())
        axis.m_Sensitivity = it->get<float>();
      else
        Fail(pointer + "/m_Sensitivity", "expected a finite number");
    }
    if (auto it = entry.find("m_Normalize"); it != entry.end()) {
      if (it->is_boolean())
        axis.m_Normalize = it->get<bool>();
      else
        Fail(pointer + "/m_Normalize", "expected true or false");
    }
    map.axes.push_back(std::move(axis));
  }

  const std::string& m_File;
  std::vector<std::string>& m_Errors;
};

}  // namespace

// ---------------------------------------------------------------- key names

const char* KeyCodeName(KeyCode key) {
  // A negative value turns into a huge index in this cast, so the single bound check covers both
  // ends.
  const auto index = static_cast<std::size_t>(key);
  return index < kKeyNames.size() ? kKeyNames[index] : "None";
}

// Matches the exact spelling, case included, and leaves key untouched when nothing matches.
bool ParseKeyCode(std::string_view name, KeyCode& key) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (name != kKeyNames[i]) continue;
    key = static_cast<KeyCode>(i);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- the mapping

const InputButton* InputMap::FindButton(std::string_view name) const {
  for (const InputButton& button : buttons)
    if (button.m_ButtonName == name) return &button;
  return nullptr;
}

const InputAxis* InputMap::FindAxis(std::string_view name) const {
  for (const InputAxis& axis : axes)
    if (axis.m_AxisName == name) return &axis;
  return nullptr;
}

InputAxis* InputMap::FindAxis(std::string_view name) {
  // The cast is sound because this overload runs on a non-const map; it lets both overloads share
  // one search.
  return const_cast<InputAxis*>(static_cast<const InputMap*>(this)->FindAxis(name));
}

// All or nothing: map is assigned only after a read without errors, so on failure the caller keeps
// its former mapping. Syntax errors are given by line and column, content errors by JSON pointer.
bool InputMap::Parse(std::string_view text, const std::string& file, InputMap& map, std::vector<std::string>& errors) {
  nlohmann::json root;
  JsonFault fault;
  if (!ParseJsonText(text, root, fault)) {
    errors.push_back(file + ": " + LineColumn(text, fault.offset) + ": " + fault.reason);
    return false;
  }
  InputMap read;
  // The list may already hold messages from earlier calls, so success is judged by whether it
  // grew, not by whether it is empty.
  const std::size_t before = errors.size();
  std::vector<std::string> found;
  MapReader reader(file, found);
  reader.Read(root, read);
  errors.insert(errors.end(), found.begin(), found.end());
  if (errors.size() != before) return false;
  map = std::move(read);
  return true;
}

bool InputMap::Load(const std::string& path, InputMap& map, std::vector<std::string>& errors) {
  std::string text;
  std::string reason;
  if (!ReadRegularFile(path, text, reason)) {
    errors.push_back(path + ": " + reason);
    return false;
  }
  return Parse(text, path, map, errors);
}

// ---------------------------------------------------------------- keys and mouse

bool Input::GetKey(KeyCode key) { return ValidKey(key) && Key(key).held; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && Key(key).downFrame == CurrentFrame(); }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && Key(key).upFrame == CurrentFrame(); }
bool Input::AnyKeyDown() { return S().anyDownFrame == CurrentFrame(); }
// Old text stays in the buffer until the next AddText; the stamp is what keeps it from being read
// again.
std::string Input::InputString() { return S().textFrame == CurrentFrame() ? S().text : std::string(); }

// Relies on Mouse0, Mouse1 and Mouse2 being consecutive in KeyCode: button 1 gives Mouse1. Other
// numbers give None, which the key reads answer with false.
static KeyCode MouseKey(int button) {
  return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button) : KeyCode::None;
}

bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
Vector2 Input::MousePosition() { return S().mousePosition; }
Vector2 Input::MouseDelta() { return {DeviceAxis(DeviceAxes::kMouseX), DeviceAxis(DeviceAxes::kMouseY)}; }

// ---------------------------------------------------------------- device axes and touches

float Input::DeviceAxis(std::string_view name) {
  auto it = S().axes.find(name);
  if (it == S().axes.end()) return 0;
  const AxisState& axis = it->second;
  // With 0.5 held and a delta of 2 stamped for frame 8, the axis reads 2.5 in frame 8 and 0.5 in
  // frame 9.
  return axis.held + (axis.deltaFrame == CurrentFrame() ? axis.delta : 0);
}

std::vector<Touch> Input::Touches() {
  const int frame = CurrentFrame();
  std::vector<Touch> touches;
  for (const TouchState& state : S().touches) {
    // Touches fed during this frame show from the next one; ended ones show for their last frame.
    if (state.beganFrame > frame) continue;
    // Tested here too, so the result does not depend on BeginFrame having removed old entries.
    if (state.endedFrame != kNever && state.endedFrame < frame) continue;
    Touch touch;
    touch.fingerId = state.fingerId;
    touch.position = state.position;
    touch.deltaPosition = state.deltaFrame == frame ? state.delta : Vector2();
    touch.pointer = state.pointer;
    // The end is tested first, so a finger that went down and up before the same frame reads as
    // Ended, not Began. Began likewise wins over Moved, though deltaPosition still carries the
    // movement.
    if (state.endedFrame == frame)
      touch.phase = state.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (state.beganFrame == frame)
      touch.phase = TouchPhase::Began;
    else if (state.deltaFrame == frame)
      touch.phase = TouchPhase::Moved;
    else
      touch.phase = TouchPhase::Stationary;
    touches.push_back(touch);
    // With multi-touch off, the earliest contact still visible is the one returned.
    if (!S().multiTouch) break;
  }
  return touches;
}

int Input::TouchCount() { return static_cast<int>(Touches().size()); }
bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
bool Input::MousePresent() { return S().mousePresent; }
void Input::SetMousePresent(bool present) { S().mousePresent = present; }
bool Input::TouchSeen() { return S().touchSeen; }
bool Input::LastInputWasTouch() { return S().lastInputTouch; }

// ---------------------------------------------------------------- named buttons and axes

InputMap* Input::Map() {
  State& s = S();
  if (s.mapSetByHand) return s.map ? &*s.map : nullptr;
  World* world = World::CurrentOrNull();
  const std::string root = world != nullptr ? world->ContentRoot() : std::string();
  if (s.mapRead && s.mapRoot == root) return s.map ? &*s.map : nullptr;
  // Marked as read before trying, so a missing or faulty file is logged once and not opened again
  // on every query. A different content root starts a new attempt.
  s.mapRead = true;
  s.mapRoot = root;
  s.map.reset();
  s.reportedMissing.clear();
  if (root.empty()) return nullptr;
  const std::string file = root + "/input.json";
  // Passing an error code makes exists() report a failure through it instead of throwing.
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    // A content folder of its own (a test's, a mod's) may leave the controls out.
    Log::Warning("[Input] - " + file + " is missing: keys and mouse are not mapped.");
    return nullptr;
  }
  InputMap map;
  std::vector<std::string> errors;
  if (!InputMap::Load(file, map, errors)) {
    for (const std::string& error : errors) Log::Error("[Input] - " + error);
    return nullptr;
  }
  s.map = std::move(map);
  return &*s.map;
}

// From here on Map() no longer looks at the content root; Reset ends that.
void Input::SetMap(InputMap map) {
  S().map = std::move(map);
  S().mapSetByHand = true;
  S().reportedMissing.clear();
}

float Input::GetAxis(std::string_view name) {
  const InputMap* map = Map();
  if (map == nullptr) return 0;
  const InputAxis* axis = map->FindAxis(name);
  if (axis == nullptr) {
    ReportMissing("axis", name);
    return 0;
  }
  // Device values are returned without the clamp below, as m_Normalize applies to key axes.
  if (axis->m_AxisType == StandaloneAxisType::Device) return DeviceAxis(axis->m_DeviceAxis) * axis->m_Sensitivity;
  const bool positive = GetKey(axis->m_PositiveKey);
  const bool negative = GetKey(axis->m_NegativeKey);
  // Both keys or neither give 0. The negative key alone with a sensitivity of 3 gives -3, or -1
  // when m_Normalize is set.
  float value = positive == negative ? 0.0f : positive ? 1.0f : -1.0f;
  value *= axis->m_Sensitivity;
  return axis->m_Normalize ? std::clamp(value, -1.0f, 1.0f) : value;
}

float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }

// Unlike GetAxis, an unknown button name is not logged.
static const InputButton* FindButton(std::string_view name) {
  const InputMap* map = Input::Map();
  return map != nullptr ? map->FindButton(name) : nullptr;
}

bool Input::GetButton(std::string_view name) {
  const InputButton* button = FindButton(name);
  return button != nullptr && (GetKey(button->m_Key) || GetKey(button->m_AltKey));
}

bool Input::GetButtonDown(std::string_view name) {
  const InputButton* button = FindButton(name);
  return button != nullptr && (GetKeyDown(button->m_Key) || GetKeyDown(button->m_AltKey));
}

// True when either key goes up, even if the other one is still held.
bool Input::GetButtonUp(std::string_view name) {
  const InputButton* button = FindButton(name);
  return button != nullptr && (GetKeyUp(button->m_Key) || GetKeyUp(button->m_AltKey));
}

bool Input::SetAxisSensitivity(std::string_view name, float sensitivity) {
  InputMap* map = Map();
  InputAxis* axis = map != nullptr ? map->FindAxis(name) : nullptr;
  // Refuses infinities and NaN, as the file reader does, so the product in GetAxis is not spoilt
  // by its factor.
  if (axis == nullptr || !std::isfinite(sensitivity)) return false;
  axis->m_Sensitivity = sensitivity;
  return true;
}

// ---------------------------------------------------------------- cursor

void Input::SetCursorLocked(bool locked) { S().cursorLocked = locked; }
bool Input::CursorLocked() { return S().cursorLocked; }

// ---------------------------------------------------------------- feeding

void Input::SetKey(KeyCode key, bool down) {
  if (!ValidKey(key)) return;
  KeyState& state = Key(key);
  // Repeated reports of the same state are dropped, so a keyboard's auto-repeat does not count as
  // new presses.
  if (state.held == down) return;
  state.held = down;
  (down ? state.downFrame : state.upFrame) = FeedFrame();
  if (down) S().anyDownFrame = FeedFrame();
  // A release does not count as desk input, so ReleaseAll leaves the last input kind as it was.
  if (down) DeskInput();
}

void Input::MoveMouseTo(Vector2 position) {
  State& s = S();
  // The first position gives no movement, since there is nothing to measure from. Later the delta
  // must be taken before the position is overwritten: from (10, 10) to (13, 14) feeds (3, 4).
  if (s.hasMousePosition) MoveMouseBy(position - s.mousePosition);
  s.mousePosition = position;
  s.hasMousePosition = true;
}

void Input::MoveMouseBy(Vector2 delta) {
  AddAxisDelta(DeviceAxes::kMouseX, delta.x);
  AddAxisDelta(DeviceAxes::kMouseY, delta.y);
  // A report without movement does not count as the player using the mouse.
  if (delta.x != 0 || delta.y != 0) DeskInput();
}

void Input::Scroll(float steps) {
  AddAxisDelta(DeviceAxes::kMouseScroll, steps);
  if (steps != 0) DeskInput();
}

// Pieces typed before the same frame are joined in order; the first piece for a new frame clears
// the old text.
void Input::AddText(std::string_view utf8) {
  State& s = S();
  const int frame = FeedFrame();
  if (s.textFrame != frame) {
    s.text.clear();
    s.textFrame = frame;
  }
  s.text += utf8;
}

void Input::SetDeviceAxis(std::string_view name, float value) {
  auto it = S().axes.find(name);
  if (it == S().axes.end()) it = S().axes.emplace(std::string(name), AxisState{}).first;
  // A value that is not finite is stored as 0, so the axis comes to rest instead of keeping its
  // previous value.
  it->second.held = std::isfinite(value) ? value : 0;
}

void Input::AddDeviceAxisDelta(std::string_view name, float delta) {
  // A NaN let into the sum would spoil everything else fed for that frame, so it is dropped.
  if (std::isfinite(delta)) AddAxisDelta(name, delta);
}

void Input::TouchDown(int fingerId, Vector2 position, bool pointer) {
  // A finger that goes down again without an up has its old contact ended first, so at most one
  // entry per finger is open. This must precede push_back, which may move the entries.
  if (TouchState* old = FindTouch(fingerId)) old->endedFrame = FeedFrame();
  TouchState touch;
  touch.fingerId = fingerId;
  touch.position = position;
  touch.beganFrame = FeedFrame();
  touch.pointer = pointer;
  S().touches.push_back(touch);
  S().touchSeen = true;
  S().lastInputTouch = true;
}

void Input::TouchMove(int fingerId, Vector2 position) {
  TouchState* touch = FindTouch(fingerId);
  if (touch == nullptr) return;
  const int frame = FeedFrame();
  if (touch->deltaFrame != frame) {
    touch->delta = Vector2();
    touch->deltaFrame = frame;
  }
  // Moves before the same frame add up, each measured from the position left by the one before, so
  // the position is updated last.
  touch->delta = touch->delta + (position - touch->position);
  touch->position = position;
}

void Input::TouchUp(int fingerId, Vector2 position, bool canceled) {
  TouchState* touch = FindTouch(fingerId);
  if (touch == nullptr) return;
  // The final movement has to be fed before the end is stamped, because TouchMove finds open
  // contacts only. It adds no entries, so the pointer stays good.
  TouchMove(fingerId, position);
  touch->endedFrame = FeedFrame();
  touch->canceled = canceled;
}

void Input::ReleaseAll() {
  // Starts at 1 to pass over None. Going through SetKey stamps the release of each held key, so
  // the game sees GetKeyUp in the next frame. Touches and deltas already fed are left alone.
  for (std::size_t i = 1; i < S().keys.size(); ++i) SetKey(static_cast<KeyCode>(i), false);
  for (auto& [name, axis] : S().axes) axis.held = 0;
}

void Input::BeginFrame() {
  const int frame = CurrentFrame();
  // The comparison is strict: a touch with end stamp 12 must survive frame 12, where it is shown
  // as ended, and goes in frame 13.
  std::erase_if(S().touches, [frame](const TouchState& t) { return t.endedFrame != kNever && t.endedFrame < frame; });
}

// Settings return to their defaults too: multi-touch on, cursor unlocked and no mouse present
// until SetMousePresent is called again.
void Input::Reset() { S() = State{}; }

}  // namespace hearth
