#include "kit/effects/particle_system_destruct.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace morvik::kit {

void ParticleSystemDestruct::Awake() {
  std::vector<engine::ParticleSystem*, engine::pool::Allocator<engine::ParticleSystem*>> found;
  node().GetComponentsInChildren<engine::ParticleSystem>(found, false);
  m_Particles.assign(found.begin(), found.end());
}

void ParticleSystemDestruct::OnEnable() {
  if (m_Particles.empty() || !m_Particles.front()) return;
  m_Inverval = m_Particles.front()->main.duration;
  // An end still pending from an earlier activation would cut this play short.
  CancelInvoke();  // the component's only delayed calls are its ends
  StartInvoke();
}

void ParticleSystemDestruct::StartInvoke() {
  Invoke(m_Inverval, [this] { Stop(); });
}

void ParticleSystemDestruct::Stop() {
  if (!OnlyDeactivate) {
    engine::World::Current().Destroy(&node());
    return;
  }
  node().SetActive(false);
  Disabled.Raise();
}

void ParticleSystemDestruct::OnDisable() {
  if (!OnlyDeactivate) return;
  for (auto& ps : m_Particles)
    if (engine::ParticleSystem* p = ps.Get()) p->Stop();
}

void ParticleSystemDestruct::CancelDestruct() {
  CancelInvoke();
  node().SetActive(false);
}

}  // namespace morvik::kit
