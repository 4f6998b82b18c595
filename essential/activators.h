// State-driven activation: a node or a list of components is switched on while the current game
// state is one of a listed set. Owner: activators are scene components; they hold handles to the
// components they switch and never own them.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "essential/game_state.h"

namespace morvik::essential {

class GameStateActivatorChild : public engine::Component {
 public:
  void Show();
  virtual bool CanShow() = 0;
};

class GameStateActivator : public engine::Component {
 public:
  struct CanActivateArgs {
    essential::GameState GameState = GameState::None;
    bool Active = false;
  };
  static constexpr float c_ShowDelay = 0.01f;

  std::vector<GameState> GameStates{GameState::None};

  void Awake() override;
  void Start() override;
  void OnGameStateUpdated(GameState state);
  virtual void Show(GameState state);
  void CanActivate(CanActivateArgs args);
  virtual void Activate(bool active) = 0;

 protected:
  bool Listed(GameState state) const;
};

class NodeActivator final : public GameStateActivator {
 public:
  void Awake() override;
  void OnEnable() override;
  void Activate(bool active) override;
  void FindAllChildren();
  void ShowChildren();

 private:
  std::vector<engine::Ref<GameStateActivatorChild>> m_Children;
};

class BehaviourActivator final : public GameStateActivator {
 public:
  std::vector<engine::Ref<engine::Component>> Behaviours{engine::Ref<engine::Component>{}};

  void Show(GameState state) override;
  void Activate(bool active) override;
};

}  // namespace morvik::essential
