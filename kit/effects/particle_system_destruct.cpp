#include "kit/effects/particle_system_destruct.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace morvik::kit {

void ParticleSystemDestruct::Awake() {
  for (auto* ps : node().GetComponentsInChildren<engine::ParticleSystem>(false))
    m_Particles.emplace_back(ps);
  RegisterInvoke(c_InvokeName, [this] { Stop(); });
}

void ParticleSystemDestruct::OnEnable() {
  if (m_Particles.empty() || !m_Particles.front()) return;
  m_Inverval = m_Particles.front()->main.duration;
  // An end still pending from an earlier activation would cut this play short.
  CancelInvoke(c_InvokeName);
  StartInvoke();
}

void ParticleSystemDestruct::StartInvoke() { Invoke(c_InvokeName, m_Inverval); }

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
  CancelInvoke(c_InvokeName);
  node().SetActive(false);
}

}  // namespace morvik::kit
