#include "player/player_input_buttons.h"

#include "hearth/game_object.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "player/player_input_handler.h"

namespace Emberwild {

template <void (PlayerInputHandler::*Handler)()>
void PlayerInputButtons::Forward() {
  PlayerEventHandler* player = GameController::LocalPlayer();
  PlayerInputHandler* input = player != nullptr ? player->GetComponent<PlayerInputHandler>() : nullptr;
  if (input != nullptr) (input->*Handler)();
}

HEARTH_REGISTER(PlayerInputButtons) {
  using B = PlayerInputButtons;
  using H = PlayerInputHandler;
  fields.Handler("attack", &B::Forward<&H::attack>);
  fields.Handler("AimTouch", &B::Forward<&H::AimTouch>);
  fields.Handler("OpenBag", &B::Forward<&H::OpenBag>);
  fields.Handler("closebag", &B::Forward<&H::closebag>);
  fields.Handler("OpenBox", &B::Forward<&H::OpenBox>);
  fields.Handler("OpenRepair", &B::Forward<&H::OpenRepair>);
  fields.Handler("SelectBuilda", &B::Forward<&H::SelectBuilda>);
  fields.Handler("PlaceBuilding", &B::Forward<&H::PlaceBuilding>);
  fields.Handler("CloseBuild", &B::Forward<&H::CloseBuild>);
  fields.Handler("Jump", &B::Forward<&H::Jump>);
  fields.Handler("Run", &B::Forward<&H::Run>);
  fields.Handler("OpenSetting", &B::Forward<&H::OpenSetting>);
  fields.Handler("CloseSetting", &B::Forward<&H::CloseSetting>);
  fields.Handler("OpenGameTask", &B::Forward<&H::OpenGameTask>);
  fields.Handler("CloseGameTask", &B::Forward<&H::CloseGameTask>);
  fields.Handler("openZhiyin", &B::Forward<&H::openZhiyin>);
  fields.Handler("closezhiyin", &B::Forward<&H::closezhiyin>);
}

}  // namespace Emberwild
