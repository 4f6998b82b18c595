// The rules of a falling-ball level: lays the plank column (how many planks grows with the level),
// the hazards beside it and the multiplier cubes below it; books points per landing; wins when
// the hero lands on a cube (its multiple scales the score) and loses when the hero touches an
// obstacle or falls past the cubes. It carries each round to its end screen.
// Owner: one component per falling-ball scene; the planks and hazards it makes are children of
// the column's node; everything else is held by handle.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "game/course/baffles.h"

namespace morvik::game {

class Hero;
class MultipleCube;

class DropCourse : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::FixedUpdate;
  static constexpr int cBafflePoints = 10;        // points per landing
  static constexpr int cMaxMultiple = 9;          // the best cube
  static constexpr float cCubesBelow = 3.5f;      // world units from the last plank to the cubes' top
  static constexpr float cFallPast = 4.0f;        // below the cubes' top: the hero has missed them
  static constexpr float cHazardGap = 0.7f;       // world units kept between a hazard and its plank
  static constexpr int cFirstHazardBaffle = 2;    // the first landings are always clear
  static constexpr float cWonDelay = 0.5f, cAccomplishedDelay = 0.02f, cLostDelay = 0.02f, cOverDelay = 0.02f;

  static DropCourse* Instance();

  // Set by the scene.
  engine::Ref<morvik::game::Baffles> Column;
  engine::Ref<morvik::game::Hero> Hero;
  engine::Ref<engine::Node> Cubes;        // the multiplier cubes' row, a child of the column
  engine::Ref<engine::Node> BottomSpikes;  // spikes across the floor below the cubes
  engine::Template BaffleTemplate, ClawsTemplate, HammerTemplate;

  // Planks and hazards of level `level`, drawn from their difficulty curves.
  static int BaffleCount(int level);
  static int HazardCount(int level);

  // The y (world) of the cubes' top face; the hero is past them below this − cFallPast.
  float CubesTop() const { return mCubesTop; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // A cube's solid reports the hero's first landing on it.
  void OnCubeLanded(MultipleCube& cube);

 private:
  void LayColumn(int level);
  void LayHazards(int level);
  void OnBaffleEntered(Baffle* baffle);
  void OnObstacleEntered(engine::Node* obstacle);
  void OnWin();
  void OnWon();
  void OnLose();
  void OnLost();
  float mCubesTop = 0;
  int mMultiple = 0;  // the multiple landed on, 0 before
};

// On a cube's solid: the hero's first contact lands it on that cube.
class CubeLanding : public engine::Component {
 public:
  engine::Ref<MultipleCube> Cube;  // set by the scene

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  bool mLanded = false;
};

// The name the trace gives the obstacle `node` belongs to (its nearest hazard component).
const char* ObstacleKind(const engine::Node* node);

}  // namespace morvik::game
