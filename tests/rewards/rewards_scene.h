#pragma once
// A small level for the reward tests, loaded from content files as a real level is: an item
// database with "Jewel", an inventory of a few holders, the tip window, the main screen with
// its label and map panel, the ad script and a player with its death handler.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/tipsys.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "inventory/inventory_controller.h"
#include "rewards/main_ui.h"
#include "rewards/rewarded_ads_script.h"

namespace rewards_test {

/// What the level is made of.
struct RewardsOptions {
  /// The scene's name; "select" is the level map.
  std::string sceneName = "camp";
  bool label = true;
  bool mapPanel = true;
  bool inventory = true;
  /// The ad script's player reference.
  bool adsPlayer = true;
  /// The ad script's own game id; empty: the build's setting.
  std::string gameId;
  bool testMode = false;
  /// The text of settings.json; empty: no file.
  std::string settings = R"({ "ads": { "gameId": "7654321" } })";
  /// Stored before the scene loads; nullopt leaves the key absent.
  std::optional<int> storedJewels;
  std::optional<std::string> language;
};

/// The level, loaded. Items: "Wood" (stacks of 10) and "Jewel" (stacks of 9999). The
/// inventory has 6 holders.
class RewardsScene {
 public:
  explicit RewardsScene(RewardsOptions options = {});

  Emberwild::MainUi& Ui() const { return *m_Ui; }
  Emberwild::RewardedAdsScript& Ads() const { return *m_Ads; }
  Emberwild::InventoryController* Inventory() const { return m_Inventory; }
  Emberwild::PlayerDeathHandler& Death() const { return *m_Death; }
  hearth::GameObject& Map() const { return *m_Map; }
  hearth::GameObject& DeathPanel() const { return *m_DeathPanel; }

  /// The inventory's holders.
  const std::vector<std::shared_ptr<Emberwild::ItemHolder>>& Holders() const;
  /// Puts `count` of an item straight into inventory holder `index`.
  void Put(int index, const std::string& name, int count) const;
  /// The counts of the inventory's "Jewel" stacks, in holder order.
  std::vector<int> JewelStacks() const;
  /// The label's text; "" without a label.
  std::string Label() const;
  /// The stored "myJewels", or nullopt when absent.
  std::optional<int> Stored() const;
  /// The tip window's text, or "" while it is hidden.
  std::string Tip() const;
  /// Runs one frame.
  void Frame() const;

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;

 private:
  Emberwild::MainUi* m_Ui = nullptr;
  Emberwild::RewardedAdsScript* m_Ads = nullptr;
  Emberwild::InventoryController* m_Inventory = nullptr;
  Emberwild::PlayerDeathHandler* m_Death = nullptr;
  hearth::GameObject* m_Map = nullptr;
  hearth::GameObject* m_DeathPanel = nullptr;
  Emberwild::Tipsys* m_Tips = nullptr;
};

}  // namespace rewards_test
