/*
 * Keeps one process-wide table of types and answers questions about them by name and by ancestry.
 * TypeRegistry::Add appends a type whose base must already be registered, copying the base's
 * ancestor list. Field and handler lookups climb the base links, while Subtypes scans the whole
 * table and caches what it finds.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hearth/type_registry.h"

namespace hearth {
namespace {
// The storage owns each TypeInfo on the heap, so references stay valid while both vectors grow.
// The plain pointers are what All hands out.
struct RegistryData {
  std::vector<TypeInfo*> types;
  std::vector<std::unique_ptr<TypeInfo>> storage;
};
RegistryData& Registry() {
  // Made on first use, so types can register during static initialisation in whatever order the
  // source files run.
  static RegistryData data;
  return data;
}
}  // namespace

Object::Object() : m_Alive(std::make_shared<bool>(true)) {}

// The flag is shared, so a holder of a copy can still read it after the object is gone.
Object::~Object() { *m_Alive = false; }

const TypeInfo& Object::GetType() const { return StaticType(); }

const TypeInfo& Object::StaticType() {
  static TypeInfo& info = TypeRegistry::Add("Object", nullptr);
  return info;
}

const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo** owner) const {
  // The search starts at the type itself, so a derived field hides a base field of the same name.
  // When nothing matches, owner is left untouched.
  for (const TypeInfo* type = this; type != nullptr; type = type->m_Base) {
    for (const FieldInfo& field : type->m_Fields) {
      if (field.name != name) continue;
      if (owner != nullptr) *owner = type;
      return &field;
    }
  }
  return nullptr;
}

const HandlerInfo* TypeInfo::FindHandler(std::string_view name, const TypeInfo** owner) const {
  for (const TypeInfo* type = this; type != nullptr; type = type->m_Base) {
    for (const HandlerInfo& handler : type->m_Handlers) {
      if (handler.name != name) continue;
      if (owner != nullptr) *owner = type;
      return &handler;
    }
  }
  return nullptr;
}

const std::vector<const TypeInfo*>& TypeInfo::Subtypes() const {
  // Types register during static initialisation; recompute only if more arrived since.
  if (m_SubtypesGeneration != TypeRegistry::Generation()) {
    m_Subtypes.clear();
    for (const TypeInfo* type : TypeRegistry::All())
      if (type->IsA(*this)) m_Subtypes.push_back(type);
    m_SubtypesGeneration = TypeRegistry::Generation();
  }
  return m_Subtypes;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  for (const TypeInfo* type : Registry().types)
    if (type->Name() == name) return type;
  return nullptr;
}

const std::vector<TypeInfo*>& TypeRegistry::All() { return Registry().types; }

// Types are only ever added, so their count serves as a version number.
std::size_t TypeRegistry::Generation() { return Registry().types.size(); }

TypeInfo& TypeRegistry::Add(std::string_view name, const TypeInfo* base) {
  RegistryData& data = Registry();
  if (Find(name) != nullptr) {
    // Content names types by name alone, so a second one would silently shadow the first.
    std::fprintf(stderr, "hearth: two registered types are named '%.*s'\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  auto info = std::make_unique<TypeInfo>();
  info->m_Name = std::string(name);
  info->m_Base = base;
  if (base != nullptr) info->m_Ancestors = base->m_Ancestors;
  // Taken before the type adds itself, so its own entry sits at index m_Depth: Object has depth 0,
  // and a type directly below it has depth 1.
  info->m_Depth = info->m_Ancestors.size();
  info->m_Ancestors.push_back(info.get());
  info->m_Id = static_cast<int>(data.types.size());
  info->m_Cast = [](Object* object) -> void* { return object; };
  data.types.push_back(info.get());
  data.storage.push_back(std::move(info));
  return *data.types.back();
}

}  // namespace hearth
