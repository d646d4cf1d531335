// The "startup" state section: what the level's start restored or handed out.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/screen.h"
#include "hearth/world.h"
#include "levels/startup_items.h"

namespace app {
namespace {

// Writes the screen's properties, then copies the report kept by the level's StartupItems object
// into the section. Nothing is counted or restored here.
void WriteStartup(hearth::World& world, nlohmann::json& section) {
  auto* startup = static_cast<Emberwild::StartupItems*>(
      world.FindObjectOfType(Emberwild::StartupItems::StaticType(), true));
  section["present"] = startup != nullptr;
  const hearth::Rect safe = hearth::Screen::SafeArea();
  // Written before the early return, so the screen is described even in a level without
  // StartupItems. The safe area is printed as x, y, width and height, not as two corners.
  section["screen"] = {{"width", hearth::Screen::Width()},
                       {"height", hearth::Screen::Height()},
                       {"fullScreen", hearth::Screen::FullScreen()},
                       {"device", hearth::Screen::DeviceModel()},
                       {"dpi", hearth::Screen::Dpi()},
                       {"safeArea", {safe.x, safe.y, safe.width, safe.height}}};
  // Past this point the keys exist only when the object was found, so a script should check
  // "present" first.
  if (startup == nullptr) return;
  const Emberwild::StartupReport& report = startup->Report();
  section["firstVisit"] = report.firstVisit;
  section["resolutionHalved"] = report.resolutionHalved;
  section["jewels"] = report.jewels;
  section["buildings"] = report.buildings;
  section["stones"] = report.stones;
  section["droppedItems"] = report.droppedItems;
  section["inventoryEntries"] = report.inventoryEntries;
  section["hotbarEntries"] = report.hotbarEntries;
  section["playerRestored"] = report.playerRestored;
  section["equipmentRestored"] = report.equipmentRestored;
}

StateSection startup("startup", WriteStartup);

}  // namespace
}  // namespace app
