#include "hub/raycast_data.h"

#include "hearth/collider.h"

namespace Emberwild {

RaycastData::RaycastData(const hearth::RaycastHit& hit) : m_HitInfo(hit) {
  if (!hit.collider) return;
  m_GameObject = &hit.collider->GetGameObject();
  // The object's first interactable decides: a switched-off pick-up is scenery.
  auto* interactable = m_GameObject->GetComponent<Emberwild::InteractableObject>();
  if (interactable != nullptr && interactable->IsEnabled()) m_InteractableObject = interactable;
}

}  // namespace Emberwild
