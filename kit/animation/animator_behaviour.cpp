/*
 * Runs presentation effects from simple settings: animator clips by state index, particles timed
 * to a clip, a steady rotation, a rod between two ends, digit models and root nodes kept across
 * loads. Clip events arrive by name, are turned into an index through StateNames, and move the
 * single playing index behind the started and finished signals. The components do not depend on
 * one another. Order matters within some: the rod needs Init before Stretch, and a number needs
 * its digits stored before Start builds the models.
 */
#include "kit/animation/animator_behaviour.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace morvik::kit {

// Animator -----------------------------------------------------------------------------------

void AnimatorBehaviour::Awake() {
  engine::Animator* animator = Animator.Get();
  if (!animator) return;
  // Every clip reports its start and its end, with its name.
  animator->SetClipEndEvents("OnAnimationStarted", "OnAnimationFinished");
  // The receivers hold a handle instead of a bare pointer, so an event arriving after this
  // component is destroyed is dropped.
  engine::Ref<AnimatorBehaviour> self(this);
  animator->SetEventReceiver("OnAnimationStarted", [self](const std::string& n) {
    if (auto* s = self.Get()) s->OnAnimationStarted(n);
  });
  animator->SetEventReceiver("OnAnimationFinished", [self](const std::string& n) {
    if (auto* s = self.Get()) s->OnAnimationFinished(n);
  });
}

// Gives -1 for a name that is not listed, for which the event handlers raise no signal.
int AnimatorBehaviour::IndexOf(const std::string& name) const {
  auto it = std::find(StateNames.begin(), StateNames.end(), name);
  return it == StateNames.end() ? -1 : static_cast<int>(it - StateNames.begin());
}

void AnimatorBehaviour::To(int stateIndex, bool applyRootMotion) {
  engine::Animator& a = *Animator;  // a missing animator throws the missing-reference error
  a.applyRootMotion = applyRootMotion;
  // Undoes any speed left on the animator by an earlier timed play or ChangeSpeed.
  a.speed = 1;
  // A bad index throws std::out_of_range; -1 does too, since the cast turns it into a huge value.
  a.Play(StateNames.at(static_cast<std::size_t>(stateIndex)));
}

void AnimatorBehaviour::To(int stateIndex, float playDuration, bool applyRootMotion) {
  To(stateIndex, applyRootMotion);
  // Must follow the plain overload, which resets the speed to 1. A 2 s clip with playDuration 0.5
  // runs at speed 4; a duration of zero or less keeps speed 1.
  if (playDuration > 0) Animator->speed = GetLength(stateIndex) / playDuration;
}

void AnimatorBehaviour::ChangeSpeed(float speed) { Animator->speed = speed; }

float AnimatorBehaviour::GetLength(int stateIndex) const {
  return GetLength(StateNames.at(static_cast<std::size_t>(stateIndex)));
}

float AnimatorBehaviour::GetLength(const std::string& stateName) const {
  const engine::AnimationClip* clip = Animator->FindClip(stateName);
  return clip ? clip->length : 0.f;
}

void AnimatorBehaviour::SetTrigger(int triggerIndex) { Animator->SetTrigger("Trigger_" + std::to_string(triggerIndex)); }

void AnimatorBehaviour::Finish(int index) {
  // Raised before the index is cleared, so listeners run while PlayingStateIndex still holds its
  // earlier value.
  if (index >= 0) AnimationFinished.Raise(index);
  m_PlayingStateIndex = -1;
}

void AnimatorBehaviour::OnAnimationStarted(const std::string& name) {
  // A clip starting while another is marked as playing ends that one first: going from state 0 to
  // 2 raises finished 0, then started 2.
  if (m_PlayingStateIndex >= 0) Finish(m_PlayingStateIndex);
  m_PlayingStateIndex = IndexOf(name);
  if (m_PlayingStateIndex >= 0) AnimationStarted.Raise(m_PlayingStateIndex);
}

void AnimatorBehaviour::OnAnimationFinished(const std::string& name) { Finish(IndexOf(name)); }

// Particles in step with an animation ---------------------------------------------------------

void AnimationParticleSynchronizationBehaviour::Synchronize(float animationDuration, float animationSpeed,
                                                            float durationRatio, bool isLoop, bool isDelay) {
  // This also deactivates the node, so the new timing shows only once Restart activates it and
  // plays.
  Stop();
  engine::ParticleSystem& ps = *ParticleSystem;
  ps.main.looping = isLoop;
  // A 3 s animation at speed 1.5 with ratio 0.5 gives 3 / 0.5 / 1.5 = 4 s; neither divisor may be
  // zero.
  const float duration = animationDuration / durationRatio / animationSpeed;
  ps.main.duration = duration;
  if (isDelay) ps.main.startDelay = duration / durationRatio;
}

void AnimationParticleSynchronizationBehaviour::Stop() {
  if (engine::ParticleSystem* ps = ParticleSystem.Get()) ps->Stop();
  node().SetActive(false);
}

void AnimationParticleSynchronizationBehaviour::Restart() {
  node().SetActive(true);
  if (engine::ParticleSystem* ps = ParticleSystem.Get()) ps->Play();
}

// Rotation ----------------------------------------------------------------------------------

void RotationBehaviour::StartRotate(engine::Vector3 axis, float degreeSpeed, RotationSpace space) {
  Axis = axis;
  DegreeSpeed = degreeSpeed;
  Space = space;
  Mode = RotationMode::Rotate;
  CanRotate = true;
}

void RotationBehaviour::StartRotateAround(engine::Vector3 aroundPoint, engine::Vector3 axis, float degreeSpeed) {
  AroundPoint = aroundPoint;
  Axis = axis;
  DegreeSpeed = degreeSpeed;
  Mode = RotationMode::RotateAround;
  CanRotate = true;
}

void RotationBehaviour::Update() {
  // A near-zero axis has no direction to normalise, so the node stays as it is.
  if (!CanRotate || Mode == RotationMode::None || engine::math::Magnitude(Axis) < 1e-6f) return;
  const float angle = DegreeSpeed * engine::Time::deltaTime();
  engine::Node& n = node();
  if (Mode == RotationMode::Rotate) {
    const engine::Quaternion turn = engine::math::AngleAxis(angle, engine::math::Normalized(Axis));
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (Space == RotationSpace::Self)
      n.SetLocalRotation(n.localRotation() * turn);
    else
      n.SetRotation(turn * n.rotation());
  } else {
    const engine::Quaternion turn = engine::math::AngleAxis(angle, engine::math::Normalized(Axis));
    // The offset from the point is turned and added back, which keeps the distance; the same turn
    // on the rotation keeps the node's same side towards the point.
    n.SetPositionAndRotation(AroundPoint + turn * (n.position() - AroundPoint), turn * n.rotation());
  }
}

// Telescopic rod ----------------------------------------------------------------------------

void TelescopicRodBehaviour::Init() {
  engine::Node& s = *StartTrans;
  engine::Node& e = *EndTrans;
  m_InitStartPos = s.position();
  m_InitEndPos = e.position();
  const engine::Vector3 d = m_InitEndPos - m_InitStartPos;
  // Ends that coincide have no direction; the zero vector stored here makes Stretch add no offset.
  m_InitDirection = engine::math::Magnitude(d) < 1e-5f ? engine::Vector3(0, 0, 0) : engine::math::Normalized(d);
  m_InitCenterPos = (m_InitStartPos + m_InitEndPos) * 0.5f;
  if (engine::Node* rod = ConnectingRodTrans.Get())
    m_InitConnectingRodScale = rod->localScale()[static_cast<int>(StretchDirection)];
  m_IsInited = true;
}

void TelescopicRodBehaviour::Stretch(float delta) {
  if (!m_IsInited) return;
  engine::Node& s = *StartTrans;
  engine::Node& e = *EndTrans;
  // Measured from the ends' current positions, so calls add up: with rod scale 1, ends 1 apart and
  // delta 0.25, the length becomes 1.25, then 1.5, until MaxLength stops it.
  const float L = std::clamp(m_InitConnectingRodScale * delta + engine::math::Distance(s.position(), e.position()),
                             MinLength, MaxLength);
  engine::Node* rod = ConnectingRodTrans.Get();
  if (rod) {
    engine::Vector3 scale = rod->localScale();
    scale[static_cast<int>(StretchDirection)] = L;
    rod->SetLocalScale(scale);
  }
  const engine::Vector3 D = m_InitDirection;
  if (StartFixed && EndFixed) throw std::logic_error("StartFixed and EndFixed cannot both be true.");
  // The free end is placed from the fixed end's position at Init, not its current one, and the rod
  // sits halfway between.
  if (StartFixed) {
    e.SetPosition(m_InitStartPos + D * L);
    if (rod) rod->SetPosition(m_InitStartPos + D * (L / 2));
  } else if (EndFixed) {
    s.SetPosition(m_InitEndPos - D * L);
    if (rod) rod->SetPosition(m_InitEndPos - D * (L / 2));
  } else {
    // With neither end fixed the centre from Init stays put and each end moves half the length
    // away.
    if (rod) rod->SetPosition(m_InitCenterPos);
    s.SetPosition(m_InitCenterPos - D * (L / 2));
    e.SetPosition(m_InitCenterPos + D * (L / 2));
  }
}

// 3D number ---------------------------------------------------------------------------------

ModelNumberBehaviour* ModelNumberBehaviour::Create(engine::Node* parent, int numeral,
                                                   std::vector<engine::Template> figures,
                                                   std::shared_ptr<engine::Material> material, float spacing,
                                                   int upperLimit) {
  if (!parent || !parent->GetComponentsInChildren<ModelNumberBehaviour>(true).empty()) return nullptr;
  engine::Node* n = parent->CreateChild("ModelNumber");
  auto* number = n->AddComponent<ModelNumberBehaviour>();
  // A numeral above upperLimit is not stored, so the new node is still returned but has no digits
  // to show.
  number->SetNumber(numeral, std::move(figures), std::move(material), spacing, upperLimit);
  return number;
}

void ModelNumberBehaviour::SetNumber(int numeral, std::vector<engine::Template> figures,
                                     std::shared_ptr<engine::Material> material, float spacing, int upperLimit) {
  if (numeral > upperLimit) return;
  mDigitArray.clear();
  // The sign is dropped: -42 is stored as 4 and 2.
  const std::string text = std::to_string(numeral < 0 ? -numeral : numeral);
  for (char c : text) mDigitArray.push_back(c - '0');
  mArabicFigurePrefabs = std::move(figures);
  mMaterial = std::move(material);
  mSpacing = spacing;
}

// Builds the models from whatever is stored at this moment; a later SetNumber changes the digits
// but not the models already made.
void ModelNumberBehaviour::Start() {
  const std::size_t n = mDigitArray.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int digit = mDigitArray[i];
    if (digit < 0 || static_cast<std::size_t>(digit) >= mArabicFigurePrefabs.size()) continue;
    engine::Node* model = engine::Instantiate(mArabicFigurePrefabs[static_cast<std::size_t>(digit)], &node());
    if (!model) continue;
    // Centres the row on the node: three digits with spacing 1 sit at -1, 0 and 1. A digit skipped
    // for lack of a model leaves its place empty.
    model->SetLocalPosition({static_cast<float>(i) * mSpacing - mSpacing * static_cast<float>(n - 1) / 2, 0, 0});
    // The digit's first renderer, as a list of them would give it first, without making the list.
    engine::MeshRenderer* renderer = model->GetComponentInChildren<engine::MeshRenderer>(true);
    if (renderer && mMaterial) renderer->SetSharedMaterial(mMaterial);
  }
}

// Kept across loads -------------------------------------------------------------------------

void DontDestroyOnLoadBehaviour::Awake() {
  // Only a root node is marked; under a parent this does nothing.
  if (!node().parent()) node().MarkPersistent();
}

}  // namespace morvik::kit
