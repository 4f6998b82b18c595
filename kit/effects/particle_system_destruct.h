// Self-removing particle effect: on the root of an effect template, ends the effect one main
// duration of its first particle system after the node becomes active, by deactivating the node
// (so a pool can show it again) or destroying it. Owner: a component on the effect's root; it
// refers to the particle systems below by handle.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/event/signal.h"
#include "engine/render/particle_system.h"

namespace morvik::kit {

class ParticleSystemDestruct : public engine::Component {
 public:
  bool OnlyDeactivate = true;  // true: deactivate the node at the end; false: destroy it
  // Raised after Stop() has deactivated the node.
  engine::Signal<ParticleSystemDestruct> Disabled;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Ends the effect now: destroys the node (end of the frame), or deactivates it and raises
  // Disabled.
  void Stop();
  // Cancels a scheduled end and deactivates the node, without Disabled.
  void CancelDestruct();
  // Schedules Stop() after m_Inverval seconds of game time.
  void StartInvoke();

  float Interval() const { return m_Inverval; }
  // From the pool: effects are made during play (a win's fireworks).
  using ParticleList = std::vector<engine::Ref<engine::ParticleSystem>, engine::pool::Allocator<engine::Ref<engine::ParticleSystem>>>;
  const ParticleList& Particles() const { return m_Particles; }

 private:
  ParticleList m_Particles;
  float m_Inverval = 0;  // seconds of game time
};

}  // namespace morvik::kit
