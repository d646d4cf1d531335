/*
 * Checks which loaded assets ReleaseUnused drops and which it keeps. The fixture writes one single
 * asset, a Head that refers to a Tail, and one template, then builds a world on them. The tests
 * take or reset handles, release, and compare the count of dropped assets and what a new load
 * returns.
 */
#include <gtest/gtest.h>

#include "hearth/field_codec.h"
#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace hearth_test {

/// An asset that may hold another by a handle.
class ChainedAsset : public hearth::DataAsset {
  HEARTH_TYPE(ChainedAsset, hearth::DataAsset)
 public:
  int m_Value = 0;
  // Filled from an asset name in the file, so loading Head brings in Tail and holds it.
  hearth::Ref<ChainedAsset> m_Next;
};

HEARTH_REGISTER(ChainedAsset) {
  fields.Add("m_Value", &ChainedAsset::m_Value);
  fields.Add("m_Next", &ChainedAsset::m_Next);
}

namespace {

class ResourcesRelease : public ::testing::Test {
 protected:
  ResourcesRelease() {
    content.Write("assets/Held.json", R"({ "type": "ChainedAsset", "m_Value": 1 })");
    content.Write("assets/Head.json", R"({ "type": "ChainedAsset", "m_Value": 2, "m_Next": "Tail" })");
    content.Write("assets/Tail.json", R"({ "type": "ChainedAsset", "m_Value": 3 })");
    content.Write("templates/Props/Box.json", R"({ "name": "Box" })");
    world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  }
  hearth::Resources& Resources() { return world->GetResources(); }

  TempContent content;
  std::unique_ptr<hearth::World> world;
};

TEST_F(ResourcesRelease, AssetsThatNoHandleHoldsAreDroppedChainsIncludedAndHeldOnesStay) {
  hearth::Ref<ChainedAsset> held = static_cast<ChainedAsset*>(Resources().LoadAsset("Held"));
  ASSERT_TRUE(held);
  hearth::Ref<ChainedAsset> tail = static_cast<ChainedAsset*>(Resources().LoadAsset("Head"))->m_Next;
  ASSERT_TRUE(tail);
  // From here Tail is held only by Head, and Head by nothing.
  tail.Reset();

  // Counts Head and Tail: dropping Head frees its handle to Tail, and the same call must go on to
  // drop that too.
  EXPECT_EQ(Resources().ReleaseUnused(true), 2u);
  ASSERT_TRUE(held) << "a held asset is never dropped";
  EXPECT_EQ(held->m_Value, 1);
  // The same pointer comes back, so the asset stayed loaded and was not read again.
  EXPECT_EQ(Resources().LoadAsset("Held"), held.Get());
  EXPECT_EQ(Resources().ReleaseUnused(), 0u);
}

TEST_F(ResourcesRelease, ADroppedAssetLoadsAgainAndHandlesToItWereNeverLeftDangling) {
  hearth::Ref<ChainedAsset> head = static_cast<ChainedAsset*>(Resources().LoadAsset("Head"));
  ASSERT_TRUE(head);
  // Its tail is held by the head's handle, so nothing goes while the head is held.
  EXPECT_EQ(Resources().ReleaseUnused(), 0u);
  ASSERT_TRUE(head->m_Next);
  EXPECT_EQ(head->m_Next->m_Value, 3);

  head.Reset();
  EXPECT_EQ(Resources().ReleaseUnused(), 2u);
  // Compared by content and not by address, since a new object may be given the old one's memory.
  auto* again = static_cast<ChainedAsset*>(Resources().LoadAsset("Head"));
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->m_Next);
  EXPECT_EQ(again->m_Next->m_Value, 3);
}

TEST_F(ResourcesRelease, TemplatesStayLoaded) {
  const hearth::ObjectTemplate* box = Resources().LoadTemplate("Props/Box");
  ASSERT_NE(box, nullptr);
  // No handle holds the template, yet the plain pointer taken above must stay valid.
  Resources().ReleaseUnused(true);
  EXPECT_EQ(Resources().LoadTemplate("Props/Box"), box);
  EXPECT_EQ(box->Name(), "Box");
}

}  // namespace
}  // namespace hearth_test
