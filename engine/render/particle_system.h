// Particle systems, run in game time: when a system plays, emits and stops, and which particles
// are alive where. The settings are plain data that the renderer reads to draw them.
// Owner: a ParticleSystem is a component owned by its node and owns its particles.
//
// Playback: after Play() a system waits startDelay seconds, then emits for `duration` seconds
// (again and again while looping). A non-looping system stops by itself once its duration is over
// and its last particle has died, i.e. startDelay + duration (+ up to startLifetime) after Play().
// Stop() ends emission at once; the particles live out their lifetime unless cleared too.
// Deactivating the node stops the system and clears it; with playOnAwake it plays again each time
// the node becomes active. Game time drives it, so it stands still while the time scale is 0.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/pool.h"
#include "engine/math/math.h"

namespace engine {

struct ParticleMain {
  float duration = 5.f;          // seconds of one emission cycle; at least 0.05
  bool looping = true;
  float startDelay = 0.f;        // seconds before the first cycle
  float startLifetime = 5.f;     // seconds each particle lives
  float startSpeed = 5.f;        // units per second along the emission direction
  float startSize = 1.f;         // world units
  float startRotation = 0.f;     // degrees
  Color startColor;
  float gravityModifier = 0.f;   // multiples of 9.81 units/s^2 pulling down (world -y)
  float simulationSpeed = 1.f;   // game seconds scale
  bool playOnAwake = true;
  int maxParticles = 1000;
  bool worldSpace = false;       // particles stay behind in the world when the node moves
};

struct ParticleBurst {
  float time = 0.f;  // seconds into each cycle
  int count = 30;
};

struct ParticleEmission {
  bool enabled = true;
  float rateOverTime = 10.f;  // particles per second of emission
  // From the pool: effects made during play each set their bursts.
  std::vector<ParticleBurst, pool::Allocator<ParticleBurst>> bursts;
};

// Particles leave a disc of `radius` at the node, inside a cone of half-angle `angle` (degrees, up
// to 180: every direction, as a firework's shell bursts) around the node's forward (z). Directions follow a fixed spiral: no random draws, so effects
// never disturb the game's random sequence.
struct ParticleShape {
  float angle = 25.f;
  float radius = 1.f;
};

struct Particle {
  Vector3 position{0, 0, 0};  // node-local, or world when main.worldSpace
  Vector3 velocity{0, 0, 0};  // units per second, same space
  float age = 0;              // seconds
  float lifetime = 0;         // seconds
  float size = 1;
  float rotation = 0;         // degrees
  Color color;
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  ParticleMain main;
  ParticleEmission emission;
  ParticleShape shape;

  // Starts from the beginning (start delay included) when stopped, resumes when paused.
  // withChildren: the same for every active system below this node.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const;
  // Playing, or particles still alive (of this system, and of those below with withChildren).
  bool IsAlive(bool withChildren = true) const;
  // Seconds into the current cycle: 0 during the start delay, wrapping while looping.
  float time() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Effects are made with prizes and hits during play, so particle storage draws from the pool.
  using ParticleList = std::vector<Particle, pool::Allocator<Particle>>;
  const ParticleList& particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };
  // Play, Pause and Stop run per effect; their lists come from the pool.
  using FamilyList = std::vector<ParticleSystem*, pool::Allocator<ParticleSystem*>>;
  FamilyList Family(bool withChildren);
  void Advance(double dt);
  void Emit(int count);
  float Duration() const;

  State state_ = State::Stopped;
  double elapsed_ = 0;       // seconds since Play, start delay included
  double emit_credit_ = 0;   // particles owed by the rate
  uint64_t emitted_ = 0;     // particles emitted since Play (drives the spiral)
  ParticleList particles_;
};

}  // namespace engine
