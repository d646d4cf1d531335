/*
 * Checks how a crosshair is picked for the item in hand and what the picked entry does when shown,
 * hidden, coloured or spread. The fixture fills a manager by hand in a small world. Simple entries
 * write their sprite and size to one shared image, while the dynamic entry works through a
 * component that moves line rects. As the image is shared, an entry is switched off before the
 * next one is switched on.
 */
#include "player/crosshair_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "player/dynamic_crosshair.h"

namespace Emberwild {
namespace {

// A manager with a default and two custom crosshairs that share one image, and one of lines.
class CrosshairTest : public ::testing::Test {
 protected:
  CrosshairTest() {
    hearth::GameObject& picture = world.CreateGameObject("Image");
    picture.AddComponent<hearth::RectTransform>();
    image = picture.AddComponent<hearth::Image>();
    hearth::GameObject& lines = world.CreateGameObject("Lines");
    hearth::GameObject& up = world.CreateGameObject("Up");
    up.GetTransform().SetParent(&lines.GetTransform(), false);
    upLine = up.AddComponent<hearth::RectTransform>();
    // The offset (0, 10) gives the line its direction from the centre, straight up, so spreading
    // may change only y.
    upLine->SetAnchoredPosition({0, 10});
    up.AddComponent<hearth::Image>();
    dynamic = lines.AddComponent<DynamicCrosshair>();
    dynamic->m_Lines = {upLine};

    manager = world.CreateGameObject("Crosshair").AddComponent<CrosshairManager>();
    manager->m_DefaultCrosshair = Simple("", "GUI/Crosshair", {28, 28});
    // Two entries carry the same name but different sprites, so the lookup test can tell whether
    // the first one wins.
    manager->m_CustomCrosshairs = {Simple("Wooden Bow", "GUI/Crosshair Ring", {36, 36}),
                                   Simple("Wooden Bow", "GUI/Second", {1, 1})};
    CrosshairData lined;
    lined.m_ItemName = "Revolver";
    lined.m_Type = CrosshairType::Dynamic;
    lined.m_Crosshair = dynamic;
    // Goes in last and so sits at index 2, which the tests rely on.
    manager->m_CustomCrosshairs.push_back(lined);
  }
  CrosshairData Simple(const std::string& item, const std::string& sprite, hearth::Vector2 size) {
    CrosshairData data;
    data.m_ItemName = item;
    data.m_Image = image;
    data.m_Sprite.texture = sprite;
    data.m_Size = size;
    return data;
  }

  hearth::World world;
  hearth::Image* image = nullptr;
  hearth::RectTransform* upLine = nullptr;
  DynamicCrosshair* dynamic = nullptr;
  CrosshairManager* manager = nullptr;
};

TEST_F(CrosshairTest, TheItemInHandPicksTheFirstCustomEntryOfItsExactNameElseTheDefault) {
  struct Case {
    const char* item;
    const CrosshairData* expected;
  };
  // The cases hold addresses of entries inside the manager, since only the address tells the two
  // bows apart. Adding or removing custom entries after this point could leave the pointers
  // dangling.
  const Case cases[] = {{"Wooden Bow", &manager->m_CustomCrosshairs[0]},
                        {"Revolver", &manager->m_CustomCrosshairs[2]},
                        {"wooden bow", &manager->m_DefaultCrosshair},
                        {"Stone Hatchet", &manager->m_DefaultCrosshair},
                        {"", &manager->m_DefaultCrosshair}};
  for (const Case& c : cases) EXPECT_EQ(&manager->CrosshairFor(c.item), c.expected) << c.item;
}

TEST_F(CrosshairTest, ASimpleCrosshairPutsItsPictureAndSizeOnTheSharedImageWhenShown) {
  const CrosshairData& bow = manager->m_CustomCrosshairs[0];
  manager->m_DefaultCrosshair.SetActive(true);
  EXPECT_EQ(image->m_Sprite.texture, "GUI/Crosshair");
  manager->m_DefaultCrosshair.SetActive(false);
  EXPECT_FALSE(manager->m_DefaultCrosshair.IsActive());
  bow.SetActive(true);
  EXPECT_TRUE(bow.IsActive());
  EXPECT_EQ(image->m_Sprite.texture, "GUI/Crosshair Ring");
  // The width goes from the default's 28 to the bow's 36, so the size is written along with the
  // sprite.
  EXPECT_EQ(image->GetComponent<hearth::RectTransform>()->Size().x, 36);
  bow.SetColor({1, 0, 0, 1});
  EXPECT_EQ(bow.Color(), hearth::Color(1, 0, 0, 1));
}

TEST_F(CrosshairTest, ADynamicCrosshairShowsItsLinesAndSpreadsThemAlongTheirDirections) {
  const CrosshairData& lined = manager->m_CustomCrosshairs[2];
  lined.SetActive(false);
  EXPECT_FALSE(lined.IsActive());
  lined.SetActive(true);
  EXPECT_TRUE(lined.IsActive());
  // The spread is the distance from the centre, not an addition to the starting offset: 24 gives y
  // = 24, not 34.
  dynamic->SetSpread(24);
  EXPECT_FLOAT_EQ(upLine->AnchoredPosition().y, 24);
  EXPECT_FLOAT_EQ(upLine->AnchoredPosition().x, 0);
  // A negative spread stops at the centre instead of carrying the line through to the other side.
  dynamic->SetSpread(-5);
  EXPECT_FLOAT_EQ(upLine->AnchoredPosition().y, 0);
}

}  // namespace
}  // namespace Emberwild
