/*
 * Exercises two ways of reaching a single shared object: a behaviour looked up among the active
 * objects of the world, and a data asset looked up in the content folder. Both remember what they
 * found between calls, so the tests destroy objects, replace worlds and repeat the access to see
 * when the search must run again. They differ when nothing is found: the behaviour lookup stays
 * silent, the asset lookup logs an error.
 */
#include "framework/singleton_behaviour.h"

#include <gtest/gtest.h>

#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

class SingletonProbe : public SingletonBehaviour<SingletonProbe> {
  HEARTH_TYPE(SingletonProbe, hearth::Behaviour)
};
HEARTH_REGISTER(SingletonProbe) {}

class SingletonProbeAsset : public AssetSingleton<SingletonProbeAsset> {
  HEARTH_TYPE(SingletonProbeAsset, hearth::DataAsset)
};
HEARTH_REGISTER(SingletonProbeAsset) {}

constexpr std::string_view kMissingAsset =
    "[AssetSingleton] - No object of type 'SingletonProbeAsset' was found in the project!";

SingletonProbe* AddProbe(hearth::World& world, const char* name) {
  return world.CreateGameObject(name).AddComponent<SingletonProbe>();
}

// With two candidates the first one added is found and remembered. Once it is destroyed, the
// remembered pointer must not be returned; a new search finds the second.
TEST(SingletonBehaviour, SearchesAgainOnceTheCachedInstanceIsDestroyed) {
  hearth::World world;
  SingletonProbe* first = AddProbe(world, "first");
  SingletonProbe* second = AddProbe(world, "second");
  ASSERT_EQ(SingletonProbe::Instance(), first);

  world.DestroyImmediate(&first->GetGameObject());

  EXPECT_EQ(SingletonProbe::Instance(), second);
}

TEST(SingletonBehaviour, WithoutAnActiveInstanceIsNullSilentlyAndLooksAgainNextTime) {
  hearth::World world;
  hearth::LogCapture capture;
  hearth::GameObject& hidden = world.CreateGameObject("hidden");
  hidden.AddComponent<SingletonProbe>();
  // Switched off before the first lookup, so no earlier result can be remembered.
  hidden.SetActive(false);

  EXPECT_EQ(SingletonProbe::Instance(), nullptr);
  EXPECT_EQ(SingletonProbe::Instance(), nullptr);
  EXPECT_TRUE(capture.Lines().empty());

  // A null result must not be remembered, or this new probe would stay unseen.
  SingletonProbe* later = AddProbe(world, "later");
  EXPECT_EQ(SingletonProbe::Instance(), later);
}

TEST(SingletonBehaviour, AFreshWorldDoesNotSeeThePreviousWorldsInstance) {
  {
    // The inner scope ends the first world before the second begins; a remembered instance that
    // survived it would point at a destroyed object.
    hearth::World world;
    AddProbe(world, "old");
    ASSERT_NE(SingletonProbe::Instance(), nullptr);
  }
  hearth::World world;
  EXPECT_EQ(SingletonProbe::Instance(), nullptr);
}

TEST(AssetSingleton, TheFirstAssetInPathOrderWins) {
  hearth_test::TempContent content;
  // Written out of path order on purpose: Alpha/Probe sorts before Beta and Zeta although it is
  // written second. The asset path leaves out the assets folder and the extension.
  content.Write("assets/Zeta.json", R"({ "type": "SingletonProbeAsset" })");
  content.Write("assets/Alpha/Probe.json", R"({ "type": "SingletonProbeAsset" })");
  content.Write("assets/Beta.json", R"({ "type": "SingletonProbeAsset" })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};

  SingletonProbeAsset* instance = SingletonProbeAsset::Instance();

  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->AssetPath(), "Alpha/Probe");
  EXPECT_EQ(SingletonProbeAsset::Instance(), instance);
}

TEST(AssetSingleton, WithoutAnAssetLogsTheErrorOnEveryAccess) {
  hearth_test::TempContent content;
  content.Write("assets/Other.json", R"({ "type": "AudioClip" })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::LogCapture capture;

  EXPECT_EQ(SingletonProbeAsset::Instance(), nullptr);
  EXPECT_EQ(SingletonProbeAsset::Instance(), nullptr);

  EXPECT_EQ(capture.Count(hearth::LogLevel::Error, kMissingAsset), 2u);
  // The total equals the two expected errors, so nothing else was logged.
  EXPECT_EQ(capture.Lines().size(), 2u);
}

}  // namespace
}  // namespace Emberwild
