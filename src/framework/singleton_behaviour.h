#pragma once
/// Bases of the scene singletons and the data-asset singletons, reached through `Instance()`.

#include <fmt/format.h>

#include "hearth/component.h"
#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/world.h"

namespace Emberwild {

/// Base of a component of which a scene holds one; `T` is the derived component.
/// The derived class registers with `HEARTH_TYPE(T, hearth::Behaviour)`.
template <class T>
class SingletonBehaviour : public hearth::Behaviour {
 public:
  /// The active T of the loaded scenes, found on first use and cached; null when there is none.
  static T* Instance() {
    if (IsUsable(m_Instance.Get())) return m_Instance.Get();
    m_Instance.Reset();
    if (hearth::World::CurrentOrNull() == nullptr) return nullptr;
    m_Instance = hearth::FindObjectOfType<T>();
    return m_Instance.Get();
  }

 private:
  // A live instance of another world (a test's previous world) is not this world's singleton.
  static bool IsUsable(T* instance) {
    return instance != nullptr && &instance->GetWorld() == hearth::World::CurrentOrNull();
  }

  inline static hearth::Ref<T> m_Instance;
};

/// Base of a data asset of which the project holds one; `T` is the derived asset type.
/// The derived class registers with `HEARTH_TYPE(T, hearth::DataAsset)`.
template <class T>
class AssetSingleton : public hearth::DataAsset {
 public:
  /// The first asset of type T in the content folder; null, with an error logged, when there is none.
  static T* Instance() {
    if (m_Instance) return m_Instance.Get();
    if (hearth::World* world = hearth::World::CurrentOrNull()) {
      const auto found = world->GetResources().LoadAll<T>("");
      if (!found.empty()) m_Instance = found.front();
    }
    if (!m_Instance)
      hearth::Log::Error(
          fmt::format("[AssetSingleton] - No object of type '{0}' was found in the project!", T::StaticType().Name()));
    return m_Instance.Get();
  }

 private:
  inline static hearth::Ref<T> m_Instance;
};

}  // namespace Emberwild
