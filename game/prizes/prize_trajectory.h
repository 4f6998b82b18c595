// Prize trajectories: the arcs between two rackets with their prizes one unit apart, and the
// factory that decides per stretch how many arcs there are, of which kind and where they start.
// Owner: an arc is a component on its template's node (re-parented under the end racket's sight
// node) and owns its prizes (children); its concave jump sphere lives under the RelativeMotion
// node and is held by handle. The factory holds nothing once an arc is made.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/curve/curve_math.h"
#include "engine/math/math.h"
#include "kit/motion/plane.h"
#include "game/rally/shared.h"  // PrizeTrajectoryList
#include "kit/motion/trajectory_behaviour.h"

namespace morvik::game {

class Racket;
class JumpSphere;

enum class PrizeTrajectoryType : int {
  None = 0,
  Torus = 1,        // rings
  Diamond = 2,
  MorningStar = 3,  // spiked stars, negative score
  Concave = 4,      // diamonds on an arc dented downwards in the middle
};

// The member's name ("Torus"); a value outside the enumeration gives its number.
std::string ToString(PrizeTrajectoryType type);

class PrizeTrajectory : public engine::Component {
 public:
  static constexpr float cMaxDeviation = 2.0f;   // height added per unit of deviation ratio
  static constexpr float cBlankDistance = 2.0f;  // prize-free distance at each end
  static constexpr float cSpacing = 1.0f;        // between prizes
  static constexpr float cHeight = 5.0f;         // arc height at deviation ratio 0
  static constexpr float cMinConcaveRatio = 0.3f, cMaxConcaveRatio = 0.7f;
  static constexpr float cClearSigtionhtDuration = 0.8f;  // seconds
  static constexpr float cClearSightDelayStep = 0.05f;    // seconds
  static constexpr float cClearSightRatio = 0.4f;         // prizes beyond this share fly back
  static constexpr float cLayDelay = 0.1f;                // seconds after the first frame
  static constexpr int cRoadPrizeScore = 10;              // best score of a ring or diamond

  engine::Ref<kit::TrajectoryBehaviour> TrajectoryBehaviour;  // set by the template

  PrizeTrajectoryType PrizeType = PrizeTrajectoryType::None;
  float Height = 0;                                // world units, 5 + 2 × deviation ratio
  engine::Ref<morvik::game::JumpSphere> JumpSphere;  // concave arcs only

  // Kind, start, height; rebuilds the arc's curve from world `start` to world `end`.
  void Init(engine::Vector3 start, engine::Vector3 end, PrizeTrajectoryType type, float ratio);

  static float GetHeight(float deviationRatio) { return deviationRatio * cMaxDeviation + cHeight; }
  // Places along a curve: floor(length − 4) + 1, none below length 4.
  static int GetPrizeCount(const engine::CurveMath* curveMath);
  // Puts place `index` (distance index + 2) on the curve, turned along it.
  static void SetPrizePos(engine::Node* prizeTrans, const engine::CurveMath* curveMath, int index, float& distance);

  // A prize at `distance` on an arc of `length` lies in the dent (strictly between 30 % and 70 %).
  static bool IsInConcave(float distance, float length);
  // The arc's point at `ratio` of its length.
  engine::Vector3 GetPos(float ratio) const;
  engine::CurveMath* CurveMath() const;

  void ShowConcaveJumpSphere();
  void ClearSight();
  void BeforehandShowTorusStars() { mIsBeforehandShowTorusStars = true; }
  void LazyShowTorusStars();

  // The prizes laid so far (components implementing IPrize), in creation order.
  // Arcs are laid and dropped during play, so the list draws from the pool.
  using PrizeList = std::vector<engine::Ref<engine::Component>, engine::pool::Allocator<engine::Ref<engine::Component>>>;
  const PrizeList& Prizes() const { return mPrizes; }
  const kit::Plane& MirrorPlane() const { return mMirrorPlane; }

  void Start() override;

 private:
  void OnLayDelay();
  engine::Routine LayRoutine();
  engine::Routine ShowTorusStarsRoutine();
  void CreateMirrorPlane();
  void CreateJumpSphere(engine::Vector3 at);

  PrizeList mPrizes;
  kit::Plane mMirrorPlane;
  bool mIsBeforehandShowTorusStars = false;
};

class PrizeTrajectorys : public engine::Component {
 public:
  static constexpr int cConcaveProbability = 50;    // percent
  static constexpr float cMinTrajectorySpace = 0.6f;  // least gap between start heights

  static PrizeTrajectorys* Instance();

  // The arcs of the stretch from `startRacket` to the racket whose sight node is `end`. A failure
  // is reported and the arcs made so far are returned (empty entries for the rest).
  PrizeTrajectoryList CreateTrajectory(Racket* startRacket, engine::Node* end);

  int GetPrizeTrajectoryCount();
  PrizeTrajectoryType GetPrizeTrajectoryType(int count, PrizeTrajectoryType theOtherType);
  engine::Vector3 GetStartPos(Racket* startRacket, int count, int index, float preY, float& deviationRatio, float& y);
  // The same from the sight's world position and range radius (the racket's parts).
  static engine::Vector3 GetStartPos(engine::Vector3 sightPos, float sightRangeRadius, int count, int index, float preY,
                                     float& y);

  void Awake() override;
};

// A decorative arc of enlarged diamonds for a title scene.
class IconDiamondTrajectory : public engine::Component {
 public:
  static constexpr float cSpacing = 3.0f;
  static constexpr float cLayDelay = 0.2f;  // seconds
  static constexpr float cFirstAngleX = -40.0f;

  engine::Ref<engine::Node> StartTrans, EndTrans;               // set by the scene
  float Height = 1;                                             // set by the scene
  engine::Ref<kit::TrajectoryBehaviour> TrajectoryBehaviour;    // set by the scene
  engine::Template PrizeDiamondTemplate;                        // set by the scene
  float DimondScale = 2;
  std::vector<engine::Ref<engine::Component>> Tori;

  void Start() override;

 private:
  void OnLayDelay();
  engine::Routine LayRoutine();
};

}  // namespace morvik::game
