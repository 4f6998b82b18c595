#include "game/rally/tennis.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/rally/scene_instance.h"

namespace morvik::game {

Tennis* Tennis::Instance() { return SceneInstance<Tennis>::Get(); }
void Tennis::RoataeModel() {}
void Tennis::PlayAudio() {}
void Tennis::StopFall() {}
void Tennis::EnablePhysics(bool, engine::Vector3) {}
float Tennis::RunOutLength(engine::Vector3) { return 0; }
void Tennis::Awake() { SceneInstance<Tennis>::Set(this); }
void Tennis::OnCollisionEnter(const engine::Collision&) {}
void Tennis::OnTriggerEnter(engine::Collider&) {}
void Tennis::OnDestroy() {}

}  // namespace morvik::game
