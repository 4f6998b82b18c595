/*
 * Registers this component as the scene's instance on waking, so lookups find it afterwards.
 */
#include "game/course/relative_motion.h"

#include "game/rally/scene_instance.h"

namespace morvik::game {

RelativeMotion* RelativeMotion::Instance() { return SceneInstance<RelativeMotion>::Get(); }

void RelativeMotion::Awake() { SceneInstance<RelativeMotion>::Set(this); }

}  // namespace morvik::game
