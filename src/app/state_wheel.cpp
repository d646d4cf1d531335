// The state section "wheel": the building wheel's ring, its choice and its piece buttons.
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "building/building_category.h"
#include "building/building_wheel.h"
#include "building/wheel_piece.h"
#include "hearth/game_object.h"
#include "hearth/world.h"

namespace app {
namespace {

using Emberwild::GUISystem::BuildingCategory;
using Emberwild::GUISystem::BuildingPiece;
using Emberwild::GUISystem::BuildingWheel;

nlohmann::json PieceName(const BuildingPiece* piece) {
  return piece != nullptr ? nlohmann::json(piece->m_PieceName) : nlohmann::json(nullptr);
}

// Null stands for a label that is missing or not shown. A label on screen with no text gives an
// empty string, so the two cases stay apart.
nlohmann::json Label(const hearth::Text* text) {
  return text != nullptr && text->IsActiveAndEnabled() ? nlohmann::json(text->m_Text) : nlohmann::json(nullptr);
}

// The caller passes the category's slot in the wheel as index, because the category's place in the
// written list can differ from it.
nlohmann::json Category(const BuildingCategory& category, int index) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const hearth::Ref<BuildingPiece>& piece : category.Pieces()) {
    // Empty slots are dropped and a piece carries no slot number, so places in "pieces" can shift:
    // slots A, empty, B are written as A, B, with B second.
    if (!piece) continue;
    pieces.push_back({{"name", piece->m_PieceName},
                      {"path", piece->GetGameObject().Path()},
                      {"template", piece->m_BuildableObject ? nlohmann::json(piece->m_BuildableObject->Path())
                                                            : nlohmann::json(nullptr)},
                      {"shown", piece->GetGameObject().ActiveInHierarchy()},
                      {"highlighted", piece.Get() == category.HighlightedPiece()}});
  }
  return {{"index", index},
          {"name", category.m_CategoryName},
          {"showPieces", category.ShowPieces()},
          {"currentIndex", category.CurrentIndex()},
          {"pieces", pieces}};
}

void WriteWheel(hearth::World& world, nlohmann::json& section) {
  BuildingWheel* wheel = static_cast<BuildingWheel*>(world.FindObjectOfType(BuildingWheel::StaticType(), true));
  section["present"] = wheel != nullptr;
  // Without a wheel the section holds "present" and nothing else, so readers have to check that
  // key first.
  if (wheel == nullptr) return;
  section["path"] = wheel->GetGameObject().Path();
  section["open"] = wheel->IsOpen();
  section["choosingPiece"] = wheel->ChoosingPiece();
  const BuildingCategory* chosen = wheel->SelectedCategory();
  // With no category selected this is null; the index and scroll values below are still written as
  // the wheel holds them.
  section["category"] = chosen != nullptr ? nlohmann::json(chosen->m_CategoryName) : nlohmann::json(nullptr);
  section["categoryIndex"] = wheel->CategoryIndexNow();
  section["categoryScroll"] = wheel->CategoryScrollPos();
  section["pieceScroll"] = wheel->PieceScrollPos();
  section["pieceNum"] = wheel->pieceNum;
  section["highlighted"] = PieceName(wheel->HighlightedPiece());
  section["selected"] = PieceName(wheel->SelectedPiece());
  section["categoryLabel"] = Label(wheel->m_CategoryName.Get());
  section["pieceLabel"] = Label(wheel->m_PieceName.Get());
  // Degrees clockwise from the top, 0 up to 360, as the ring's layout counts them.
  if (wheel->m_SelectionHighlight) {
    // The z angle grows counterclockwise, so subtracting it from 360 turns it clockwise: z of 90
    // becomes 270. For z of 0 the difference is 360, and fmod brings that back to 0.
    const float turn = std::fmod(360.0f - wheel->m_SelectionHighlight->GetTransform().LocalEulerAngles().z, 360.0f);
    // Two decimals are enough for a reader and hide small float noise: 45.004 is written as 45.
    section["highlightAngle"] = std::round(turn * 100.0f) / 100.0f;
  } else {
    section["highlightAngle"] = nullptr;
  }
  // This is the button's own active flag, unlike "shown" on the pieces, which asks
  // ActiveInHierarchy and so depends on the parents too. A wheel without the button gives null.
  section["placeButton"] = wheel->ExceButton ? nlohmann::json(wheel->ExceButton->ActiveSelf()) : nlohmann::json(nullptr);
  nlohmann::json categories = nlohmann::json::array();
  // The loop counts slots, not written entries. With slots A, empty, B the two entries carry index
  // 0 and 2, so an index still points into m_Categories after a gap.
  for (std::size_t i = 0; i < wheel->m_Categories.size(); ++i)
    if (const BuildingCategory* category = wheel->m_Categories[i].Get())
      categories.push_back(Category(*category, static_cast<int>(i)));
  section["categories"] = categories;
}

StateSection s_Wheel("wheel", WriteWheel);

}  // namespace
}  // namespace app
