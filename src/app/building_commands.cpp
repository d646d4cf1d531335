// build, aim, rotate, place and destroy-piece.
#include "app/building_commands.h"

#include <cmath>
#include <limits>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "building/building_piece.h"
#include "building/player_builder.h"
#include "hearth/camera.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "player/player_movement.h"

namespace app {
namespace {

using Emberwild::Building::BuildingPiece;
using Emberwild::Building::PlayerBuilder;

// The outcome of the last place, and the world it was in: a new world starts with none.
struct LastPlace {
  // Only compared by address and never dereferenced here, so it may outlast the world it points
  // to. A later world at the same address would match it, which is why ForgetLastPlace exists.
  const hearth::World* world = nullptr;
  std::string outcome;
};
LastPlace s_LastPlace;

PlayerBuilder* Builder(hearth::World& world, std::string& error) {
  auto* builder = static_cast<PlayerBuilder*>(world.FindObjectOfType(PlayerBuilder::StaticType()));
  if (builder == nullptr) error = "the scene has no PlayerBuilder on its player";
  return builder;
}

Emberwild::PlayerEventHandler* Hub(hearth::World& world, std::string& error) {
  PlayerBuilder* builder = Builder(world, error);
  if (builder == nullptr) return nullptr;
  // The builder's own player comes first and the game's local player is the fallback. A scene
  // without a PlayerBuilder fails before either is tried, even for a command such as aim that does
  // not use the builder itself.
  Emberwild::PlayerEventHandler* player = builder->Player();
  if (player == nullptr) player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) error = "the scene has no player";
  return player;
}

// A building plan in hand, as the wheel needs before it hands a piece to the hub.
// A placeable in hand places only its own piece, and placing uses one of it up: asked for
// another piece, the hand takes the plan, or the placement would spend the placeable.
bool HeldPlaceableIs(const Emberwild::SavableItem& held, const BuildingPiece& piece) {
  // The pieces are compared by address, not by name: the held item counts only when its world
  // object's template yields the very piece object that was asked for.
  if (!held.HasProperty("Is Placeable")) return false;
  const hearth::TemplateRef& worldObject = held.ItemData().WorldObject();
  return worldObject && BuildingPiece::TemplatePiece(*worldObject) == &piece;
}

bool HoldBuildingPlan(Emberwild::PlayerEventHandler& player, const BuildingPiece& piece, std::string& error) {
  const auto& held = player.EquippedItem.Get();
  // The hand is left alone when it already suits the piece, so repeated builds do not swap in a
  // fresh plan each time.
  if (held && (held->HasProperty("Allows Building") || HeldPlaceableIs(*held, piece))) return true;
  const Emberwild::ItemDatabase* database = nullptr;
  // The inventory's database is preferred; the game controller's is used when there is no
  // inventory or it has no database.
  if (auto* inventory = Emberwild::InventoryController::Instance()) database = inventory->Database();
  if (database == nullptr) database = Emberwild::GameController::ItemDatabase();
  const Emberwild::ItemData* plan = nullptr;
  if (database == nullptr || !database->FindItemByName("Building Plan", plan)) {
    error = "the item database has no \"Building Plan\"";
    return false;
  }
  // Through the hand's change when the player has one, so the plan is drawn as well as named.
  auto item = std::make_shared<Emberwild::SavableItem>(*plan, 1);
  // When the change is refused, the plan is set on the hub directly, so a piece can still be
  // chosen. The item is moved from only in that branch, after Try has returned.
  if (!player.ChangeEquippedItem.Try(item, true)) player.EquippedItem.Set(std::move(item));
  return true;
}

bool BuildCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: build TEMPLATE (a piece under Building/, e.g. Wall or \"Roof (Wood)\") or build none";
    return false;
  }
  if (!ReadName(args[0], error)) return false;
  Emberwild::PlayerEventHandler* player = Hub(world, error);
  if (player == nullptr) return false;
  if (args[0] == "none") {
    // Clears the chosen piece and the preview but leaves the hand as it is, so a plan taken by an
    // earlier build stays equipped.
    player->SelectedBuildable.Set(nullptr);
    player->CanShowObjectPreview.Set(false);
    return true;
  }
  // rfind with position 0 is a prefix test, so both spellings work: Wall becomes Building/Wall,
  // and Building/Wall stays as it is.
  const std::string path = args[0].rfind("Building/", 0) == 0 ? args[0] : "Building/" + args[0];
  if (!hearth::Resources::IsSafePath(path)) {
    error = "not a template path: " + args[0];
    return false;
  }
  std::vector<hearth::ContentError> errors;
  const hearth::ObjectTemplate* found = world.GetResources().LoadTemplate(path, errors);
  if (found == nullptr) {
    // Only the first loading error is quoted; the list may also be empty, and then the path stands
    // alone.
    error = "no piece template " + path + (errors.empty() ? "" : " (" + errors.front().ToString() + ")");
    return false;
  }
  BuildingPiece* piece = BuildingPiece::TemplatePiece(*found);
  if (piece == nullptr) {
    error = "the template " + path + " has no BuildingPiece";
    return false;
  }
  // This is the last step that can fail, and it comes before the two hub values are set, so a
  // failed build leaves the current preview and selection untouched.
  if (!HoldBuildingPlan(*player, *piece, error)) return false;
  player->CanShowObjectPreview.Set(true);
  player->SelectedBuildable.Set(piece);
  return true;
}

bool AimCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  hearth::Vector3 point;
  if (args.size() != 3) {
    error = "usage: aim X Y Z (the point the centre of the view passes through)";
    return false;
  }
  if (!ReadVector(args, 0, point, error)) return false;
  Emberwild::PlayerEventHandler* player = Hub(world, error);
  if (player == nullptr) return false;
  hearth::Camera* camera = Emberwild::GameController::WorldCamera();
  if (camera == nullptr) {
    error = "the player has no World Camera";
    return false;
  }
  const hearth::Vector3 toward = point - camera->GetTransform().Position();
  const float flat = std::sqrt(toward.x * toward.x + toward.z * toward.z);
  // Only a zero vector has no direction. A point straight above passes: flat is 0, so yaw comes
  // out as 0 and pitch as -90.
  if (flat == 0 && toward.y == 0) {
    error = "the point is the camera's own position";
    return false;
  }
  constexpr float kDegrees = 180.0f / 3.14159265358979f;
  // Yaw is measured from +z towards +x, so an offset of (1, 0, 1) gives 45 degrees. Pitch is
  // negative upwards: one unit up at a flat distance of 1 gives -45.
  const float yaw = std::atan2(toward.x, toward.z) * kDegrees;
  const float pitch = std::atan2(-toward.y, flat) * kDegrees;
  if (auto* movement = player->GetComponent<Emberwild::PlayerMovement>()) {
    // Through the look input, so the movement keeps its own yaw and pitch (and a locked view stays put).
    hearth::Vector2 look;
    movement->LookInputToward(camera->GetTransform().Position(), point, look);
    player->LookInput.Set(look);
    return true;
  }
  // Without a PlayerMovement the angles are written directly, split between two transforms: yaw
  // turns the player's body and pitch tilts the camera locally.
  player->GetTransform().SetEulerAngles({0, yaw, 0});
  camera->GetTransform().SetLocalEulerAngles({pitch, 0, 0});
  return true;
}

bool RotateCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  float degrees = 0;
  if (args.size() != 1) {
    error = "usage: rotate DEGREES";
    return false;
  }
  if (!ReadFloat(args[0], degrees, error)) return false;
  PlayerBuilder* builder = Builder(world, error);
  Emberwild::PlayerEventHandler* player = builder != nullptr ? Hub(world, error) : nullptr;
  if (player == nullptr) return false;
  // The speed is the divisor below, so zero has to be turned away first. With a speed of 60, a
  // request for 30 degrees is passed on as 0.5.
  if (builder->m_RotationSpeed == 0) {
    error = "the builder's rotation speed is 0";
    return false;
  }
  // The hub's argument is a sign of steps; a share of a step turns by the degrees asked.
  player->RotateObject.Try(degrees / builder->m_RotationSpeed);
  return true;
}

bool PlaceCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (!args.empty()) {
    error = "usage: place";
    return false;
  }
  Emberwild::PlayerEventHandler* player = Hub(world, error);
  if (player == nullptr) return false;
  // A refusal still returns true; the outcome is kept with its world so that LastPlaceOutcome can
  // report it.
  s_LastPlace = {&world, player->PlaceObject.Try() ? "placed" : "refused"};
  return true;
}

bool DestroyPieceCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: destroy-piece PATH|ID";
    return false;
  }
  if (!ReadName(args[0], error)) return false;
  // The argument is tried as an object path first, so an object whose name is a number wins over
  // an instance ID with the same digits.
  hearth::GameObject* object = world.Find(args[0]);
  int id = 0;
  // Takes ReadInt's message and drops it: an argument that is neither a path nor a number ends in
  // the "no building piece" error instead.
  std::string notAnId;
  if (object == nullptr && ReadInt(args[0], id, notAnId))
    for (hearth::Component* component : world.FindObjectsOfType(BuildingPiece::StaticType()))
      if (component->GetGameObject().GetInstanceID() == id) object = &component->GetGameObject();
  auto* piece = object != nullptr ? object->GetComponent<BuildingPiece>() : nullptr;
  if (piece == nullptr) {
    error = "no building piece " + args[0];
    return false;
  }
  Emberwild::EntityEventHandler* entity = piece->Entity();
  if (entity == nullptr) {
    error = "the piece " + args[0] + " has no EntityEventHandler";
    return false;
  }
  Emberwild::HealthEventData data;
  // Negative infinity outweighs any finite health, so no health value has to be looked up. The
  // piece goes down through its own ChangeHealth attempt rather than being removed directly.
  data.Delta = -std::numeric_limits<float>::infinity();
  if (!entity->ChangeHealth.Try(data)) {
    error = "the piece " + args[0] + " refused to die (dead already, or no vitals)";
    return false;
  }
  return true;
}

CommandEntry s_Build("build", BuildCommand);
CommandEntry s_Aim("aim", AimCommand);
CommandEntry s_Rotate("rotate", RotateCommand);
CommandEntry s_Place("place", PlaceCommand);
CommandEntry s_DestroyPiece("destroy-piece", DestroyPieceCommand);

}  // namespace

void ForgetLastPlace() { s_LastPlace = {}; }

const std::string& LastPlaceOutcome(const hearth::World& world) {
  // The function returns a reference, so the empty answer needs static storage to outlive the
  // call. The other answer refers to the live record, which the next place overwrites.
  static const std::string kNone;
  return s_LastPlace.world == &world ? s_LastPlace.outcome : kNone;
}

}  // namespace app
