#pragma once
// Typed arrays, and a few single values, kept as text values of the preferences store.
// The stored form binds across builds: see docs/pref_arrays.md.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hearth/math.h"
#include "hearth/preferences.h"

namespace Emberwild {

/// The type marker, the first byte of every stored array.
enum class ArrayType : std::uint8_t {
  Float = 0,
  Int32 = 1,
  Bool = 2,
  String = 3,
  Vector2 = 4,
  Vector3 = 5,
  Quaternion = 6,
  Color = 7,
};

/// The marker's name as the messages write it ("Float", "Int32", ...); its number when outside the table.
std::string ArrayTypeName(ArrayType type);

/// Why a stored value was not read.
enum class ArrayReadError {
  None,       ///< read
  Corrupt,    ///< not a block of the expected layout (also: not Base64)
  WrongType,  ///< a well-formed block of another type
};

/// Where setters write: a store (each write its own transaction) or a batch (applied at its Commit).
class PrefsTarget {
 public:
  /// Writes go straight to `prefs`.
  PrefsTarget(hearth::Preferences& prefs) : m_Prefs(&prefs) {}
  /// Writes are queued in `batch`.
  PrefsTarget(hearth::PreferencesBatch& batch) : m_Batch(&batch) {}

  /// Stores an integer; false when the store failed (a batch always takes it).
  bool SetInt(std::string_view key, int value) const;
  /// Stores a text; false when the store failed (a batch always takes it).
  bool SetString(std::string_view key, std::string_view value) const;

 private:
  hearth::Preferences* m_Prefs = nullptr;
  hearth::PreferencesBatch* m_Batch = nullptr;
};

/// Stores typed arrays as Base64 text under the keys it is given; never deletes a key.
///
/// Every operation reads or writes the current world's store unless given another
/// store (or, for setters, a batch). Rejected values are logged as errors with the key
/// and read as empty; nothing is thrown. Holds no state between calls.
class PrefArrays {
 public:
  PrefArrays() = delete;

  /// The current world's store: the default of every operation.
  static hearth::Preferences& WorldPrefs();

  // ---- Array setters: each replaces the whole value under the key -------------------

  /// Stores 32-bit integers (marker Int32).
  static bool SetIntArray(std::string_view key, std::span<const int> values, PrefsTarget target = WorldPrefs());
  /// Stores floats (marker Float).
  static bool SetFloatArray(std::string_view key, std::span<const float> values, PrefsTarget target = WorldPrefs());
  /// Stores 2-vectors (marker Vector2).
  static bool SetVector2Array(std::string_view key, std::span<const hearth::Vector2> values,
                              PrefsTarget target = WorldPrefs());
  /// Stores 3-vectors (marker Vector3).
  static bool SetVector3Array(std::string_view key, std::span<const hearth::Vector3> values,
                              PrefsTarget target = WorldPrefs());
  /// Stores quaternions (marker Quaternion).
  static bool SetQuaternionArray(std::string_view key, std::span<const hearth::Quaternion> values,
                                 PrefsTarget target = WorldPrefs());
  /// Stores colours (marker Color).
  static bool SetColorArray(std::string_view key, std::span<const hearth::Color> values,
                            PrefsTarget target = WorldPrefs());
  /// Stores booleans, 8 to a byte.
  static bool SetBoolArray(std::string_view key, const std::vector<bool>& values, PrefsTarget target = WorldPrefs());
  /// Stores texts of at most 255 UTF-16 units each; false and nothing stored otherwise.
  static bool SetStringArray(std::string_view key, std::span<const std::string> values,
                             PrefsTarget target = WorldPrefs());
  /// Stores texts that may be absent; false and nothing stored when one is absent or too long.
  static bool SetStringArray(std::string_view key, std::span<const std::optional<std::string>> values,
                             PrefsTarget target = WorldPrefs());

  // ---- Array getters: empty when absent (silently) or rejected (logged) --------------

  /// The stored integers.
  static std::vector<int> GetIntArray(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The stored floats.
  static std::vector<float> GetFloatArray(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The stored 2-vectors.
  static std::vector<hearth::Vector2> GetVector2Array(std::string_view key,
                                                      const hearth::Preferences& prefs = WorldPrefs());
  /// The stored 3-vectors.
  static std::vector<hearth::Vector3> GetVector3Array(std::string_view key,
                                                      const hearth::Preferences& prefs = WorldPrefs());
  /// The stored quaternions.
  static std::vector<hearth::Quaternion> GetQuaternionArray(std::string_view key,
                                                            const hearth::Preferences& prefs = WorldPrefs());
  /// The stored colours.
  static std::vector<hearth::Color> GetColorArray(std::string_view key,
                                                  const hearth::Preferences& prefs = WorldPrefs());
  /// The stored booleans.
  static std::vector<bool> GetBoolArray(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The stored texts.
  static std::vector<std::string> GetStringArray(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());

  // ---- The same with a default: `defaultSize` copies of `defaultValue` only when the key is absent ----

  /// The stored integers, or the default when the key is absent.
  static std::vector<int> GetIntArray(std::string_view key, int defaultValue, std::size_t defaultSize,
                                      const hearth::Preferences& prefs = WorldPrefs());
  /// The stored floats, or the default when the key is absent.
  static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, std::size_t defaultSize,
                                          const hearth::Preferences& prefs = WorldPrefs());
  /// The stored 2-vectors, or the default when the key is absent.
  static std::vector<hearth::Vector2> GetVector2Array(std::string_view key, hearth::Vector2 defaultValue,
                                                      std::size_t defaultSize,
                                                      const hearth::Preferences& prefs = WorldPrefs());
  /// The stored 3-vectors, or the default when the key is absent.
  static std::vector<hearth::Vector3> GetVector3Array(std::string_view key, hearth::Vector3 defaultValue,
                                                      std::size_t defaultSize,
                                                      const hearth::Preferences& prefs = WorldPrefs());
  /// The stored quaternions, or the default when the key is absent.
  static std::vector<hearth::Quaternion> GetQuaternionArray(std::string_view key, hearth::Quaternion defaultValue,
                                                            std::size_t defaultSize,
                                                            const hearth::Preferences& prefs = WorldPrefs());
  /// The stored colours, or the default when the key is absent.
  static std::vector<hearth::Color> GetColorArray(std::string_view key, hearth::Color defaultValue,
                                                  std::size_t defaultSize,
                                                  const hearth::Preferences& prefs = WorldPrefs());
  /// The stored booleans, or the default when the key is absent.
  static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, std::size_t defaultSize,
                                        const hearth::Preferences& prefs = WorldPrefs());
  /// The stored texts, or the default when the key is absent.
  static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue,
                                                 std::size_t defaultSize,
                                                 const hearth::Preferences& prefs = WorldPrefs());

  // ---- Single values ------------------------------------------------------------------

  /// Stores a 2-vector as a Float array of 2.
  static bool SetVector2(std::string_view key, hearth::Vector2 value, PrefsTarget target = WorldPrefs());
  /// Stores a 3-vector as a Float array of 3.
  static bool SetVector3(std::string_view key, hearth::Vector3 value, PrefsTarget target = WorldPrefs());
  /// Stores a quaternion as a Float array of 4 (x, y, z, w).
  static bool SetQuaternion(std::string_view key, hearth::Quaternion value, PrefsTarget target = WorldPrefs());
  /// Stores a colour as a Float array of 4 (r, g, b, a).
  static bool SetColor(std::string_view key, hearth::Color value, PrefsTarget target = WorldPrefs());
  /// The first 2 stored floats; the zero vector when fewer.
  static hearth::Vector2 GetVector2(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The first 3 stored floats; the zero vector when fewer.
  static hearth::Vector3 GetVector3(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The first 4 stored floats; the identity rotation when fewer.
  static hearth::Quaternion GetQuaternion(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The first 4 stored floats; (0, 0, 0, 0) when fewer.
  static hearth::Color GetColor(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The stored 2-vector, or `defaultValue` when the key is absent.
  static hearth::Vector2 GetVector2(std::string_view key, hearth::Vector2 defaultValue,
                                    const hearth::Preferences& prefs = WorldPrefs());
  /// The stored 3-vector, or `defaultValue` when the key is absent.
  static hearth::Vector3 GetVector3(std::string_view key, hearth::Vector3 defaultValue,
                                    const hearth::Preferences& prefs = WorldPrefs());
  /// The stored quaternion, or `defaultValue` when the key is absent.
  static hearth::Quaternion GetQuaternion(std::string_view key, hearth::Quaternion defaultValue,
                                          const hearth::Preferences& prefs = WorldPrefs());
  /// The stored colour, or `defaultValue` when the key is absent.
  static hearth::Color GetColor(std::string_view key, hearth::Color defaultValue,
                                const hearth::Preferences& prefs = WorldPrefs());

  /// Stores the integer 1 or 0; true when the store took it.
  static bool SetBool(std::string_view name, bool value, PrefsTarget target = WorldPrefs());
  /// True exactly when the stored integer is 1.
  static bool GetBool(std::string_view name, const hearth::Preferences& prefs = WorldPrefs());
  /// True exactly when the stored integer, with `defaultValue` as 1 or 0 for an absent key, is 1.
  static bool GetBool(std::string_view name, bool defaultValue, const hearth::Preferences& prefs = WorldPrefs());

  /// Stores the low and high 32 bits under key + "_lowBits" and key + "_highBits".
  static bool SetLong(std::string_view key, std::int64_t value, PrefsTarget target = WorldPrefs());
  /// The 64-bit integer from its two halves (an absent half reads as 0).
  static std::int64_t GetLong(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());
  /// The 64-bit integer; an absent half reads as that half of `defaultValue`.
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue,
                              const hearth::Preferences& prefs = WorldPrefs());
  /// The low and high 32 bits of `value`.
  static void SplitLong(std::int64_t value, int& lowBits, int& highBits);

  /// Logs key + " is a " + type name + " array" for a stored array (diagnostics).
  static void ShowArrayType(std::string_view key, const hearth::Preferences& prefs = WorldPrefs());

  // ---- The stored text alone, without a store or a log: for tools and fuzzing --------

  /// Decodes a stored text as an array of T (int, float, bool, std::string or a hearth
  /// vector type); `out` is empty, and holds no memory, unless the result is None.
  template <typename T>
  static ArrayReadError Decode(std::string_view stored, std::vector<T>& out);
  /// The marker of a stored text (of the part before the first "|" when there is one);
  /// nullopt when that part is not Base64 or holds no byte.
  static std::optional<ArrayType> StoredType(std::string_view stored);
};

}  // namespace Emberwild
