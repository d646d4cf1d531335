#pragma once
/// The levels' haze: local fog volumes (`NimboFogArea`) and the global fog of every shader of
/// the game (`DodGlobalFog`). Both only hand values to the shaders.

#include <memory>
#include <span>
#include <utility>

#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/material.h"
#include "hearth/math.h"

/// Turns its box-shaped object into a fog volume: its renderer gets the fog material, fed the
/// box's extent every frame.
class NimboFogArea : public hearth::Behaviour {
  HEARTH_TYPE(NimboFogArea, hearth::Behaviour)
 public:
  /// The fog area created last.
  static NimboFogArea* Instance;

  hearth::Ref<hearth::GameObject> VolumeObj;
  hearth::Vector3 VolumeSize;
  /// Editor-set, or made from "Hidden/Nimbo/FogArea" when enabled.
  hearth::Ref<hearth::Material> FogMaterial;
  hearth::Color FogColor{0.5f, 0.6f, 0.7f, 1};

  hearth::Color NewFogColor() const { return FogColor; }
  void SetNewFogColor(hearth::Color color);
  /// The scene's sky material's "_DayNightCtrl".
  void SetDayNightFillAmount(float f);
  /// The material's "_Visibility" and the renderer's sorting order.
  void SetVisibilityAndDrawOrder(float v, int order);

  /// The renderer's sorting order last set.
  int SortingOrder() const { return m_SortingOrder; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<hearth::Material> m_OwnMaterial;
  int m_SortingOrder = 0;
};

enum class FogType { None = 0, Linear = 1, Exponential = 2, Exp2 = 3 };

template <>
struct hearth::EnumNames<FogType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"None", 0}, {"Linear", 1}, {"Exponential", 2}, {"Exp2", 3}};
    return names;
  }
};

/// Sets the global fog of all the game's shaders when enabled; switches it to none when disabled.
class DodGlobalFog : public hearth::Behaviour {
  HEARTH_TYPE(DodGlobalFog, hearth::Behaviour)
 public:
  FogType m_fogType = FogType::Linear;
  hearth::Color m_fogColor = hearth::Color::White();
  float m_depthFogStart = 0;
  float m_depthFogEnd = 0;
  hearth::Color m_hightfogcolor = hearth::Color::White();
  float m_heightFogStart = 0;
  float m_fogHeight = 0;
  float m_fogIntensity = 0.008f;
  float m_skyboxFogHeight = 0;
  float m_skyboxFogIntensity = 0.8f;
  hearth::Color m_sunColor{0.6f, 0.2f, 0.2f, 1};
  bool m_SunOn = false;

  void SetGlobalFog();
  static void SetFogType(FogType fogType);
  static void SetPlatform();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
