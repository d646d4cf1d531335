#include "rewards/main_ui.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "framework/language.h"
#include "framework/tipsys.h"
#include "hearth/field_codec.h"
#include "hearth/preferences.h"
#include "inventory/inventory_controller.h"
#include "items/jewel_observer.h"
#include "storage/stored_bounds.h"

namespace Emberwild {

HEARTH_REGISTER(MainUi) {
  fields.Add("mymap", &MainUi::mymap);
  fields.Add("Jewels", &MainUi::Jewels);
  fields.Add("isbuildObj", &MainUi::isbuildObj);
  fields.Handler("refleshJewels", &MainUi::refleshJewels);
  fields.Handler("openMap", &MainUi::openMap);
  fields.Handler("locktips", &MainUi::locktips);
}

namespace {

constexpr const char* kStoredKey = "myJewels";
constexpr const char* kMapScene = "select";
constexpr const char* kLockedEnglish = "You must get all the stars at the previous level.";
constexpr const char* kLockedChinese = "必须在上一关卡获得5颗星星才可以解锁此关卡";

// The wallet is class-wide like the count it keeps, so no holder can reach a MainUi that is gone.
class Wallet final : public JewelObserver {
 public:
  void OnJewelsRemoved(ItemHolder&, int count) override {
    // A stack written above the count (one left outside the inventory) must not push it below 0.
    MainUi::myJewels = std::max(0, SaturatingAdd(MainUi::myJewels, -std::max(count, 0)));
    if (MainUi* ui = MainUi::Instance()) ui->refleshJewels();
  }
};

Wallet g_Wallet;
int g_LivingMainUis = 0;
JewelObserver* g_PreviousObserver = nullptr;

bool IsJewel(const ItemHolder& holder) { return holder.HasItem() && holder.CurrentItem()->Name() == kJewelItemName; }

}  // namespace

// ---------------------------------------------------------------- creation

void MainUi::Awake() {
  if (g_LivingMainUis++ == 0) g_PreviousObserver = SetJewelObserver(&g_Wallet);
  StoredBounds bounds("[MainUi]");
  myJewels = bounds.Clamp(kStoredKey, GetWorld().Prefs().GetInt(kStoredKey, 0), 0, std::numeric_limits<int>::max());
  if (Jewels) Jewels->m_Text = std::to_string(myJewels);
}

void MainUi::OnDestroy() {
  if (--g_LivingMainUis == 0) SetJewelObserver(g_PreviousObserver);
}

// ---------------------------------------------------------------- handlers

int MainUi::AddJewels(int count) {
  myJewels = SaturatingAdd(myJewels, count);
  return myJewels;
}

void MainUi::refleshJewels() {
  if (ShowAndMirror()) GetWorld().Prefs().SetInt(kStoredKey, myJewels);
}

void MainUi::PublishJewelsInto(hearth::PreferencesBatch& batch) {
  if (ShowAndMirror()) batch.SetInt(kStoredKey, myJewels);
}

// The label and the stacks; false, with nothing done, without a label.
bool MainUi::ShowAndMirror() {
  if (!Jewels) return false;
  Jewels->m_Text = std::to_string(myJewels);
  const hearth::Scene* scene = GetWorld().ActiveScene();
  if (scene == nullptr || scene->Name() != kMapScene) MirrorInInventory();
  return true;
}

// A stack at 0 still counts as the mirror, so a later reward refills it rather than making a
// second one beside it; a new stack starts at one jewel and is then written to the count, so
// a count above the stack size stays one stack.
void MainUi::MirrorInInventory() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  const auto& holders = inventory->m_InventoryCollection;
  const bool mirrored = std::any_of(holders.begin(), holders.end(), [](const auto& h) { return IsJewel(*h); });
  if (!mirrored) {
    if (myJewels <= 0) return;
    int added = 0;
    inventory->AddItemToCollection(kJewelItemName, 1, "Inventory", added);
  }
  for (const std::shared_ptr<ItemHolder>& holder : holders)
    if (IsJewel(*holder)) holder->CurrentItem()->SetCurrentInStack(myJewels);
}

void MainUi::openMap() {
  if (mymap && !mymap->ActiveSelf()) mymap->SetActive(true);
}

void MainUi::locktips() {
  if (Tipsys* tips = Tipsys::Instance()) tips->showtips(PrefersEnglish(GetWorld().Prefs()) ? kLockedEnglish : kLockedChinese);
}

}  // namespace Emberwild
