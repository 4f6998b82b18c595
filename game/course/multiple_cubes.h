// The column of nine multiplier cubes beyond the pier: numbering, enlarging, the target of the
// last toss and the hit that wins the level. Owner: components on their nodes; the container
// and cubes refer to one another by handle; tweens on a node are killed with it.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text.h"

namespace morvik::game {

class MultipleCubeModel;

// The container of the column (bottom to top).
class MultipleCubes : public engine::Component {
 public:
  static constexpr float cStartLocalX = -2.0f;  // where the column waits until Home

  static MultipleCubes* Instance();

  std::vector<engine::Ref<class MultipleCube>> AllMultipleCubes;  // set by the scene; nine expected

  // Every cube grows by its multiple, each after its own random delay.
  void Enlarge();
  // The cube the last toss aims at for `deviationRatio` in [-1, 1] (marked aimed), its multiple
  // / 10 in `scoreRatio`, and the target point (0, cube y, cube z). A failure is reported and
  // gives the zero vector with scoreRatio 0.
  engine::Vector3 GetTargetPos(float deviationRatio, float& scoreRatio);
  // Slides the column to local x 0 over `durattion` seconds, ease out-cubic.
  void Home(float durattion);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

class MultipleCube : public engine::Component {
 public:
  engine::Ref<morvik::game::MultipleCubeModel> MultipleCubeModel;  // set by the scene
  engine::Ref<engine::Text> MultipleText;                          // set by the scene
  int Multiple = 0;                                                // 1 to 9 once numbered

  // Shows "×m" and gives the model material m − 1 of the asset registry.
  void SetMultiple(int multiple);
  void Enlarge();
  void SetIsAimed();
  bool IsAimed() const { return mIsAimed; }

 private:
  bool mIsAimed = false;
};

// The cube's model: carries the trigger collider the ball hits.
class MultipleCubeModel : public engine::Component {
 public:
  static constexpr float cScaleStep = 0.5f;      // width added per multiple when enlarged
  static constexpr float cEnlargeDuration = 1.0f;  // seconds
  static constexpr float cMinDelay = 0.3f, cMaxDelay = 0.8f;  // seconds, enlarge delay range
  static constexpr float cDuration = 2.0f;       // seconds, knock-away
  static constexpr float cWinDelay = 1.5f;       // seconds from the hit to Win
  static constexpr float cFireworksOffsetZ = -0.8f;  // along the fireworks' own z

  engine::Ref<engine::MeshRenderer> CubeMeshRenderer;  // set by the scene
  engine::Signal<MultipleCubeModel> TriggerEntered;                      // declared; not raised

  void SetMaterial(int multiple);
  void Enlarge(int multiple);
  void SetIsAimed() { mIsAimed = true; }
  bool IsAimed() const { return mIsAimed; }
  bool IsTriggerEntered() const { return m_IsTriggerEntered; }
  // Knocks the aimed cube away with fireworks; nothing for a cube not aimed.
  void Percussion();
  void ShowFireworks();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  bool m_IsTriggerEntered = false;
  bool mIsAimed = false;
};

}  // namespace morvik::game
