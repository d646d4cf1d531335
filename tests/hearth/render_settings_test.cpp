/*
 * Checks how the active render settings follow the loaded scene. The fixture writes two scenes,
 * one with settings on an inactive object and one with no objects, and each test loads them by
 * name and asks RenderSettings::Active for the result. The first scene also covers reading a light
 * and a material from content files.
 */
#include "hearth/render_settings.h"

#include <gtest/gtest.h>

#include "hearth/light.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

class RenderSettingsTest : public ::testing::Test {
 protected:
  RenderSettingsTest() {
    content.Write("build.json", R"({"scenes": ["misty", "bare"]})");
    content.Write("assets/Sky.json", R"({"type": "Material", "m_Floats": {"_Blend": 0.5}})");
    content.Write("scenes/misty.json", R"({"name": "misty", "objects": [
        {"name": "Render Settings", "active": false, "components": [{"type": "RenderSettings", "m_Fog": true,
          "m_FogMode": "Linear", "m_FogDensity": 0.05, "m_FogColor": [0.3, 0.3, 0.4],
          "m_FogStartDistance": 5, "m_FogEndDistance": 80, "m_AmbientLight": [0.1, 0.1, 0.2],
          "m_AmbientIntensity": 0.7, "m_Skybox": "Sky"}]},
        {"name": "Sun", "components": [{"type": "Light", "m_Type": "Directional", "enabled": false,
          "m_Color": [1, 0.9, 0.8], "m_Intensity": 1.2, "m_ShadowStrength": 0.6}]}]})");
    content.Write("scenes/bare.json", R"({"name": "bare", "objects": []})");
  }
  // Must come before world, whose initialiser uses its root. Both exist before the constructor
  // body writes the files, so the tests rely on content being read at load time.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
};

TEST_F(RenderSettingsTest, ASceneHoldsItsOwnEvenOnAnInactiveObject) {
  ASSERT_TRUE(world.LoadSceneNow("misty"));
  hearth::RenderSettings& settings = hearth::RenderSettings::Active();
  // The object is inactive, so it takes the lookup that includes inactive ones to find it.
  EXPECT_EQ(&settings.GetGameObject(), world.FindIncludingInactive("/Render Settings"));
  EXPECT_TRUE(settings.m_Fog);
  EXPECT_EQ(settings.m_FogMode, hearth::FogMode::Linear);
  EXPECT_FLOAT_EQ(settings.m_FogDensity, 0.05f);
  // The scene file gives three components; alpha is filled in as 1.
  EXPECT_EQ(settings.m_FogColor, (hearth::Color{0.3f, 0.3f, 0.4f, 1}));
  EXPECT_FLOAT_EQ(settings.m_FogEndDistance, 80);
  EXPECT_FLOAT_EQ(settings.m_AmbientIntensity, 0.7f);
  ASSERT_TRUE(settings.m_Skybox);
  EXPECT_FLOAT_EQ(settings.m_Skybox->GetFloat("_Blend"), 0.5f);
  EXPECT_EQ(world.ObjectCount(), 2u) << "nothing made when the scene has one";

  auto* sun = world.Find("/Sun")->GetComponent<hearth::Light>();
  EXPECT_EQ(sun->m_Type, hearth::LightType::Directional);
  EXPECT_FALSE(sun->IsEnabled());
  EXPECT_FLOAT_EQ(sun->m_Intensity, 1.2f);
  EXPECT_FLOAT_EQ(sun->m_ShadowStrength, 0.6f);
}

TEST_F(RenderSettingsTest, ASceneWithoutOneGetsFreshDefaultsMadeOnce) {
  // Loaded first so that settings kept from an earlier scene would show up as fog below.
  ASSERT_TRUE(world.LoadSceneNow("misty"));
  ASSERT_TRUE(world.LoadSceneNow("bare"));
  hearth::RenderSettings& settings = hearth::RenderSettings::Active();
  EXPECT_FALSE(settings.m_Fog) << "the last scene's fog went with it";
  EXPECT_EQ(settings.m_FogMode, hearth::FogMode::ExponentialSquared);
  EXPECT_FALSE(settings.m_Skybox);
  EXPECT_EQ(settings.GetGameObject().GetScene(), world.ActiveScene());
  EXPECT_EQ(&hearth::RenderSettings::Active(), &settings);
  // The scene itself is empty, so the one object is what Active made, and the second call added
  // nothing.
  EXPECT_EQ(world.ObjectCount(), 1u);
}

}  // namespace
