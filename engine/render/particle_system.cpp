#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;  // summed frame times are not exact
}  // namespace

ParticleSystem::FamilyList ParticleSystem::Family(bool withChildren) {
  if (!withChildren || !nodePtr()) return FamilyList{this};
  static FamilyList found;  // kept storage, copied out before anything runs
  node().GetComponentsInChildren<ParticleSystem>(found);
  FamilyList all(found.begin(), found.end());
  if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  for (auto* s : Family(withChildren)) {
    // Only a stopped system starts afresh; a paused one continues with its clock and credit.
    // Resetting emitted_ makes the spiral in Emit() repeat from its first place.
    if (s->state_ == State::Stopped) {
      s->elapsed_ = 0;
      s->emit_credit_ = 0;
      s->emitted_ = 0;
    }
    s->state_ = State::Playing;
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (auto* s : Family(withChildren))
    if (s->state_ == State::Playing) s->state_ = State::Paused;
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  for (auto* s : Family(withChildren)) {
    s->state_ = State::Stopped;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) s->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (auto* s : Family(withChildren)) s->particles_.clear();
}

// The floor keeps the divisions and fmod by the duration in Advance() and time() away from zero.
float ParticleSystem::Duration() const { return std::max(main.duration, 0.05f); }

bool ParticleSystem::isEmitting() const {
  if (state_ != State::Playing) return false;
  double t = elapsed_ - main.startDelay;
  return t + kEpsilon >= 0 && (main.looping || t + kEpsilon < Duration());
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (state_ != State::Stopped || !particles_.empty()) return true;
  if (withChildren && nodePtr())
    for (auto* s : node().GetComponentsInChildren<ParticleSystem>())
      if (s != this && (!s->isStopped() || s->particleCount() > 0)) return true;
  return false;
}

float ParticleSystem::time() const {
  double t = elapsed_ - main.startDelay;
  if (state_ == State::Stopped || t <= 0) return 0.f;
  double d = Duration();
  if (main.looping) {
    double c = std::fmod(t, d);
    // Summed steps can end just short of a full cycle: with d = 5, t = 9.9999999 counts as 0, not
    // 4.9999999.
    return static_cast<float>(d - c < kEpsilon ? 0.0 : c);
  }
  return static_cast<float>(std::min(t, d));
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() {
  if (state_ == State::Paused) return;
  // A stopped system still advances while particles remain, so that they live out their time.
  if (state_ == State::Stopped && particles_.empty()) return;
  double dt = static_cast<double>(Time::deltaTime()) * std::max(0.f, main.simulationSpeed);
  if (dt > 0) Advance(dt);
}

void ParticleSystem::Advance(double dt) {
  // Age and move what is alive.
  float fdt = static_cast<float>(dt);
  Vector3 pull = Vector3(0, -9.81f * main.gravityModifier, 0);
  // Particles kept in local space need the world's downward pull turned into the node's axes, or
  // gravity would tilt with the node.
  if (!main.worldSpace && nodePtr() && main.gravityModifier != 0) pull = node().InverseTransformDirection(pull);
  for (auto& p : particles_) {
    p.age += fdt;
    p.velocity += pull * fdt;
    p.position += p.velocity * fdt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (state_ != State::Playing) return;

  // Emission over the part of [elapsed, elapsed + dt) that lies inside the emission window.
  double d = Duration();
  double from = std::max(0.0, elapsed_ - main.startDelay);
  elapsed_ += dt;
  double to = elapsed_ - main.startDelay;
  if (!main.looping) to = std::min(to, d);
  if (to > from && emission.enabled) {
    // Fractions carry over between steps: at rate 10 and steps of 0.016 the credit grows by 0.16,
    // so the seventh step reaches 1.12, emits one and keeps 0.12.
    emit_credit_ += std::max(0.f, emission.rateOverTime) * (to - from);
    int owed = static_cast<int>(std::floor(emit_credit_ + kEpsilon));
    emit_credit_ = std::max(0.0, emit_credit_ - owed);
    for (const auto& b : emission.bursts) {
      if (b.time < 0 || b.time >= d) continue;
      // Cycle k's burst sits at b.time + k d; count those in [from, to).
      double first = std::ceil((from - b.time - kEpsilon) / d);
      // With d = 5, b.time = 1 and a step from 5.9 to 6.1, first = ceil(0.98) = 1 and last =
      // ceil(1.02) - 1 = 1, so the burst at 6 fires once. The next step, from 6.1, has first = 2.
      double last = std::ceil((to - b.time - kEpsilon) / d) - 1;
      if (!main.looping) last = std::min(last, 0.0);
      for (double k = std::max(first, 0.0); k <= last; ++k) owed += std::max(0, b.count);
    }
    Emit(owed);
  }
  // A finished, non-looping system stops once its particles are gone.
  if (!main.looping && elapsed_ - main.startDelay + kEpsilon >= d && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, std::max(0, main.maxParticles) - particleCount());
  // Room for the most this system may hold, once, rather than growing in steps; a very large
  // maximum grows as needed.
  constexpr int kReservedAtMost = 128;
  if (count > 0 && particles_.capacity() == 0)
    particles_.reserve(static_cast<std::size_t>(std::min(std::max(0, main.maxParticles), kReservedAtMost)));
  for (int i = 0; i < count; ++i, ++emitted_) {
    // A fixed low-discrepancy sequence over the disc and the cone: even coverage without random
    // draws. Its two steps are unrelated (the plastic number's), so successive particles do not
    // line up along one spiral.
    const double n = static_cast<double>(emitted_);
    float azimuth = static_cast<float>(std::fmod(0.5 + n * 0.7548776662466927, 1.0)) * 2 * math::kPi;
    float u = static_cast<float>(std::fmod(0.5 + n * 0.5698402909980532, 1.0));
    // Even over the cap of the cone (a half-angle of 180 degrees is the whole sphere).
    const float cap = std::clamp(shape.angle, 0.f, 180.f) * math::kDeg2Rad;
    float polar = std::acos(1 - u * (1 - std::cos(cap)));
    Vector3 dir(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar));
    Vector3 at = Vector3(std::cos(azimuth), std::sin(azimuth), 0) * (std::max(0.f, shape.radius) * std::sqrt(u));
    Particle p;
    p.position = at;
    p.velocity = dir * main.startSpeed;
    if (main.worldSpace && nodePtr()) {
      p.position = node().TransformPoint(at);
      p.velocity = node().TransformDirection(dir) * main.startSpeed;
    }
    p.lifetime = std::max(0.f, main.startLifetime);
    p.size = main.startSize;
    p.rotation = main.startRotation;
    p.color = main.startColor;
    particles_.push_back(p);
  }
}

}  // namespace engine
