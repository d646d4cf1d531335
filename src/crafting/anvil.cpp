#include "crafting/anvil.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(Anvil) {}

// ---------------------------------------------------------------------------------------
// First frame

void Anvil::Start() {
  m_InputHolder = std::make_shared<ItemHolder>();
  m_ResultHolder = std::make_shared<ItemHolder>();
}

}  // namespace Emberwild
