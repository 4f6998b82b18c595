/*
 * Switches nodes and behaviours on or off to follow the game state. Awake subscribes to state
 * updates and Start applies the state already in force, both leading to Show. The base Show turns
 * things on through a delay timer that calls CanActivate, but turns them off at once.
 * BehaviourActivator has its own Show, which acts immediately both ways.
 */
#include "essential/activators.h"

#include <algorithm>

#include "engine/core/node.h"
#include "essential/timers.h"

namespace morvik::essential {

void GameStateActivatorChild::Show() { node().SetActive(CanShow()); }

bool GameStateActivator::Listed(GameState state) const {
  return std::find(GameStates.begin(), GameStates.end(), state) != GameStates.end();
}

void GameStateActivator::Awake() {
  Listen(GameStateObservable::Singleton().GameStateUpdated, &GameStateActivator::OnGameStateUpdated);
}

void GameStateActivator::Start() { Show(GameStateInfo::Singleton().State()); }

void GameStateActivator::OnGameStateUpdated(GameState state) { Show(state); }

void GameStateActivator::Show(GameState state) {
  if (Listed(state)) {
    DelayTimer::Create<CanActivateArgs>(c_ShowDelay, engine::Bind(this, &GameStateActivator::CanActivate),
                                        CanActivateArgs{state, true});
  } else {
    Activate(false);
  }
}

void GameStateActivator::CanActivate(CanActivateArgs args) {
  if (Listed(args.GameState)) Activate(args.Active);
}

void NodeActivator::Awake() {
  // The base Awake makes the subscription; without this call state changes would not arrive.
  GameStateActivator::Awake();
  FindAllChildren();
}

void NodeActivator::OnEnable() { ShowChildren(); }

void NodeActivator::Activate(bool active) { node().SetActive(active); }

void NodeActivator::FindAllChildren() {
  // Clearing first keeps a repeated search from listing children twice.
  m_Children.clear();
  for (auto* c : node().GetComponentsInChildren<GameStateActivatorChild>(true)) m_Children.emplace_back(c);
}

void NodeActivator::ShowChildren() {
  for (auto& child : m_Children)
    if (child) child->Show();
}

void BehaviourActivator::Show(GameState state) { Activate(Listed(state)); }

void BehaviourActivator::Activate(bool active) {
  for (auto& b : Behaviours)
    if (b) b->SetEnabled(active);
}

}  // namespace morvik::essential
