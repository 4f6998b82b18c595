#include "essential/input/tap_manager.h"

namespace morvik::essential {

TapManager::TapManager() { Listen(controls()->TapMap().TapAction(), this, &TapManager::OnAction, &TapManager::OnCanceled); }

void TapManager::OnAction(const engine::input::CallbackContext&) { Pressed.Raise(); }
void TapManager::OnCanceled(const engine::input::CallbackContext&) { Released.Raise(); }

}  // namespace morvik::essential
