#pragma once
// Keys, mouse, touches and the named axes and buttons of content/input.json.
//
// Front ends (the SDL window, the headless driver, tests) feed what happened; the game reads
// it. Everything fed belongs to the next frame the world steps: a key pressed between two
// frames reads as down (GetKeyDown) during exactly the next frame, even if it was released
// again before that frame ran. So feeding needs no call at the frame boundary; BeginFrame only
// drops what is left of frames already past. The state is class-wide, as game code expects;
// tests start from a clean one with Reset().

#include <string>
#include <string_view>
#include <vector>

#include "hearth/math.h"

namespace hearth {

/// A key of the keyboard, a mouse button or a gamepad button.
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Tab, Escape, Return, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  GamepadSouth, GamepadEast, GamepadWest, GamepadNorth, GamepadLeftShoulder, GamepadRightShoulder,
  GamepadBack, GamepadStart, GamepadLeftStick, GamepadRightStick,
  Count
};

/// The name content uses for a key ("E", "Alpha1", "LeftShift", "Mouse0", ...).
const char* KeyCodeName(KeyCode key);
/// Reads a key name; false for an unknown one.
bool ParseKeyCode(std::string_view name, KeyCode& key);

/// The device axes the platform feeds. Widgets and front ends may feed axes of other names too.
namespace DeviceAxes {
inline constexpr const char* kMouseX = "Mouse X";  ///< screen units moved right this frame
inline constexpr const char* kMouseY = "Mouse Y";  ///< screen units moved up this frame
inline constexpr const char* kMouseScroll = "Mouse ScrollWheel";  ///< wheel steps this frame, up positive
inline constexpr const char* kGamepadLeftX = "Gamepad Left X";  ///< -1..1, right positive
inline constexpr const char* kGamepadLeftY = "Gamepad Left Y";  ///< -1..1, up positive
inline constexpr const char* kGamepadRightX = "Gamepad Right X";
inline constexpr const char* kGamepadRightY = "Gamepad Right Y";
inline constexpr const char* kGamepadLeftTrigger = "Gamepad Left Trigger";  ///< 0..1
inline constexpr const char* kGamepadRightTrigger = "Gamepad Right Trigger";
}  // namespace DeviceAxes

/// Where a touch is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, in screen units (origin lower-left).
struct Touch {
  int fingerId = 0;
  Vector2 position;
  /// Movement during the current frame.
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  /// This finger also drives the event system's pointer (the first finger down does).
  bool pointer = false;
};

/// A named button: true while one of its keys is held.
struct InputButton {
  std::string m_ButtonName;
  KeyCode m_Key = KeyCode::None;
  /// A second key for the same button; None when there is none.
  KeyCode m_AltKey = KeyCode::None;
};

/// Where a named axis takes its value from.
enum class StandaloneAxisType { Device = 0, Custom = 1 };

/// A named axis: a device axis times the sensitivity, or +1/-1 from two keys.
struct InputAxis {
  std::string m_AxisName;
  StandaloneAxisType m_AxisType = StandaloneAxisType::Device;
  /// Device axes only: the platform's axis name (see DeviceAxes).
  std::string m_DeviceAxis;
  /// Custom axes only.
  KeyCode m_PositiveKey = KeyCode::None;
  KeyCode m_NegativeKey = KeyCode::None;
  /// Multiplies the value (the touch speed of the settings changes it at run time).
  float m_Sensitivity = 1;
  /// Custom axes only: the value is kept in -1..1.
  bool m_Normalize = false;
};

/// The buttons and axes of content/input.json; names are looked up exactly, the first match winning.
struct InputMap {
  std::vector<InputButton> buttons;
  std::vector<InputAxis> axes;

  const InputButton* FindButton(std::string_view name) const;
  const InputAxis* FindAxis(std::string_view name) const;
  InputAxis* FindAxis(std::string_view name);

  /// Reads a mapping; on any problem fills `errors` ("<file>: <JSON pointer>: <what>") and returns false.
  static bool Parse(std::string_view text, const std::string& file, InputMap& map, std::vector<std::string>& errors);
  /// Reads a mapping file; a missing file is an error too.
  static bool Load(const std::string& path, InputMap& map, std::vector<std::string>& errors);
};

/// Class-wide input state; see the top of this file for how frames are counted.
class Input {
 public:
  // ---- reading: keys and mouse ----
  /// Held now.
  static bool GetKey(KeyCode key);
  /// Went down / up during the current frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Any key or button went down during the current frame.
  static bool AnyKeyDown();
  /// The text typed during the current frame (UTF-8).
  static std::string InputString();
  /// Mouse buttons 0 (left), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// The pointer in screen units, origin lower-left.
  static Vector2 MousePosition();
  /// The pointer's movement during the current frame, screen units.
  static Vector2 MouseDelta();

  // ---- reading: device axes, touches ----
  /// A device axis: its held value plus what was fed for the current frame; 0 when never fed.
  static float DeviceAxis(std::string_view name);
  /// The touches of the current frame, in order of their first contact.
  static std::vector<Touch> Touches();
  static int TouchCount();
  /// Whether every finger counts or only the first (the platform's multi-touch switch).
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  /// Whether the platform has a mouse (a desktop); the window says so, a headless run has none.
  static bool MousePresent();
  static void SetMousePresent(bool present);
  /// Whether any finger has touched the screen since the start (or the last Reset).
  static bool TouchSeen();
  /// Whether the player's last input was a finger: true from a touch until a key press, a mouse
  /// movement or a wheel step made while no finger is on the screen.
  static bool LastInputWasTouch();

  // ---- reading: the named buttons and axes of the mapping ----
  /// A named axis; 0 for a name the mapping lacks (logged once per name).
  static float GetAxis(std::string_view name);
  /// The same: the platform gives no smoothed values, so raw and smoothed agree.
  static float GetAxisRaw(std::string_view name);
  /// A named button held / went down / went up; false for a name the mapping lacks.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  /// Sets a named axis's sensitivity; false when the mapping has no such axis.
  static bool SetAxisSensitivity(std::string_view name, float sensitivity);
  /// The mapping: the one set by SetMap, or <content root>/input.json of the current world, read
  /// once (its errors are logged once); null when it could not be read.
  static InputMap* Map();
  /// Uses this mapping from now on, whatever the content root.
  static void SetMap(InputMap map);

  // ---- cursor ----
  /// The game asks for the pointer to be hidden and held in the window (mouse look); the window applies it.
  static void SetCursorLocked(bool locked);
  static bool CursorLocked();

  // ---- feeding (front ends, driver, tests) ----
  static void SetKey(KeyCode key, bool down);
  /// The pointer moved to `position`; the delta is taken from the last position.
  static void MoveMouseTo(Vector2 position);
  /// The pointer moved by `delta` without a position (a captured cursor).
  static void MoveMouseBy(Vector2 delta);
  static void Scroll(float steps);
  static void AddText(std::string_view utf8);
  /// Sets the held value of a device axis (a stick, an on-screen joystick).
  static void SetDeviceAxis(std::string_view name, float value);
  /// Adds to a device axis for the next frame only (a look pad's movement).
  static void AddDeviceAxisDelta(std::string_view name, float delta);
  /// `pointer`: the front end also sends this finger to the event system as its pointer.
  static void TouchDown(int fingerId, Vector2 position, bool pointer = false);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchUp(int fingerId, Vector2 position, bool canceled = false);
  /// Releases every key and device axis (focus lost).
  static void ReleaseAll();

  /// Drops ended touches and spent per-frame values; the window loop calls it once a frame.
  static void BeginFrame();
  /// Forgets everything, mapping included.
  static void Reset();
};

}  // namespace hearth
