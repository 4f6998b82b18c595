// The keyframe animator and the helpers around it: states by index with start and finish
// reports, play durations and triggers, the telescopic rod, the 3D number and the rotation.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "content/templates/templates.h"
#include "engine/core/template.h"
#include "engine/render/particle_system.h"
#include "content/palette.h"
#include "game/course/level_sign.h"
#include "game/hero/hero.h"
#include "game/rally/racket.h"
#include "game/rally/racket_hit_animation.h"
#include "kit/animation/animator_behaviour.h"
#include "tests/kit/kit_fixture.h"

using namespace engine;
using namespace morvik::kit;

namespace {
struct Animation : kit_test::KitWorld {
  Animator* animator = nullptr;
  AnimatorBehaviour* states = nullptr;
  std::vector<std::string> seen;
  engine::Connection started, finished;

  void MakeSwing() {
    Node* racket = world.CreateNode("Racket");
    racket->CreateChild("Model");
    animator = racket->AddComponent<Animator>();
    AnimationClip swing{"Swing", 1.0f, false, {}, {}};
    swing.tracks.push_back({"Model", AnimationTrack::Property::LocalEulerAngles, {{0, {-40, 0, 0}}, {1, {0, 0, 0}}}});
    AnimationClip idle{"Idle", 0.5f, true, {}, {}};
    animator->clips = {swing, idle};
    animator->transitions = {{"", "Idle", "Trigger_3"}};
    // Made on a node that is built first, then the behaviour wraps the animator.
    states = racket->AddComponent<AnimatorBehaviour>();
    states->Animator = animator;
    states->StateNames = {"Idle", "Swing"};
    states->Awake();
    started = states->AnimationStarted.Connect(this, [this](int i) { seen.push_back("start " + std::to_string(i)); });
    finished = states->AnimationFinished.Connect(this, [this](int i) { seen.push_back("finish " + std::to_string(i)); });
  }
};
}  // namespace

TEST_F(Animation, StatesStartFinishAndASupersededStateFinishesFirst) {
  MakeSwing();
  states->To(1, false);
  Frames(1);
  EXPECT_EQ(states->PlayingStateIndex(), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"start 1"}));
  Frames(30);  // half way through the swing
  const float pitch = animator->node().Find("Model")->localEulerAngles().x;
  EXPECT_NEAR(pitch > 180 ? pitch - 360 : pitch, -20, 1.5f);

  states->To(0, false);  // Idle supersedes the swing
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"start 1", "finish 1", "start 0"}));
  EXPECT_EQ(states->PlayingStateIndex(), 0);
}

TEST_F(Animation, APlayDurationSetsTheSpeedAndTheClipEndsOnTime) {
  MakeSwing();
  states->To(1, 2.0f, false);
  EXPECT_FLOAT_EQ(animator->speed, 0.5f);  // a 1 s clip played over 2 s
  EXPECT_FLOAT_EQ(states->GetLength("Swing"), 1.0f);
  Frames(1 + 110);
  EXPECT_EQ(states->PlayingStateIndex(), 1);
  Frames(15);
  EXPECT_EQ(states->PlayingStateIndex(), -1);
  EXPECT_EQ(seen.back(), "finish 1");
}

TEST_F(Animation, TriggersAreNamedByIndexAndTakeTheirTransition) {
  MakeSwing();
  states->To(1, false);
  Frames(2);
  states->SetTrigger(3);
  EXPECT_TRUE(animator->IsTriggerSet("Trigger_3"));
  Frames(1);
  EXPECT_EQ(animator->playingState(), "Idle");
  EXPECT_FALSE(animator->IsTriggerSet("Trigger_3"));
  EXPECT_EQ(states->PlayingStateIndex(), 0);
}

TEST_F(Animation, AFinishedStateHoldsItsPoseYetStillTakesATriggerOrAPlay) {
  MakeSwing();
  states->To(1, false);
  Frames(1 + 70);  // past the end of the 1 s swing
  ASSERT_EQ(states->PlayingStateIndex(), -1);
  Node* model = animator->node().Find("Model");
  model->SetLocalEulerAngles({10, 0, 0});  // someone else moves it: the finished clip leaves it be
  Frames(3);
  EXPECT_NEAR(model->localEulerAngles().x, 10, 1e-3f);

  states->SetTrigger(3);
  Frames(1);
  EXPECT_EQ(animator->playingState(), "Idle");
  EXPECT_FALSE(animator->IsTriggerSet("Trigger_3"));

  ASSERT_TRUE(animator->Play("Swing"));  // playing a finished clip again starts it from its start
  Frames(1);
  const float pitch = model->localEulerAngles().x;
  EXPECT_NEAR(pitch > 180 ? pitch - 360 : pitch, -40, 1.5f);
}

TEST_F(Animation, TheRodStretchesFromItsFixedEndWithinItsLimits) {
  Node* a = world.CreateNode("Start");
  Node* b = world.CreateNode("End");
  Node* rod = world.CreateNode("Rod");
  b->SetPosition({1, 0, 0});
  auto* r = world.CreateNode("Telescope")->AddComponent<TelescopicRodBehaviour>();
  r->StartTrans = a;
  r->EndTrans = b;
  r->ConnectingRodTrans = rod;
  r->StartFixed = true;
  r->Stretch(0.5f);  // before Init: nothing
  EXPECT_FLOAT_EQ(b->position().x, 1);
  Frames(1);  // Init on the first frame
  r->Stretch(0.5f);
  EXPECT_FLOAT_EQ(b->position().x, 1.5f);
  EXPECT_FLOAT_EQ(rod->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(rod->position().x, 0.75f);
  r->Stretch(5);  // capped at MaxLength 2
  EXPECT_FLOAT_EQ(b->position().x, 2);
  r->Stretch(0);  // snaps to the current distance
  EXPECT_FLOAT_EQ(rod->localScale().x, 2);
  r->EndFixed = true;
  EXPECT_THROW(r->Stretch(0), std::logic_error);
}

TEST_F(Animation, TheNumberLaysItsDigitsCentredAndHonoursItsLimit) {
  std::vector<Template> figures;
  for (int d = 0; d < 10; ++d)
    figures.push_back({"Digit" + std::to_string(d), [](Node& n) { n.AddComponent<MeshRenderer>(); }});
  auto mat = std::make_shared<Material>("Lit");
  Node* parent = world.CreateNode("Board");
  auto* number = ModelNumberBehaviour::Create(parent, 305, figures, mat, 1, 999);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(ModelNumberBehaviour::Create(parent, 7, figures, mat, 1, 999), nullptr) << "one per parent";
  Frames(1);
  const Node& n = number->node();
  ASSERT_EQ(n.childCount(), 3u);
  EXPECT_EQ(n.GetChild(0)->name(), "Digit3");
  EXPECT_FLOAT_EQ(n.GetChild(0)->localPosition().x, -1);
  EXPECT_EQ(n.GetChild(1)->name(), "Digit0");
  EXPECT_FLOAT_EQ(n.GetChild(1)->localPosition().x, 0);
  EXPECT_FLOAT_EQ(n.GetChild(2)->localPosition().x, 1);
  EXPECT_EQ(n.GetChild(2)->GetComponent<MeshRenderer>()->sharedMaterial(), mat);

  auto* over = world.CreateNode("Over")->AddComponent<ModelNumberBehaviour>();
  over->SetNumber(1000, figures, mat, 1, 999);
  Frames(1);
  EXPECT_TRUE(over->Digits().empty());
  EXPECT_EQ(over->node().childCount(), 0u);
}

TEST_F(Animation, RotationTurnsAtItsSpeedInGameTime) {
  auto* spin = world.CreateNode("Wheel")->AddComponent<RotationBehaviour>();
  spin->StartRotate({0, 1, 0}, 90, RotationSpace::Self);
  Frames(60);
  EXPECT_NEAR(spin->node().localEulerAngles().y, 90, 0.5f);
}

// The game's fireworks: the show's animation starts, each shell's particle synchronisation times
// its burst (a smaller ratio bursts later), every shell bursts into a round spray, and the whole
// effect removes itself once the show is over.
TEST_F(Animation, FireworksShellsBurstOneAfterAnotherInStepWithTheShow) {
  Node* root = engine::Instantiate(content::templates::Fireworks(), nullptr, false);
  ASSERT_NE(root, nullptr);
  auto* fireworks = root->GetComponent<morvik::game::Fireworks>();
  ASSERT_NE(fireworks, nullptr);
  ASSERT_GE(fireworks->Shells.size(), 3u);
  std::vector<double> burstAt(fireworks->Shells.size(), -1);
  std::vector<bool> everyWay(fireworks->Shells.size(), false);
  Ref<Node> alive(root);
  double t = 0;
  for (int frame = 0; frame < 60 * 4 && alive.Get(); ++frame) {
    Frames(1);
    t += 1 / 60.0;
    if (!alive.Get()) break;
    for (std::size_t i = 0; i < fireworks->Shells.size(); ++i) {
      auto* sync = fireworks->Shells[i].Sync.Get();
      ASSERT_NE(sync, nullptr);
      const ParticleSystem* ps = sync->ParticleSystem.Get();
      if (burstAt[i] < 0 && ps->particleCount() > 0) {
        burstAt[i] = t;
        int up = 0, down = 0;
        for (const auto& p : ps->particles()) (p.velocity.y > 0 ? up : down) += 1;
        everyWay[i] = up > ps->particleCount() / 4 && down > ps->particleCount() / 4;
      }
    }
  }
  EXPECT_FALSE(alive.Get()) << "the effect removes itself";
  for (std::size_t i = 0; i < burstAt.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(burstAt[i], 0) << "every shell bursts";
    EXPECT_TRUE(everyWay[i]) << "a round burst, not a jet";
    if (i > 0) {
      EXPECT_GT(burstAt[i], burstAt[i - 1] + 0.05) << "one after another";
    }
  }
}

// The game's racket: when its swing meets the ball, its animator plays the hit (the head gives
// and springs back) and the puff, timed to that clip, leaves the strings.
TEST_F(Animation, TheRacketsHitPlaysItsStateAndItsPuffWhenTheSwingArrives) {
  Node* root = engine::Instantiate(content::templates::Racket(content::Palette::Make(0)), nullptr, false);
  ASSERT_NE(root, nullptr);
  auto* racket = root->GetComponent<morvik::game::Racket>();
  auto* hit = root->GetComponent<morvik::game::RacketHitAnimation>();
  ASSERT_NE(racket, nullptr);
  ASSERT_NE(hit, nullptr);
  Node* head = root->Find("Model/Head");
  Node* puff = root->Find("Puff");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(puff, nullptr);
  Frames(1);
  const Vector3 rest = head->localScale();
  EXPECT_FALSE(puff->activeSelf());
  EXPECT_EQ(hit->States->PlayingStateIndex(), -1);

  racket->BounceTennis();
  Frames(10);  // before the swing arrives
  EXPECT_EQ(head->localScale(), rest);
  Frames(8);   // 0.3 s: arrived 0.1 s ago
  EXPECT_EQ(hit->States->PlayingStateIndex(), morvik::game::RacketHitAnimation::cHitState);
  EXPECT_NE(head->localScale(), rest);
  EXPECT_TRUE(puff->activeSelf());
  EXPECT_GT(puff->GetComponent<ParticleSystem>()->particleCount(), 0);
  Frames(30);
  EXPECT_EQ(hit->States->PlayingStateIndex(), -1) << "the hit has finished";
  EXPECT_NEAR(glm::length(head->localScale() - rest), 0, 1e-4f);
}

// The level's sign: its 3D number is laid from the block digits (each with its own segments) and
// its post, a telescopic rod fixed at its foot, rises to its full length with the number on top.
TEST_F(Animation, TheLevelSignShowsItsNumberInBlockDigitsAndRisesOnItsPost) {
  Node* root = world.CreateNode("LevelSign");
  content::templates::LevelSign(content::Palette::Make(0), 305).build(*root);
  auto* sign = root->GetComponent<morvik::game::LevelSign>();
  auto* rod = root->GetComponent<TelescopicRodBehaviour>();
  ASSERT_NE(sign, nullptr);
  ASSERT_NE(rod, nullptr);
  Frames(2);
  auto* number = root->GetComponentInChildren<ModelNumberBehaviour>();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Digits(), (std::vector<int>{3, 0, 5}));
  const Node& digits = number->node();
  ASSERT_EQ(digits.childCount(), 3u);
  const std::size_t segments[] = {5, 6, 5};  // 3, 0 and 5 in seven segments
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(digits.children()[i]->childCount(), segments[i]) << i;
  EXPECT_FALSE(sign->Risen());
  Frames(60);  // 2.2 units at 2.5 a second
  EXPECT_TRUE(sign->Risen());
  EXPECT_NEAR(rod->EndTrans->position().y - rod->StartTrans->position().y, rod->MaxLength, 1e-3f);
  EXPECT_NEAR(rod->ConnectingRodTrans->localScale().y, rod->MaxLength, 1e-3f);
  EXPECT_GT(number->node().position().y, rod->MaxLength) << "the number stands on the post";
}

// Clip events: the ones due in a step fire in time order (equal times in list order); a receiver
// that plays another state ends the step's calls; a receiver set again replaces the first, even
// from inside a call.
TEST_F(Animation, ClipEventsFireInTimeOrderAndStopWhenAReceiverPlaysAnotherState) {
  Node* n = world.CreateNode("Dancer");
  Animator* a = n->AddComponent<Animator>();
  AnimationClip step{"Step", 1.0f, false, {}, {}};
  step.AddEvent({0.5f, "Mark", "late"});
  step.AddEvent({0.25f, "Mark", "early"});
  step.AddEvent({0.25f, "Mark", "early too"});
  step.AddEvent({0.75f, "Jump", "to idle"});
  step.AddEvent({0.8f, "Mark", "never"});
  AnimationClip idle{"Idle", 1.0f, true, {}, {}};
  a->clips = {step, idle};
  std::vector<std::string> marks;
  a->SetEventReceiver("Mark", [&marks](const std::string& s) { marks.push_back("first " + s); });
  a->SetEventReceiver("Mark", [&marks, a](const std::string& s) {
    marks.push_back(s);
    // Replacing the running receiver and adding others must not disturb this call.
    a->SetEventReceiver("Mark", [&marks](const std::string& t) { marks.push_back(t); });
    a->SetEventReceiver("Other" + s, [](const std::string&) {});
  });
  a->SetEventReceiver("Jump", [a](const std::string&) { a->Play("Idle"); });
  ASSERT_TRUE(a->Play("Step"));
  a->Advance(0);
  a->Advance(0.6f);
  EXPECT_EQ(marks, (std::vector<std::string>{"early", "early too", "late"}));
  a->Advance(0.3f);
  EXPECT_EQ(a->playingState(), "Idle");
  EXPECT_EQ(marks.size(), 3u) << "the event after the jump does not fire";
}

// One clip shared by two animators: each behaviour hears only its own animator's ends, an end
// comes after the clip's own event at the same time, and sharing leaves the clip as it was made.
TEST_F(Animation, AnimatorsSharingAClipEachReportTheirOwnEndsAfterTheClipsEvents) {
  AnimationClip made{"Swing", 0.5f, false, {}, {}};
  made.AddEvent({0.5f, "Mark", "own end"});
  made.AddEvent({0, "Mark", "own start"});
  const AnimationClipRef shared = std::make_shared<const AnimationClip>(made);
  std::vector<std::string> log;
  std::vector<engine::Connection> connections;
  AnimatorBehaviour* behaviours[2] = {};
  for (int k = 0; k < 2; ++k) {
    Node* n = world.CreateNode("Swinger" + std::to_string(k));
    Animator* a = n->AddComponent<Animator>();
    a->clips.push_back(shared);
    a->SetEventReceiver("Mark", [&log, k](const std::string& s) { log.push_back(std::to_string(k) + " " + s); });
    auto* b = n->AddComponent<AnimatorBehaviour>();
    b->Animator = a;
    b->StateNames = {"Swing"};
    b->Awake();
    connections.push_back(b->AnimationStarted.Connect(this, [&log, k](int) { log.push_back(std::to_string(k) + " start"); }));
    connections.push_back(b->AnimationFinished.Connect(this, [&log, k](int) { log.push_back(std::to_string(k) + " finish"); }));
    behaviours[k] = b;
  }
  behaviours[1]->To(0, false);
  Frames(40);
  EXPECT_EQ(log, (std::vector<std::string>{"1 own start", "1 start", "1 own end", "1 finish"}));
  EXPECT_EQ(&behaviours[0]->Animator->clips[0], &behaviours[1]->Animator->clips[0]);
  EXPECT_EQ(shared->events.size(), 2u) << "the shared clip gains no events";
  EXPECT_THROW(behaviours[0]->Animator->clips.push_back(AnimationClipRef()), std::invalid_argument);

  log.clear();
  behaviours[0]->To(0, false);
  behaviours[1]->To(0, false);
  Frames(40);
  EXPECT_EQ(log, (std::vector<std::string>{"0 own start", "0 start", "1 own start", "1 start", "0 own end",
                                           "0 finish", "1 own end", "1 finish"}));
}
