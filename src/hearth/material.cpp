/*
 * Registers the material's fields, reads four-component vectors from content, and looks up
 * properties and keywords. Lookups are linear searches by exact name, and a missing property
 * yields a zero value instead of an error.
 */
#include "hearth/material.h"

#include <algorithm>

namespace hearth {

HEARTH_REGISTER(Material) {
  fields.Add("m_Shader", &Material::m_Shader);
  fields.Add("m_Floats", &Material::m_Floats);
  fields.Add("m_Colors", &Material::m_Colors);
  fields.Add("m_Vectors", &Material::m_Vectors);
  fields.Add("m_Keywords", &Material::m_Keywords);
}

void FieldCodec<Vector4>::Read(const ContentNode& node, Vector4& value, ReadContext& context) {
  float parts[4] = {0, 0, 0, 0};
  // A node of the wrong shape is reported and leaves `value` as it was.
  if (!node.IsArray() || node.Size() != 4) {
    context.Fail(node, "expected [x, y, z, w]");
    return;
  }
  for (std::size_t i = 0; i < 4; ++i) FieldCodec<float>::Read(node.At(i), parts[i], context);
  value = {parts[0], parts[1], parts[2], parts[3]};
}

namespace detail {
bool ExpectPropertyTable(const ContentNode& node, ReadContext& context) {
  if (node.IsObject()) return true;
  context.Fail(node, "expected an object");
  return false;
}
}  // namespace detail

float Material::GetFloat(std::string_view name) const {
  const float* value = m_Floats.Find(name);
  // A stored 0 and a missing name give the same result; HasFloat tells them apart.
  return value != nullptr ? *value : 0.0f;
}

Color Material::GetColor(std::string_view name) const {
  const Color* value = m_Colors.Find(name);
  return value != nullptr ? *value : Color::Clear();
}

Vector4 Material::GetVector(std::string_view name) const {
  const Vector4* value = m_Vectors.Find(name);
  return value != nullptr ? *value : Vector4{};
}

void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps the list free of duplicates and in the order keywords were first enabled.
  if (!IsKeywordEnabled(keyword)) m_Keywords.emplace_back(keyword);
}

// Removes every equal entry, so a duplicate placed straight into the public list goes too.
void Material::DisableKeyword(std::string_view keyword) { std::erase(m_Keywords, keyword); }

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(m_Keywords.begin(), m_Keywords.end(), keyword) != m_Keywords.end();
}

}  // namespace hearth
