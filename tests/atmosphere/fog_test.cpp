// The fog areas' boxes and the global fog's values and keywords.
#include "atmosphere/fog.h"

#include <gtest/gtest.h>

#include "hearth/graphics_settings.h"
#include "hearth/mesh_renderer.h"
#include "hearth/world.h"

namespace {

using hearth::Shader;

TEST(NimboFogArea, RoundsOnlyTheScalesXAndFeedsABoxAHairLarger) {
  hearth::World world;
  hearth::GameObject& object = hearth::GameObject::Create("Lake Fog");
  // The object stays inactive until its scale and renderer are in place, so the fog area finds
  // both when it wakes.
  object.SetActive(false);
  object.GetTransform().SetLocalScale({2.345f, 1, 4});
  auto* renderer = object.AddComponent<hearth::MeshRenderer>();
  auto* fog = object.AddComponent<NimboFogArea>();
  object.SetActive(true);
  world.Step(1.0 / 60);
  EXPECT_EQ(NimboFogArea::Instance, fog);
  ASSERT_TRUE(fog->FogMaterial);
  EXPECT_EQ(fog->FogMaterial->m_Shader, "Hidden/Nimbo/FogArea");
  // The renderer must hold the very material the fog area exposes; a copy would miss the later
  // changes made through FogMaterial.
  EXPECT_EQ(renderer->m_Material.Get(), fog->FogMaterial.Get());
  const hearth::Vector3 scale = object.GetTransform().LocalScale();
  // Only x is rounded to hundredths, 2.345 to 2.34; y and z keep their values.
  EXPECT_FLOAT_EQ(scale.x, 2.34f);
  EXPECT_FLOAT_EQ(scale.y, 1);
  EXPECT_FLOAT_EQ(scale.z, 4);
  const hearth::Vector4 low = fog->FogMaterial->GetVector("_BoxMin"), high = fog->FogMaterial->GetVector("_BoxMax");
  // Each half extent is 0.5051 times the scale: 0.5051 for y = 1 and 2.0204 for z = 4. For x it is
  // 2.345 * 0.5051 = 1.18446, so the box is built from the scale before rounding; 2.34 would give
  // 1.18193.
  EXPECT_NEAR(low.x, -1.18446, 1e-5);
  EXPECT_NEAR(low.y, -0.5051, 1e-6);
  EXPECT_NEAR(low.z, -2.0204, 1e-5);
  EXPECT_NEAR(high.x, 1.18446, 1e-5);
  EXPECT_NEAR(high.z, 2.0204, 1e-5);
  EXPECT_EQ(high.w, 0);
  fog->SetNewFogColor({0.2f, 0.3f, 0.4f, 0.5f});
  EXPECT_EQ(fog->FogMaterial->GetColor("_Color"), (hearth::Color{0.2f, 0.3f, 0.4f, 0.5f}));
}

// Midpoints of the hundredths go to the even neighbour; others to the nearest.
TEST(NimboFogArea, TheXScaleRoundsHalfToEven) {
  // 0.125 is an exact tie and goes down to 0.12, while 2.355 goes up to 2.36, since 6 is the even
  // digit. Decimals such as 2.345 have no exact binary form but must still count as ties. The
  // negative case mirrors the positive one.
  const struct {
    float given, rounded;
  } cases[] = {{2.345f, 2.34f}, {2.355f, 2.36f}, {1.005f, 1.0f}, {0.125f, 0.12f}, {3.3333f, 3.33f}, {-2.345f, -2.34f}};
  // A new world for each case keeps one case's fog object from affecting the next.
  for (const auto& c : cases) {
    hearth::World world;
    hearth::GameObject& object = hearth::GameObject::Create("Fog");
    object.SetActive(false);
    object.GetTransform().SetLocalScale({c.given, 1, 1});
    object.AddComponent<NimboFogArea>();
    object.SetActive(true);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, c.rounded) << c.given;
  }
}

TEST(DodGlobalFog, DefaultsTurnLinearOnAndDisablingLeavesOnlyNone) {
  hearth::World world;
  auto* fog = hearth::GameObject::Create("Fog").AddComponent<DodGlobalFog>();
  world.Step(1.0 / 60);
  EXPECT_TRUE(Shader::IsKeywordEnabled("DOD_FOG_LINEAR"));
  for (const char* off : {"DOD_FOG_EXP", "DOD_FOG_EXP2", "DOD_FOG_NONE", "DOD_SUN_ON"})
    EXPECT_FALSE(Shader::IsKeywordEnabled(off)) << off;
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_DODFogIntensity"), 0.00008f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_FogIntensity"), 0.00008f);
  // On two bools, != means exactly one is true, so the test holds on either platform.
  EXPECT_TRUE(Shader::IsKeywordEnabled("DOD_PLATFORM_PC") != Shader::IsKeywordEnabled("DOD_PLATFORM_MOBILE"));
  // Disabling switches the keywords over to DOD_FOG_NONE but doesn't reset the global floats.
  fog->SetEnabled(false);
  EXPECT_TRUE(Shader::IsKeywordEnabled("DOD_FOG_NONE"));
  for (const char* off : {"DOD_FOG_LINEAR", "DOD_FOG_EXP", "DOD_FOG_EXP2"}) EXPECT_FALSE(Shader::IsKeywordEnabled(off));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_DODFogIntensity"), 0.00008f) << "the values stay";
}

// Types outside 0 to 3, here 7 and -1, fall back to no fog.
TEST(DodGlobalFog, ExactlyOneFogKeywordIsOnForEveryType) {
  hearth::World world;
  const struct {
    int type;
    const char* on;
  } cases[] = {{0, "DOD_FOG_NONE"}, {1, "DOD_FOG_LINEAR"}, {2, "DOD_FOG_EXP"}, {3, "DOD_FOG_EXP2"}, {7, "DOD_FOG_NONE"}, {-1, "DOD_FOG_NONE"}};
  for (const auto& c : cases) {
    // The keywords are global and carry over between cases, so each call must also clear the one
    // before it: type 7 follows type 3 and has to turn DOD_FOG_EXP2 off.
    DodGlobalFog::SetFogType(static_cast<FogType>(c.type));
    for (const char* keyword : {"DOD_FOG_NONE", "DOD_FOG_LINEAR", "DOD_FOG_EXP", "DOD_FOG_EXP2"})
      EXPECT_EQ(Shader::IsKeywordEnabled(keyword), std::string(keyword) == c.on) << c.type << " " << keyword;
  }
}

}  // namespace
