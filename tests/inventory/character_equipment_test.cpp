/*
 * Checks how a character model shows and hides its pieces as worn items change, and how the
 * handler on a group of equipment places announces such changes and plays a sound. The first
 * fixture changes a holder and sends EquipmentChanged itself, so the model is tested apart from
 * the handler. The second builds on it, adds a handler over the head place and only changes
 * holders, leaving the message to the handler. In both, a component must have had a frame before
 * it is expected to react, which is why the set-up code steps the world.
 */
#include "inventory/character_equipment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/audio.h"
#include "hearth/transform.h"
#include "inventory/character_equipment_handler.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::InventoryScene;

/// A character model with one piece per item name (a name may come twice) and, when asked,
/// underwear; every piece starts hidden, the underwear shown.
class CharacterEquipmentTest : public ::testing::Test {
 protected:
  // The record of played sounds is static and would carry over between tests. The scene member is
  // built before this body runs, so sounds made while setting it up are cleared too.
  CharacterEquipmentTest() { hearth::Audio::Reset(); }
  ~CharacterEquipmentTest() override { hearth::Audio::Reset(); }

  // Each call adds another model to the same scene, and earlier ones stay there. The index of a
  // piece is the index of its name in `items`, which is what Shown reports by.
  CharacterEquipment& Model(const std::vector<std::string>& items, bool underwear = true) {
    hearth::GameObject& model = scene.world->CreateGameObject("Model");
    auto* equipment = model.AddComponent<CharacterEquipment>();
    for (std::size_t i = 0; i < items.size(); ++i) {
      hearth::GameObject& piece = Child(model, "Piece " + std::to_string(i));
      piece.SetActive(false);
      equipment->m_EquipmentPieces.push_back({{}, items[i], &piece});
    }
    if (underwear) equipment->m_Underwear = &Child(model, "Underwear");
    scene.world->Step(1.0 / 60);  // its first frame: it listens from now on
    return *equipment;
  }

  hearth::GameObject& Child(hearth::GameObject& parent, const std::string& name) {
    hearth::GameObject& child = scene.world->CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform());
    return child;
  }

  /// Puts the item (or nothing, for "-") into equipment place `place` and sends the message.
  void Wear(int place, const std::string& item) {
    ItemHolder& holder = Holder(place);
    if (item == "-")
      holder.SetItem(nullptr);
    else
      scene.Put(holder, item, 1);
    // The holder is changed before the message goes out, because the message carries only the
    // holder and a listener has to read the new item from it.
    scene.Inventory().EquipmentChanged.Send(holder);
  }

  // at() throws for a place that does not exist, so a wrong index fails the test instead of
  // reading past the end.
  ItemHolder& Holder(int place) { return *scene.Inventory().GetEquipmentHolders().at(static_cast<std::size_t>(place)); }

  /// "01" for piece 0 hidden and piece 1 shown.
  static std::string Shown(const CharacterEquipment& model) {
    std::string shown;
    for (const auto& piece : model.m_EquipmentPieces) shown += piece.Object()->ActiveSelf() ? '1' : '0';
    return shown;
  }

  static bool UnderwearShown(const CharacterEquipment& model) { return model.m_Underwear->ActiveSelf(); }

  InventoryScene scene;
};

TEST_F(CharacterEquipmentTest, TwoPiecesNamingOneItemBothShowAndBothFollowItsPlace) {
  CharacterEquipment& model = Model({"Cloth Hat", "Jacket", "Cloth Hat"});
  Wear(0, "Cloth Hat");
  EXPECT_EQ(Shown(model), "101");
  EXPECT_EQ(model.m_EquipmentPieces[0].CorrespondingHolder.lock().get(), &Holder(0));
  EXPECT_EQ(model.m_EquipmentPieces[2].CorrespondingHolder.lock().get(), &Holder(0));
  Wear(0, "-");
  EXPECT_EQ(Shown(model), "000");
  // The holder itself is still alive in the controller, so an expired link means the model let go
  // of it when the place was emptied.
  EXPECT_TRUE(model.m_EquipmentPieces[2].CorrespondingHolder.expired());
}

// The swap sends one message with no empty step between, so the model must hide the old piece and
// show the new one while handling that single change.
TEST_F(CharacterEquipmentTest, ReplacingAWornJacketHidesItsPieceAndShowsTheNewOnes) {
  CharacterEquipment& model = Model({"Jacket", "Fur Trousers"});
  Wear(1, "Jacket");
  ASSERT_EQ(Shown(model), "10");
  Wear(1, "Fur Trousers");
  EXPECT_EQ(Shown(model), "01");
}

// Both places are filled first, so a model that hid every piece on any emptied place would give
// "00" here.
TEST_F(CharacterEquipmentTest, AChangeOfOnePlaceLeavesThePiecesOfTheOtherPlaceAlone) {
  CharacterEquipment& model = Model({"Cloth Hat", "Jacket"});
  Wear(0, "Cloth Hat");
  Wear(1, "Jacket");
  Wear(1, "-");
  EXPECT_EQ(Shown(model), "10");
}

// All cases share one scene, so each must end with its places empty or its items would count in
// the next one.
TEST_F(CharacterEquipmentTest, TheUnderwearShowsWhileNoWornItemCoversIt) {
  struct Step {
    int place;
    const char* item;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool underwearShown;
  };
  // In the two-item case the fur trousers stay in place 0 after place 1 is emptied, so one
  // covering item is left and the underwear remains hidden.
  const Case cases[] = {
      {"trousers cover it", {{1, "Cloth Trousers"}}, false},
      {"an item without the property leaves it", {{0, "Cloth Hat"}}, true},
      {"taking off the only covering item shows it again", {{1, "Cloth Trousers"}, {1, "-"}}, true},
      {"replacing it by an item that does not cover shows it", {{1, "Cloth Trousers"}, {1, "Jacket"}}, true},
      {"taking off one of two covering items keeps it hidden",
       {{0, "Fur Trousers"}, {1, "Cloth Trousers"}, {1, "-"}},
       false},
      {"taking off both shows it", {{0, "Fur Trousers"}, {1, "Cloth Trousers"}, {1, "-"}, {0, "-"}}, true},
  };
  for (const Case& c : cases) {
    CharacterEquipment& model = Model({"Cloth Trousers", "Fur Trousers", "Jacket", "Cloth Hat"});
    for (const Step& step : c.steps) Wear(step.place, step.item);
    EXPECT_EQ(UnderwearShown(model), c.underwearShown) << c.name;
    // A case that names a place twice empties it twice; the second message concerns a place that
    // is already empty.
    for (const Step& step : c.steps) Wear(step.place, "-");
    // This stops the whole test, since an item left on would spoil the starting state of the cases
    // that follow.
    ASSERT_TRUE(UnderwearShown(model)) << c.name << ": everything taken off";
  }
}

// The same trousers hide the underwear in the table above, where a piece names them. Here none
// does, so the item's property alone must not be enough.
TEST_F(CharacterEquipmentTest, ACoveringItemThatNoPieceNamesDoesNotHideTheUnderwear) {
  CharacterEquipment& model = Model({"Jacket"});
  Wear(1, "Cloth Trousers");
  EXPECT_TRUE(UnderwearShown(model));
}

// m_Underwear is not assigned here, so UnderwearShown, which dereferences it, must not be called
// in this test.
TEST_F(CharacterEquipmentTest, AModelWithoutUnderwearStillShowsAndHidesItsPieces) {
  CharacterEquipment& model = Model({"Cloth Trousers", "Jacket"}, false);
  Wear(1, "Cloth Trousers");
  EXPECT_EQ(Shown(model), "10");
  Wear(1, "-");
  EXPECT_EQ(Shown(model), "00");
}

TEST_F(CharacterEquipmentTest, PiecesKeepTheirAuthoredLookUntilTheFirstChange) {
  CharacterEquipment& model = Model({"Cloth Hat", "Jacket"});
  model.m_EquipmentPieces[1].Object()->SetActive(true);
  // A frame without any message must leave the hand-set look as it is.
  scene.world->Step(1.0 / 60);
  EXPECT_EQ(Shown(model), "01");
  Wear(0, "Cloth Hat");
  EXPECT_EQ(Shown(model), "11") << "the jacket's piece belongs to no place yet, so it stays";
}

// ---------------------------------------------------------------- the equipment screen's handler

class CharacterEquipmentHandlerTest : public CharacterEquipmentTest {
 protected:
  CharacterEquipmentHandlerTest() {
    // The clips' files are named "a" and "b", one letter each, so Played() gives one character per
    // sound.
    for (int i = 0; i < 2; ++i) clips[i].m_File = std::string(1, static_cast<char>('a' + i));
    // One handler over the head place only, as the screen groups its places.
    hearth::GameObject& head = scene.Container("Head Equipment").GetGameObject();
    handler = head.AddComponent<CharacterEquipmentHandler>();
    handler->m_AudioSource = head.AddComponent<hearth::AudioSource>();
    handler->m_EquipAudio.m_Sounds = {&clips[0], &clips[1]};
    scene.Inventory().EquipmentChanged.AddListener(
        Callback<void(ItemHolder&)>([this](ItemHolder& holder) { sent.push_back(&holder); }));
    // The handler gets its first frame only after its source and clips are set.
    scene.world->Step(1.0 / 60);
  }

  static std::string Played() {
    std::string files;
    for (const hearth::SoundPlay& sound : hearth::Audio::Played()) files += sound.file;
    return files;
  }

  hearth::AudioClip clips[2];
  CharacterEquipmentHandler* handler = nullptr;
  // The announced holders in order of arrival, kept by address so a test can tell which place was
  // meant.
  std::vector<ItemHolder*> sent;
};

// Unlike Wear, scene.Put sends no message here by itself: the one entry in `sent` comes from the
// handler.
TEST_F(CharacterEquipmentHandlerTest, AnItemNoPieceNamesSendsTheChangeAndPlaysTheSoundButChangesNothing) {
  CharacterEquipment& model = Model({"Jacket", "Fur Trousers"});
  scene.Put(Holder(0), "Cloth Hat", 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], &Holder(0));
  EXPECT_EQ(Played().size(), 1u);
  EXPECT_EQ(Shown(model), "00");
  EXPECT_TRUE(UnderwearShown(model));
}

TEST_F(CharacterEquipmentHandlerTest, EmptyingAPlaceSendsTheChangeButPlaysNothing) {
  scene.Put(Holder(0), "Cloth Hat", 1);
  Holder(0).SetItem(nullptr);
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(Played().size(), 1u);
}

// Putting in the same kind of item again still counts as a change, so six sounds are expected.
// With two clips and no repeats, the record can only be "ababab" or "bababa".
TEST_F(CharacterEquipmentHandlerTest, TheEquipSoundNeverRepeatsTheLastClip) {
  for (int i = 0; i < 6; ++i) scene.Put(Holder(0), "Cloth Hat", 1);
  const std::string played = Played();
  ASSERT_EQ(played.size(), 6u);
  for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << played;
}

TEST_F(CharacterEquipmentHandlerTest, APlaceOutsideItsObjectIsNotHeard) {
  scene.Put(Holder(1), "Jacket", 1);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(Played().empty());
}

// Covers the whole chain: the holder changes, the handler sends EquipmentChanged on the
// controller, and the model updates its pieces, all without a frame in between.
TEST_F(CharacterEquipmentHandlerTest, ThePlacesDriveTheModelThroughTheController) {
  CharacterEquipment& model = Model({"Cloth Trousers", "Cloth Hat"});
  scene.Put(Holder(0), "Cloth Hat", 1);
  EXPECT_EQ(Shown(model), "01");
  Holder(0).SetItem(nullptr);
  EXPECT_EQ(Shown(model), "00");
}

}  // namespace
}  // namespace Emberwild
