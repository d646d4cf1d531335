#include "building/building_holder.h"

#include <algorithm>

#include "building/building_piece.h"
#include "building/socket.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"

namespace Emberwild::Building {

HEARTH_REGISTER(BuildingHolder) { fields.Add("m_Pieces", &BuildingHolder::m_Pieces); }

BuildingHolder::~BuildingHolder() = default;

void BuildingHolder::AddPiece(BuildingPiece& piece) {
  if (HasPiece(piece)) return;
  m_Pieces.emplace_back(&piece);
  // A piece knows its building from here on, so the next piece can snap into the same one.
  piece.Building = this;
  EntityEventHandler* entity = piece.Entity();
  if (entity == nullptr) return;
  hearth::Ref<BuildingPiece> handle(&piece);
  hearth::Ref<BuildingHolder> self(this);
  Callback<void()> listener([self, handle] {
    if (self) self->On_PieceDeath(handle);
  });
  entity->Death.AddListener(listener);
  m_Listening.push_back({handle, listener});
}

bool BuildingHolder::HasPiece(const BuildingPiece& piece) const {
  return std::find(m_Pieces.begin(), m_Pieces.end(), &piece) != m_Pieces.end();
}

void BuildingHolder::On_PieceDeath(const hearth::Ref<BuildingPiece>& piece) {
  BuildingPiece* dead = piece.Get();
  if (dead == nullptr) return;
  std::erase_if(m_Pieces, [&](const hearth::Ref<BuildingPiece>& held) { return held.Get() == dead || !held; });
  for (const auto& remaining : m_Pieces)
    for (const auto& socket : remaining->Sockets())
      if (socket) socket->ForgetOccupier(*dead);
  // A building whose last piece fell is gone too, so no empty building is kept or saved.
  if (m_Pieces.empty()) hearth::Destroy(&GetGameObject());
}

void BuildingHolder::OnDestroy() { StopListening(); }

void BuildingHolder::StopListening() {
  for (Listening& listening : m_Listening)
    if (listening.piece)
      if (EntityEventHandler* entity = listening.piece->Entity()) entity->Death.RemoveListener(listening.listener);
  m_Listening.clear();
}

}  // namespace Emberwild::Building
