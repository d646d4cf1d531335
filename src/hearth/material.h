#pragma once
// Materials: a shader name with named float and colour properties and shader keywords.
//
// A material is a data asset, `content/assets/<path>.json`:
// `{"type": "Material", "m_Shader": "Skybox/Blended", "m_Floats": {"_Blend": 0},
//   "m_Colors": {"_Tint": [1, 1, 1]}, "m_Keywords": ["FOG_ON"]}`.
// Data assets are loaded once per world, so every user of a path shares one material and
// sees what the others set on it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/resources.h"

namespace hearth {

/// Named values in the order they were first set; written in content as a JSON object.
template <class T>
struct PropertyTable {
  std::vector<std::pair<std::string, T>> entries;

  /// The value of `name`, or null when it has none.
  const T* Find(std::string_view name) const {
    for (const auto& [key, value] : entries)
      if (key == name) return &value;
    return nullptr;
  }
  /// Replaces the value of `name`, or adds it last.
  void Set(std::string_view name, T value) {
    for (auto& [key, existing] : entries) {
      if (key == name) {
        existing = std::move(value);
        return;
      }
    }
    entries.emplace_back(std::string(name), std::move(value));
  }
};

namespace detail {
/// Fails unless `node` is a JSON object; the keys are then read one by one.
bool ExpectPropertyTable(const ContentNode& node, ReadContext& context);
}  // namespace detail

template <class T>
struct FieldCodec<PropertyTable<T>> : PlainCopy {
  static void Read(const ContentNode& node, PropertyTable<T>& value, ReadContext& context) {
    if (!detail::ExpectPropertyTable(node, context)) return;
    PropertyTable<T> read;
    for (const std::string& key : node.Keys()) {
      T element{};
      FieldCodec<T>::Read(node.Get(key), element, context);
      read.Set(key, std::move(element));
    }
    value = std::move(read);
  }
};

/// A four-component shader vector ("_BoxMin"); written in content as [x, y, z, w].
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vector4&) const = default;
};

template <>
struct FieldCodec<Vector4> : PlainCopy {
  static void Read(const ContentNode& node, Vector4& value, ReadContext& context);
};

/// A shader with its property values and enabled keywords.
class Material : public DataAsset {
  HEARTH_TYPE(Material, DataAsset)
 public:
  /// The shader's name ("Hidden/Nimbo/FogArea").
  std::string m_Shader;
  PropertyTable<float> m_Floats;
  PropertyTable<Color> m_Colors;
  PropertyTable<Vector4> m_Vectors;
  /// Enabled keywords, each once.
  std::vector<std::string> m_Keywords;

  /// Whether the float `name` was ever set.
  bool HasFloat(std::string_view name) const { return m_Floats.Find(name) != nullptr; }
  /// The float `name`, or 0 when it was never set.
  float GetFloat(std::string_view name) const;
  /// Sets the float `name` ("_Blend").
  void SetFloat(std::string_view name, float value) { m_Floats.Set(name, value); }
  /// The colour `name`, or transparent black when it was never set.
  Color GetColor(std::string_view name) const;
  /// Sets the colour `name`.
  void SetColor(std::string_view name, Color value) { m_Colors.Set(name, value); }

  /// The vector `name`, or the zero vector when it was never set.
  Vector4 GetVector(std::string_view name) const;
  /// Sets the vector `name`.
  void SetVector(std::string_view name, Vector4 value) { m_Vectors.Set(name, value); }

  /// Turns a shader keyword on; on twice is still once.
  void EnableKeyword(std::string_view keyword);
  /// Turns a shader keyword off; off when it was not on does nothing.
  void DisableKeyword(std::string_view keyword);
  /// Whether a shader keyword is on.
  bool IsKeywordEnabled(std::string_view keyword) const;
};

}  // namespace hearth
