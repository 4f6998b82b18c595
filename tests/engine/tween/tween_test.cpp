// Tweens: timing, loops, control, kill contracts, time scales, targets, rotations, paths, shakes.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "tween_fixture.h"

using namespace engine;
using namespace engine::tween;
using tween_test::TweenTest;
using tween_test::Value;

namespace {
// q and -q are the same rotation, hence the absolute value. For unit quaternions the dot product
// is the cosine of half the angle between them, so the limit accepts a difference of about half a
// degree.
bool SameRotation(Quaternion a, Quaternion b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-5f; }
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return glm::length(a - b) < eps; }
}  // namespace

// The tutorial: move a node, hear about it, and find the tween gone when it is done.
TEST_F(TweenTest, HelloTweenMovesANodeAndDisposesOfItself) {
  Node* n = MakeNode();
  std::vector<std::string> calls;
  TweenRef t = DoLocalMove(*n, {4, 0, 0}, 1)
                   .SetEase(Ease::Linear)
                   .OnStart([&] { calls.push_back("start"); })
                   .OnComplete([&] { calls.push_back("complete"); })
                   .OnKill([&] { calls.push_back("kill"); });
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());
  Quarters(2);
  EXPECT_TRUE(Near(n->localPosition(), {2, 0, 0}));
  EXPECT_DOUBLE_EQ(t.Elapsed(), 0.5);
  Quarters(2);
  EXPECT_TRUE(Near(n->localPosition(), {4, 0, 0}));
  EXPECT_FALSE(t.IsActive());
  // Completion disposes of the tween by itself, so OnKill runs too, after OnComplete, though
  // nobody called Kill.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Value a;
  a.To(10, 1).SetDelay(0.5f);
  Quarters(1);
  EXPECT_EQ(a.sets, 0) << "nothing is touched during the delay";
  a.v = 5;  // changed by someone else before the tween starts
  // One second in total, half of it delay: the tween is halfway from 5 to 10. A start read at
  // creation would have been 0 and given 5.
  Quarters(3);
  EXPECT_FLOAT_EQ(a.v, 7.5f);
}

TEST_F(TweenTest, RelativeAndFrom) {
  Value rel, from, fromValue;
  rel.v = 3;
  rel.To(2, 1).SetRelative();
  // From(): from the end value back to the current one, the start shown at once.
  Node* n = MakeNode();
  n->SetLocalScale({2, 2, 2});
  DoScale(*n, 0.5f, 1).SetEase(Ease::Linear).From();
  EXPECT_TRUE(Near(n->localScale(), {0.5f, 0.5f, 0.5f}));
  // From(value): from that value to the given end.
  fromValue.v = 100;
  fromValue.To(10, 1).From(2.f);
  EXPECT_FLOAT_EQ(fromValue.v, 2);
  from.v = 1;
  from.To(4, 1).SetRelative().From();  // from 1 + 4 back to 1
  EXPECT_FLOAT_EQ(from.v, 5);
  Quarters(2);
  // Halfway points: 3 .. 5 gives 4, 0.5 .. 2 gives 1.25, 2 .. 10 gives 6 and 5 .. 1 gives 3.
  EXPECT_FLOAT_EQ(rel.v, 4);
  EXPECT_TRUE(Near(n->localScale(), {1.25f, 1.25f, 1.25f}));
  EXPECT_FLOAT_EQ(fromValue.v, 6);
  EXPECT_FLOAT_EQ(from.v, 3);
  Quarters(2);
  EXPECT_FLOAT_EQ(rel.v, 5);
  EXPECT_TRUE(Near(n->localScale(), {2, 2, 2}));
  EXPECT_FLOAT_EQ(fromValue.v, 10);
  EXPECT_FLOAT_EQ(from.v, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<std::pair<int, float>> atQuarter;  // after n quarter seconds, the value
  };
  // A 1 s tween from 0 to 10.
  const Case cases[] = {
      {LoopType::Restart, 3, {{2, 5}, {5, 2.5f}, {9, 2.5f}, {12, 10}}},
      {LoopType::Yoyo, 3, {{2, 5}, {5, 7.5f}, {7, 2.5f}, {9, 2.5f}, {12, 10}}},
      {LoopType::Yoyo, 2, {{6, 5}, {8, 0}}},
      {LoopType::Incremental, 3, {{2, 5}, {6, 15}, {9, 22.5f}, {12, 30}}},
  };
  // Take 2.25 s, a quarter into the third pass: Restart and Yoyo both give 2.5, while Incremental
  // adds the two finished passes for 22.5. The odd passes of Yoyo run forward, so three passes end
  // at 10 and two end at 0.
  for (const auto& c : cases) {
    Value a;
    TweenRef t = a.To(10, 1).SetLoops(c.loops, c.type);
    int done = 0;
    for (auto [quarter, expected] : c.atQuarter) {
      // The table counts quarters from the start of the tween, so only the difference from the
      // last row is stepped.
      Quarters(quarter - done);
      done = quarter;
      EXPECT_NEAR(a.v, expected, 1e-4f)
          << "loop type " << static_cast<int>(c.type) << " x" << c.loops << " after " << quarter << " quarters";
    }
    EXPECT_FALSE(t.IsActive()) << "finite loops end";
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteEndsTheCurrentCycle) {
  Value a;
  bool completed = false;
  TweenRef t = a.To(10, 1).SetLoops(-1, LoopType::Incremental).OnComplete([&] { completed = true; });
  EXPECT_TRUE(std::isinf(t.Duration()));
  Quarters(41);  // 10.25 s
  EXPECT_NEAR(a.v, 102.5f, 1e-3f);
  EXPECT_EQ(t.CompletedLoops(), 10);
  // An endless tween has no final end to jump to, so Complete goes to the end of the running
  // cycle, the eleventh, at 11 * 10 = 110, and then disposes of the tween.
  t.Complete();
  EXPECT_NEAR(a.v, 110, 1e-3f);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KilledTweenDoesNotCompleteAndKillTrueDoes) {
  for (bool complete : {false, true}) {
    Value a;
    int completes = 0, kills = 0;
    TweenRef t = a.To(10, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Quarters(1);
    t.Kill(complete);
    EXPECT_FALSE(t.IsActive());
    // A plain Kill leaves the value where it was; Kill(true) first jumps to the end and runs
    // OnComplete. OnKill runs once either way.
    EXPECT_FLOAT_EQ(a.v, complete ? 10 : 2.5f);
    EXPECT_EQ(completes, complete ? 1 : 0);
    EXPECT_EQ(kills, 1);
    // A dead handle is inert: nothing brings the tween back.
    t.Play();
    t.Restart();
    t.Goto(0.5);
    t.SetLoops(3).SetDelay(0).OnComplete([&] { ++completes; });
    t.Kill(true);
    // Two seconds are longer than the whole tween, so a revived one would show in the value or the
    // counts.
    Quarters(8);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(a.v, complete ? 10 : 2.5f);
    EXPECT_EQ(completes, complete ? 1 : 0);
    EXPECT_EQ(kills, 1);
  }
  TweenRef empty;
  empty.Kill();
  empty.Restart();
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, KeptTweenRestartsWithItsDelayAndSeeks) {
  Value a;
  int completes = 0;
  // Kept alive at the end, so the same handle can restart and seek. Delay and tween take 1.5 s,
  // the six quarters below.
  TweenRef t = a.To(10, 1).SetDelay(0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
  Quarters(6);
  EXPECT_FLOAT_EQ(a.v, 10);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());

  t.Restart();
  EXPECT_FLOAT_EQ(a.v, 0) << "back at the start at once";
  Quarters(2);
  EXPECT_FLOAT_EQ(a.v, 0) << "the delay plays again";
  Quarters(2);
  EXPECT_FLOAT_EQ(a.v, 5);

  // The position is counted from the end of the delay: 0.8 of a 1 s tween gives 8.
  t.Goto(0.8);
  EXPECT_FLOAT_EQ(a.v, 8);
  EXPECT_FALSE(t.IsPlaying());
  Quarters(2);
  EXPECT_FLOAT_EQ(a.v, 8) << "Goto without play leaves it paused";

  t.Rewind();
  EXPECT_FLOAT_EQ(a.v, 0);
  t.Play();
  Quarters(1);
  EXPECT_FLOAT_EQ(a.v, 0) << "a rewind includes the delay";
  Quarters(5);
  EXPECT_FLOAT_EQ(a.v, 10);
  // Only two passes ran to their end: the first, and the one after Rewind. Goto cut the restarted
  // pass short.
  EXPECT_EQ(completes, 2);
  t.Restart(false);
  Quarters(1);
  EXPECT_FLOAT_EQ(a.v, 2.5f) << "restart without the delay";
}

TEST_F(TweenTest, PauseAndPlay) {
  Value a;
  TweenRef t = a.To(10, 1);
  Quarters(1);
  t.Pause();
  // Longer than the 0.75 s still to run, so a tween that ignored the pause would have finished.
  Quarters(4);
  EXPECT_FLOAT_EQ(a.v, 2.5f);
  t.Play();
  Quarters(1);
  EXPECT_FLOAT_EQ(a.v, 5);
}

TEST_F(TweenTest, EngineTimeScaleFreezesScaledTweensGlobalScaleFreezesAll) {
  Value scaled, unscaled;
  scaled.To(10, 1);
  // SetUpdate(true) takes the tween off the engine's time scale, though not off the tween module's
  // global one.
  unscaled.To(10, 1).SetUpdate(true);
  Time::setTimeScale(0);
  Quarters(2);
  EXPECT_FLOAT_EQ(scaled.v, 0);
  EXPECT_FLOAT_EQ(unscaled.v, 5);

  Time::setTimeScale(1);
  Tweens::SetTimeScale(0);
  Quarters(1);
  EXPECT_FLOAT_EQ(scaled.v, 0);
  EXPECT_FLOAT_EQ(unscaled.v, 5);

  Tweens::SetTimeScale(0.5f);
  Quarters(2);
  // Half speed turns 0.5 s into 0.25 s of progress for both: 0 to 2.5 and 5 to 7.5.
  EXPECT_FLOAT_EQ(scaled.v, 2.5f);
  EXPECT_FLOAT_EQ(unscaled.v, 7.5f);

  Tweens::SetTimeScale(-1);  // refused
  EXPECT_FLOAT_EQ(Tweens::TimeScale(), 0.5f);
}

TEST(TweenWorldLifetime, WorldTeardownClearsTweensAndTheGlobalScale) {
  TweenRef t;
  {
    // A World of its own instead of the fixture's, because it has to be destroyed while the test
    // is still running. The handle is declared outside the block so that it can be asked
    // afterwards.
    World world;
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
    Tweens::SetTimeScale(0.25f);
    Tweens::SetDefaultEase(Ease::Linear);
    t = Tweens::DelayedCall(1, [] {});
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(Tweens::TimeScale(), 1);
  EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedCallsAndTheirTimeScale) {
  int realtime = 0, gameTime = 0, cancelled = 0;
  int firedFrame = -1, frame = 0;
  // Without a third argument the delay runs in real time, so it fires even at a time scale of 0;
  // the false passed to the next call ties that one to game time.
  Tweens::DelayedCall(0.5f, [&] {
    ++realtime;
    firedFrame = frame;
  });
  Tweens::DelayedCall(
      0.5f, [&] { ++gameTime; }, false);
  TweenRef c = Tweens::DelayedCall(0.5f, [&] { ++cancelled; });
  c.Kill();
  Time::setTimeScale(0);
  for (frame = 1; frame <= 40; ++frame) world.Step(1 / 60.f);
  EXPECT_EQ(realtime, 1);
  EXPECT_EQ(firedFrame, 30) << "the first frame at or past 0.5 s";
  EXPECT_EQ(gameTime, 0) << "game time stands still";
  Time::setTimeScale(1);
  Frames(30);
  EXPECT_EQ(gameTime, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(TweenTest, KillByTargetAndById) {
  Node* a = MakeNode("a");
  Node* b = MakeNode("b");
  DoLocalMove(*a, {1, 0, 0}, 1);
  DoScale(*a, 2, 1);
  TweenRef onB = DoMove(*b, {1, 0, 0}, 1);
  Value x, y;
  x.To(1, 1).SetId("fx");
  y.To(1, 1).SetId(7);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // Kills the move and the scale on a and returns how many it ended. The default does not complete
  // them, so a stays at the origin.
  EXPECT_EQ(Tweens::KillTarget(a), 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(Tweens::IsTweening(b));
  EXPECT_EQ(Tweens::Kill("fx"), 1);
  EXPECT_EQ(Tweens::Kill("none"), 0);
  // Ids may be text or numbers. The second argument completes the tween first, which is why y
  // reaches 1 without a frame.
  EXPECT_EQ(Tweens::Kill(7, true), 1);
  EXPECT_FLOAT_EQ(y.v, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Quarters(4);
  EXPECT_EQ(a->localPosition(), Vector3(0, 0, 0));
  EXPECT_TRUE(Near(b->position(), {1, 0, 0}));
  EXPECT_FALSE(onB.IsActive());
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenWithoutCallbacks) {
  Node* n = MakeNode();
  Value a;
  int callbacks = 0;
  // The getter and setter do not touch the node; SetTarget alone ties the tween's life to it.
  TweenRef t = a.To(1, 1).SetTarget(n).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
  TweenRef move = DoLocalMove(*n, {5, 0, 0}, 1);
  Quarters(1);
  world.Destroy(n);  // takes effect at the end of this frame; the tween still runs in it
  Quarters(1);
  EXPECT_EQ(a.sets, 2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(move.IsActive());
  Quarters(4);
  EXPECT_EQ(a.sets, 2) << "the setter is never reached again";
  // A tween ended by its target's destruction runs neither OnComplete nor OnKill, unlike one ended
  // by Kill.
  EXPECT_EQ(callbacks, 0);
  // Killing by a stale target pointer finds nothing.
  EXPECT_EQ(Tweens::KillTarget(static_cast<const void*>(n)), 0);
}

TEST_F(TweenTest, LinkedOwnerEndsTheTween) {
  struct Owner : Component {};
  Node* n = MakeNode();
  auto* owner = n->AddComponent<Owner>();
  Value a;
  TweenRef t = a.To(1, 1).SetLink(owner);
  Quarters(1);
  // Only the component is destroyed, not its node, and it too lasts to the end of the frame: one
  // write before, one in that frame, 2 in all.
  world.Destroy(owner);
  Quarters(2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(a.sets, 2);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringTheUpdate) {
  Value a, b, c, d;
  TweenRef tb, tc, td;
  int dCompletes = 0;
  a.To(1, 1).OnUpdate([&] {
    // tc tests false until it holds a tween, so the body runs on the first update only.
    if (!tc) {
      tb.Kill();
      tc = c.To(1, 1);
    }
  });
  tb = b.To(1, 1);
  td = d.To(1, 1)
           .OnUpdate([&] {
             if (d.v >= 0.5f) td.Kill();
           })
           .OnComplete([&] { ++dCompletes; });
  Quarters(1);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  EXPECT_EQ(b.sets, 0) << "killed before its turn in the same update";
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(c.sets, 0) << "a tween made during an update starts with the next one";
  EXPECT_TRUE(tc.IsActive());
  Quarters(1);
  EXPECT_FLOAT_EQ(c.v, 0.25f);
  EXPECT_FALSE(td.IsActive()) << "a tween may kill itself from its own callback";
  Quarters(4);
  EXPECT_FLOAT_EQ(d.v, 0.5f);
  EXPECT_EQ(dCompletes, 0);
}

TEST_F(TweenTest, FailingSetterStopsOnlyItsTween) {
  Ref<Node> gone;
  Value ok;
  TweenRef bad = Tweens::To<float>([] { return 0.f; },
                                   [gone](float x) {
                                     gone->SetLocalPosition({x, 0, 0});
                                   },
                                   1, 1);
  ok.To(1, 1);
  int thrown = 0;
  Value cb;
  // The tween is one quarter long, so its single update both writes the end value and throws.
  cb.To(1, 0.25f).OnUpdate([&] {
    ++thrown;
    throw std::runtime_error("boom");
  });
  Quarters(1);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Tween update failed"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Tween callback failed: boom"));
  EXPECT_FLOAT_EQ(ok.v, 0.25f);
  EXPECT_FLOAT_EQ(cb.v, 1) << "a throwing callback does not stop its tween";
  EXPECT_EQ(thrown, 1);
  // A tween without a getter or setter is refused up front.
  EXPECT_FALSE(Tweens::To<float>(nullptr, ok.Set(), 1, 1).IsActive());
}

TEST_F(TweenTest, ValueKinds) {
  int i = 0;
  Color col{0, 0, 0, 1};
  Vector2 offset{0, 0};
  Tweens::To<int>([&] { return i; }, [&](int v) { i = v; }, 100, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return col; }, [&](Color v) { col = v; }, Color{1, 0.5f, 0, 0}, 1).SetEase(Ease::Linear);
  // A texture offset flowing forever, restarting each cycle.
  Tweens::To([&] { return offset; }, [&](Vector2 v) { offset = v; }, Vector2{0, 1}, 2)
      .SetEase(Ease::Linear)
      .SetLoops(-1);
  // 0.333 of 100 is 33.3, stored as the int 33. The next frame brings the time to 0.5 s.
  Frames(1, 0.333f);
  EXPECT_EQ(i, 33);
  Frames(1, 0.167f);
  EXPECT_EQ(i, 50);
  EXPECT_NEAR(col.r, 0.5f, 1e-5f);
  EXPECT_NEAR(col.g, 0.25f, 1e-5f);
  EXPECT_NEAR(col.a, 0.5f, 1e-5f);
  Quarters(8);  // 2.5 s in
  // Each cycle lasts 2 s, so 2.5 s is 0.5 s into the second one, a quarter of the way.
  EXPECT_NEAR(offset.y, 0.25f, 1e-5f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Value a;
  // Built without Value::To, which would set a linear ease. OutQuad at 0.5 gives 1 - 0.5^2 = 0.75.
  Tweens::To(a.Get(), a.Set(), 1.f, 1);
  Quarters(2);
  EXPECT_FLOAT_EQ(a.v, 0.75f);
}

TEST_F(TweenTest, RotationModes) {
  const Quaternion start = math::Euler(0, 90, 0);
  struct Case {
    RotateMode mode;
    Vector3 euler;
    Quaternion expectedEnd, expectedHalf;
  };
  // The added turn is multiplied on the right of start for the local axes and on the left for the
  // world axes.
  const Case cases[] = {
      // Shortest: from y 90 to y 0 passes y 45.
      {RotateMode::Shortest, {0, 0, 0}, math::Identity(), math::Euler(0, 45, 0)},
      // Euler angles as numbers: 90 -> 450 turns a full circle, through 270.
      {RotateMode::EulerLerp, {0, 450, 0}, start, math::Euler(0, 270, 0)},
      {RotateMode::LocalAxisAdd, {90, 0, 0}, start * math::Euler(90, 0, 0), start * math::Euler(45, 0, 0)},
      {RotateMode::WorldAxisAdd, {90, 0, 0}, math::Euler(90, 0, 0) * start, math::Euler(45, 0, 0) * start},
  };
  for (const auto& c : cases) {
    Node* n = MakeNode();
    n->SetLocalRotation(start);
    DoLocalRotate(*n, c.euler, 1, c.mode).SetEase(Ease::Linear);
    Quarters(2);
    // The halfway check is what tells EulerLerp from a tween that never moves: 450 is 360 + 90,
    // the same rotation as the start.
    EXPECT_TRUE(SameRotation(n->localRotation(), c.expectedHalf)) << static_cast<int>(c.mode);
    Quarters(2);
    EXPECT_TRUE(SameRotation(n->localRotation(), c.expectedEnd)) << static_cast<int>(c.mode);
  }
}

TEST_F(TweenTest, SpinAddsFullTurnsIncrementally) {
  Node* n = MakeNode();
  DoLocalRotate(*n, {0, 0, 360}, 1, RotateMode::LocalAxisAdd)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Quarters(1);
  EXPECT_NEAR(n->localEulerAngles().z, 90, 1e-2f);
  Quarters(9);  // 2.5 s
  // 2.5 turns are 900 degrees, which reads as 180 once the two full turns drop out.
  EXPECT_NEAR(n->localEulerAngles().z, 180, 1e-2f);
}

TEST_F(TweenTest, QuaternionRotationAndWorldShortcuts) {
  Node* parent = MakeNode("parent");
  parent->SetPosition({10, 0, 0});
  Node* child = parent->CreateChild("child");
  Quaternion target = math::Euler(0, 0, 90);
  DoRotateQuaternion(*child, target, 1).SetEase(Ease::Linear);
  // World coordinates: with the parent at x = 10, a local move to the same numbers would end at x
  // = 20.
  DoMove(*child, {10, 4, 0}, 1).SetEase(Ease::Linear);
  Node* other = MakeNode("other");
  DoMoveZ(*other, 2, 1).SetEase(Ease::Linear);
  DoScaleX(*child, 3, 1).SetEase(Ease::Linear);
  Quarters(2);
  EXPECT_TRUE(SameRotation(child->rotation(), math::Euler(0, 0, 45)));
  EXPECT_NEAR(child->localScale().x, 2, 1e-5f);
  Quarters(2);
  EXPECT_TRUE(SameRotation(child->rotation(), target));
  EXPECT_TRUE(Near(child->position(), {10, 4, 0}));
  EXPECT_NEAR(other->position().z, 2, 1e-5f);
  EXPECT_TRUE(Near(child->localScale(), {3, 1, 1}));
}

TEST_F(TweenTest, PathFromTheCurrentPositionWithLookAhead) {
  Node* n = MakeNode();
  n->SetLocalPosition({0, 0, 0});
  PathOptions opt;
  opt.type = PathType::Linear;
  opt.lookAhead = 0.01f;
  // The node's position is the first point, so the path has two legs of 10 covered at 10 units a
  // second: 5 along the first leg after 0.5 s, 5 along the second after 1.5 s.
  DoLocalPath(*n, {{10, 0, 0}, {10, 0, 10}}, 2, opt).SetEase(Ease::Linear);
  Quarters(2);
  EXPECT_TRUE(Near(n->localPosition(), {5, 0, 0}));
  EXPECT_TRUE(Near(n->localRotation() * math::kForward, {1, 0, 0}, 1e-3f)) << "faces along the path";
  Quarters(4);
  EXPECT_TRUE(Near(n->localPosition(), {10, 0, 5}));
  EXPECT_TRUE(Near(n->localRotation() * math::kForward, {0, 0, 1}, 1e-3f));
  Quarters(2);
  EXPECT_TRUE(Near(n->localPosition(), {10, 0, 10}));

  Node* r = MakeNode("relative");
  r->SetLocalPosition({1, 1, 1});
  DoLocalPath(*r, {{0, 2, 0}, {0, 2, 2}}, 1).SetRelative();
  Quarters(4);
  // Each waypoint is an offset from the starting position, not from the waypoint before: {1, 1, 1}
  // + {0, 2, 2}. Chained offsets would end at {1, 5, 3}.
  EXPECT_TRUE(Near(r->localPosition(), {1, 3, 3}));
}

TEST_F(TweenTest, ShakeIsDeterministicBoundedAndEndsAtTheStart) {
  auto record = [&](uint64_t seed) {
    // Reseeding for each recording makes the shake's random draws repeat, so equal seeds can be
    // compared frame by frame.
    Random::Seed(seed);
    Node* n = MakeNode();
    n->SetLocalPosition({1, 2, 3});
    ShakeOptions opt;
    opt.vibrato = 50;
    DoShakePosition(*n, 0.6f, Vector3{0.1f, 0.1f, 0.3f}, opt);
    std::vector<Vector3> offsets;
    // 36 frames of 1/60 s cover the whole 0.6 s shake, so the last offset is its end.
    for (int i = 0; i < 36; ++i) {
      world.Step(1 / 60.f);
      offsets.push_back(n->localPosition() - Vector3{1, 2, 3});
    }
    return offsets;
  };
  auto first = record(42), again = record(42), other = record(43);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  float early = 0, late = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_LE(std::fabs(first[i].x), 0.1f + 1e-6f);
    EXPECT_LE(std::fabs(first[i].y), 0.1f + 1e-6f);
    EXPECT_LE(std::fabs(first[i].z), 0.3f + 1e-6f);
    if (i < 9) early = std::fmax(early, glm::length(first[i]));
    if (i >= 30) late = std::fmax(late, glm::length(first[i]));
  }
  EXPECT_GT(early, 0.05f);
  EXPECT_LT(late, 0.07f) << "fades out";
  EXPECT_LT(late, early);
  EXPECT_TRUE(Near(first.back(), {0, 0, 0}, 1e-6f)) << "back at the start";
}

TEST_F(TweenTest, ScaleShakeAndPunchReturnToTheStart) {
  Node* a = MakeNode("a");
  Node* b = MakeNode("b");
  a->SetLocalScale({2, 2, 2});
  DoShakeScale(*a, 0.2f, 0.7f * a->localScale().x, ShakeOptions{50, 90, true, false});
  DoPunchScale(*b, {0.5f, 0.5f, 0.5f}, 0.5f);
  bool moved = false;
  for (int i = 0; i < 12; ++i) {
    world.Step(1 / 60.f);
    // The end value equals the start, so only a look at every frame can show that the scale shook
    // at all.
    moved = moved || !Near(a->localScale(), {2, 2, 2});
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(Near(a->localScale(), {2, 2, 2}, 1e-5f));
  // With the 12 above that makes 32 frames, about 0.53 s, just past the 0.5 s punch.
  Frames(20);
  EXPECT_TRUE(Near(b->localScale(), {1, 1, 1}, 1e-5f));
}
