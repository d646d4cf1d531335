/*
 * Sets up the world that the creature tests share and leaves it unstepped, so that a test can
 * still change settings and assets before anything starts. The references are bound in declaration
 * order to objects the world owns, which is why log and world come first and each object precedes
 * its components. CreatureTest offers the scene as a fixture, while tests that need a fresh world
 * per case create a CreatureScene themselves.
 */
#pragma once
// A world with a player and one creature whose brain and settings are set up by the test.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/ai_brain.h"
#include "ai/ai_event_handler.h"
#include "ai/ai_settings.h"
#include "hearth/collider.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "player/entity_vitals.h"
#include "player/player_vitals.h"

namespace Emberwild::AI {

struct CreatureScene {
  static constexpr double kFrame = 1.0 / 60;

  CreatureScene() {
    // Hunger, thirst and regeneration are stilled so that the player's health moves only when a
    // test or a blow moves it.
    playerVitals.m_ThirstDepletion.m_DepletionRate = 0;
    playerVitals.m_HungerDepletion.m_DepletionRate = 0;
    playerVitals.m_HealthRegeneration.m_Enabled = false;
    auto* capsule = player.AddComponent<hearth::CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    // Half of the 1.8 height puts the capsule's bottom at 0, so the player's position is where its
    // feet are.
    capsule->SetCenter({0, 0.9f, 0});
    eyes.GetTransform().SetParent(&creature.GetTransform());
    eyes.GetTransform().SetLocalPosition({0, 1, 0});
    settings.m_Detection.m_Eyes = &eyes.GetTransform();
    settings.m_Detection.m_TargetSearchDelay = 0.1f;
    settings.m_Detection.m_ViewRadius = 10;
  }

  /// An asset the test keeps; the brain gets a handle to it and plays a copy.
  template <class T>
  T& Asset() {
    auto asset = std::make_unique<T>();
    T& kept = *asset;
    // Only the pointer moves into the vector, so the returned reference stays valid when the
    // vector grows.
    assets.push_back(std::move(asset));
    return kept;
  }

  void RunFor(double seconds) {
    // Adding 0.5 rounds to the nearest frame: one second gives 60 frames even if the division
    // lands just under 60.
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) world.Step(kFrame);
  }

  void PutPlayer(hearth::Vector3 position) { player.GetTransform().SetPosition(position); }

  hearth::LogCapture log;
  hearth::World world;
  hearth::GameObject& player = world.CreateGameObject("Player");
  PlayerEventHandler& playerHub = *player.AddComponent<PlayerEventHandler>();
  PlayerVitals& playerVitals = *player.AddComponent<PlayerVitals>();
  hearth::GameObject& creature = world.CreateGameObject("Cannibal");
  AIEventHandler& hub = *creature.AddComponent<AIEventHandler>();
  ::Emberwild::EntityVitals& vitals = [this]() -> ::Emberwild::EntityVitals& {
    auto& added = *creature.AddComponent<::Emberwild::EntityVitals>();
    added.m_HealthRegeneration.m_Enabled = false;
    return added;
  }();
  AIBrain& brain = *creature.AddComponent<AIBrain>();
  AISettings& settings = *creature.AddComponent<AISettings>();
  hearth::GameObject& eyes = world.CreateGameObject("Eyes");
  std::vector<std::unique_ptr<hearth::DataAsset>> assets;
};

class CreatureTest : public ::testing::Test, public CreatureScene {};

}  // namespace Emberwild::AI
