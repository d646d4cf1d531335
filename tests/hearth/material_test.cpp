#include "hearth/material.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(sky->GetColor("_Tint"), (hearth::Color{1, 0.5f, 0.25f, 1}));
  EXPECT_TRUE(sky->IsKeywordEnabled("STARS_ON"));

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
    content.Write("assets/Bad.json", std::string(R"({ "type": "Material", )") + c.body + " }");
    hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    std::vector<hearth::ContentError> errors;
    EXPECT_EQ(world.GetResources().LoadAsset("Bad", errors), nullptr) << c.body;
    ASSERT_EQ(errors.size(), 1u) << c.body;
    EXPECT_EQ(errors[0].pointer, c.pointer) << c.body;
  }
}

}  // namespace
