/*
 * Loads materials from JSON written to temporary folders and checks what they read back as, then
 * checks how shader globals become a description of fog. The material tests go through a World
 * whose content root is the temporary folder, so finding, sharing and rejecting assets are covered
 * too. The fog tests need no world: they fill a ShaderGlobals, hand it to ReadGlobalFog and look
 * at the result.
 */
#include "hearth/material.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "hearth/graphics_settings.h"
#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

TEST(Material, ReadsFromContentAndIsSharedByItsPath) {
  hearth_test::TempContent content;
  content.Write("assets/Sky/Forest.json", R"({ "type": "Material", "m_Shader": "Skybox/Blended",
      "m_Floats": {"_Blend": 0.25, "_Exposure": 1.5}, "m_Colors": {"_Tint": [1, 0.5, 0.25]},
      "m_Keywords": ["STARS_ON"] })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  auto* sky = static_cast<hearth::Material*>(world.GetResources().LoadAsset("Sky/Forest"));
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->m_Shader, "Skybox/Blended");
  EXPECT_FLOAT_EQ(sky->GetFloat("_Blend"), 0.25f);
  EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 1.5f);
  // The file gives only three numbers for this colour; the fourth, alpha, comes back as 1.
  EXPECT_EQ(sky->GetColor("_Tint"), (hearth::Color{1, 0.5f, 0.25f, 1}));
  EXPECT_TRUE(sky->IsKeywordEnabled("STARS_ON"));

  // Changed through the first pointer and read through a second load, the 0.75 shows that both
  // loads give the same object and not a fresh copy with the file's 0.25.
  sky->SetFloat("_Blend", 0.75f);
  EXPECT_FLOAT_EQ(static_cast<hearth::Material*>(world.GetResources().LoadAsset("Sky/Forest"))->GetFloat("_Blend"),
                  0.75f);
}

TEST(Material, UnsetPropertiesReadAsZeroAndKeywordsAreOnOnce) {
  hearth_test::TempContent content;
  content.Write("assets/Plain.json", R"({ "type": "Material" })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  auto* material = static_cast<hearth::Material*>(world.GetResources().LoadAsset("Plain"));
  ASSERT_NE(material, nullptr);
  EXPECT_FALSE(material->HasFloat("_Blend"));
  EXPECT_EQ(material->GetFloat("_Blend"), 0);
  EXPECT_EQ(material->GetColor("_Tint"), hearth::Color::Clear());

  material->EnableKeyword("FOG_ON");
  material->EnableKeyword("FOG_ON");
  // One disable has to undo both enables; a list that took the name twice would still hold it
  // here.
  material->DisableKeyword("FOG_ON");
  EXPECT_FALSE(material->IsKeywordEnabled("FOG_ON")) << "enabling twice is still one keyword";
  material->DisableKeyword("NEVER_ON");
  EXPECT_TRUE(material->m_Keywords.empty());
}

TEST(Material, PropertiesMustBeAnObjectOfValues) {
  const struct {
    const char* body;
    const char* pointer;
  } cases[] = {
      {R"("m_Floats": [0.5])", "/m_Floats"},
      {R"("m_Floats": {"_Blend": "half"})", "/m_Floats/_Blend"},
      {R"("m_Colors": {"_Tint": [1, 2]})", "/m_Colors/_Tint"},
  };
  for (const auto& c : cases) {
    hearth_test::TempContent content;
    // Every case gets its own folder and world, so an asset or error from one body can't reach the
    // next under the same name.
    content.Write("assets/Bad.json", std::string(R"({ "type": "Material", )") + c.body + " }");
    hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    std::vector<hearth::ContentError> errors;
    EXPECT_EQ(world.GetResources().LoadAsset("Bad", errors), nullptr) << c.body;
    ASSERT_EQ(errors.size(), 1u) << c.body;
    // The pointer names the narrowest wrong part: the whole member when it is an array, but the
    // single key when its value is a string or a colour of two numbers.
    EXPECT_EQ(errors[0].pointer, c.pointer) << c.body;
  }
}

}  // namespace

namespace {

// What the level shaders draw of the global fog, read from the shader globals as they stand.
TEST(GlobalFog, TheKeywordOnPicksTheFormulaAndNoKeywordIsNoFog) {
  struct Case {
    std::vector<std::string> keywords;
    hearth::GlobalFog::Mode mode;
  } cases[] = {
      {{}, hearth::GlobalFog::Mode::None},
      {{"DOD_PLATFORM_MOBILE", "DOD_SUN_ON"}, hearth::GlobalFog::Mode::None},
      {{"DOD_FOG_NONE"}, hearth::GlobalFog::Mode::None},
      {{"DOD_FOG_LINEAR"}, hearth::GlobalFog::Mode::Linear},
      {{"DOD_FOG_EXP"}, hearth::GlobalFog::Mode::Exponential},
      {{"DOD_FOG_EXP2"}, hearth::GlobalFog::Mode::Exp2},
      // Left on beside another by a hand that switched one only, "none" wins.
      {{"DOD_FOG_LINEAR", "DOD_FOG_NONE"}, hearth::GlobalFog::Mode::None},
  };
  for (const Case& c : cases) {
    hearth::ShaderGlobals globals;
    globals.keywords = c.keywords;
    // Set in every case, fog or none, so that only the keywords can decide the mode.
    globals.floats.Set("_DODDepthFogEnd", 300);
    globals.colors.Set("_DODFogColor", {0.5f, 0.6f, 0.7f, 1});
    const hearth::GlobalFog fog = hearth::ReadGlobalFog(globals);
    EXPECT_EQ(fog.mode, c.mode) << ::testing::PrintToString(c.keywords);
    EXPECT_EQ(fog.On(), c.mode != hearth::GlobalFog::Mode::None);
    if (fog.On()) {
      EXPECT_EQ(fog.end, 300);
      EXPECT_EQ(fog.color, (hearth::Color{0.5f, 0.6f, 0.7f, 1}));
    }
  }
}

TEST(GlobalFog, ValuesThatAreNoNumbersOrOutOfRangeAreHeldToWhatTheShadersCanDraw) {
  hearth::ShaderGlobals globals;
  globals.keywords = {"DOD_FOG_EXP", "DOD_SUN_ON"};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each bad value is expected at the nearest end of its range, or at 0 when it is NaN: -3 gives
  // 0, 7 gives 1, and the colour 2, NaN, -1 gives 1, 0, 0.
  globals.floats.Set("_DODFogIntensity", -3);
  globals.floats.Set("_DODDepthFogStart", nan);
  globals.floats.Set("_DODSkyboxFogIntensity", 7);
  globals.floats.Set("_SkyboxFogHeight", -1);
  globals.colors.Set("_DODFogColor", {2, nan, -1, 1});
  const hearth::GlobalFog fog = hearth::ReadGlobalFog(globals);
  EXPECT_EQ(fog.density, 0);
  EXPECT_EQ(fog.start, 0);
  EXPECT_EQ(fog.skyIntensity, 1);
  EXPECT_EQ(fog.skyHeight, 0);
  EXPECT_EQ(fog.color, (hearth::Color{1, 0, 0, 1}));
  EXPECT_TRUE(fog.sunOn);
  EXPECT_EQ(fog.heightColor, hearth::Color::White()) << "unset, the shaders' own white";
}

}  // namespace
