// Sequences: timeline layout, callbacks at their time, nested starts, loops, control, kills.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "tween_fixture.h"

using namespace engine;
using namespace engine::tween;
using tween_test::TweenTest;
using tween_test::Value;

// Runs sequences through a stepped World and compares tweened floats, setter counts and callback
// counts with values worked out by hand. Tweens made by Value::To are linear, so a running one
// reads as time since its start over its duration. A tween added to a sequence gives up its own
// clock: the sequence decides when it starts, pauses and ends. The getters, setters and callbacks
// refer to test locals, so those tweens may only be stepped while the test body is running.
TEST_F(TweenTest, CallbackInsertedAtATimeFiresOnTheFirstFrameAtOrPastIt) {
  Value a;
  SequenceRef seq = Tweens::Sequence();
  int frame = 0, firedAt = -1, fired = 0;
  double elapsedAtFire = 0;
  seq.Append(a.To(1, 0.5f)).InsertCallback(0.2f, [&] {
    ++fired;
    firedAt = frame;
    elapsedAtFire = seq.Elapsed();
  });
  // The callback reads this counter by reference. Forty frames last about 0.67 s, past the end at
  // 0.5 s, so a second firing would be counted too.
  for (frame = 1; frame <= 40; ++frame) world.Step(1 / 60.f);
  EXPECT_EQ(fired, 1);
  // 11/60 s is 0.183 and 12/60 s is 0.2, so frame 12 is the first that reaches the callback's
  // time.
  EXPECT_EQ(firedAt, 12);
  EXPECT_GE(elapsedAtFire, 0.2 - 1e-6);
  // One frame earlier the sequence was still short of 0.2 s, so the callback did not come a frame
  // late.
  EXPECT_LT(elapsedAtFire - 1 / 60.0, 0.2);
}

TEST_F(TweenTest, TimelineLayout) {
  Value a, b, c, d;
  std::vector<std::string> calls;
  // The final PrependInterval shifts what was added before it: a runs 1..2, d 1..1.25, b 2.5..3.5,
  // c 2.5..3, and the "end" callback sits at 3.5.
  SequenceRef s = Tweens::Sequence()
                      .Append(a.To(1, 1))         // 0 .. 1
                      .AppendInterval(0.5f)       // 1 .. 1.5 idle
                      .Append(b.To(1, 1))         // 1.5 .. 2.5
                      .Join(c.To(1, 0.5f))        // 1.5 .. 2
                      .Insert(0, d.To(1, 0.25f))  // 0 .. 0.25
                      .AppendCallback([&] { calls.push_back("end"); })
                      .PrependInterval(1);  // everything one second later
  s.OnComplete([&] { calls.push_back("complete"); });
  EXPECT_DOUBLE_EQ(s.Duration(), 3.5);
  Frames(9, 0.125f);  // 1.125 s
  // At 1.125 s both a and d have run for 0.125 s, which is an eighth of a's second and half of d's
  // quarter.
  EXPECT_FLOAT_EQ(a.v, 0.125f);
  EXPECT_FLOAT_EQ(d.v, 0.5f);
  // The setter must not be called at all before a tween's start, not even to write the start value
  // again.
  EXPECT_EQ(b.sets, 0);
  EXPECT_EQ(c.sets, 0);
  Frames(15, 0.125f);  // 3 s
  EXPECT_FLOAT_EQ(a.v, 1);
  EXPECT_FLOAT_EQ(d.v, 1);
  // At 3 s b has run for 0.5 of its 1 s, while c, joined at the same start, has just ended.
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  EXPECT_FLOAT_EQ(c.v, 1);
  EXPECT_TRUE(calls.empty());
  Frames(4, 0.125f);
  EXPECT_FLOAT_EQ(b.v, 1);
  // Both fall on 3.5 s in the same frame; the timeline's own callback comes before the sequence's
  // completion.
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

// The second move starts at 1.5 s, after its own 0.5 s delay, and reads x = 1 there. Halfway
// through, at 2 s, it is at 1 + (3 - 1) / 2 = 2; a start read at creation, when x was 0, would
// give 1.5.
TEST_F(TweenTest, NestedTweenReadsItsStartWhenTheSequenceReachesIt) {
  Node* n = MakeNode();
  Tweens::Sequence()
      .Append(DoLocalMoveX(*n, 1, 1).SetEase(Ease::Linear))
      .Append(DoLocalMoveX(*n, 3, 1).SetEase(Ease::Linear).SetDelay(0.5f));
  Quarters(4);
  EXPECT_FLOAT_EQ(n->localPosition().x, 1);
  Quarters(2);
  EXPECT_FLOAT_EQ(n->localPosition().x, 1) << "the nested delay is part of the timeline";
  Quarters(2);
  EXPECT_FLOAT_EQ(n->localPosition().x, 2);
}

TEST_F(TweenTest, SequenceLoopsReplayCallbacksAndYoyoRunsBack) {
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    Value a;
    int calls = 0;
    Tweens::Sequence().Append(a.To(1, 1)).InsertCallback(0.5f, [&] { ++calls; }).SetLoops(2, type);
    Quarters(6);  // 1.5 s
    // Halfway through the second pass both loop types give 0.5, so the next quarter is what tells
    // them apart: Restart climbs to 0.75 and Yoyo falls to 0.25.
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    Quarters(1);
    EXPECT_FLOAT_EQ(a.v, type == LoopType::Restart ? 0.75f : 0.25f);
    Quarters(1);
    EXPECT_FLOAT_EQ(a.v, type == LoopType::Restart ? 1.f : 0.f);
    // The callback's point is crossed at 0.5 s and again at 1.5 s, the second time backwards for
    // Yoyo.
    EXPECT_EQ(calls, 2) << "once per pass";
  }
}

TEST_F(TweenTest, PausingASequencePausesItsTweensAndKillingEndsThemAll) {
  Value a, b;
  int nestedKills = 0;
  TweenRef nested = a.To(1, 1).OnKill([&] { ++nestedKills; });
  SequenceRef s = Tweens::Sequence().Append(nested).Join(b.To(1, 2));
  EXPECT_TRUE(nested.IsNested());
  Quarters(1);
  s.Pause();
  EXPECT_FALSE(nested.IsPlaying());
  Quarters(4);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  // Killing through the nested handle has no effect; the tween goes on to 0.5 after Play.
  nested.Kill();  // nested tweens follow their sequence
  EXPECT_TRUE(nested.IsActive());
  s.Play();
  Quarters(1);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  s.Kill();
  EXPECT_FALSE(nested.IsActive());
  // A count of one shows that the ignored Kill raised no callback and that the sequence's Kill
  // passed on to the nested tween.
  EXPECT_EQ(nestedKills, 1);
  Quarters(4);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_FLOAT_EQ(b.v, 0.25f);
}

TEST_F(TweenTest, SequenceKilledFromItsOwnCallbackStopsThere) {
  Value a, b;
  // Declared before it is built because the callback captures it by reference and needs the
  // finished handle when it runs.
  SequenceRef s;
  int completes = 0;
  s = Tweens::Sequence()
          .Append(a.To(1, 0.5f))
          .AppendCallback([&] { s.Kill(); })
          .Append(b.To(1, 0.5f))
          .OnComplete([&] { ++completes; });
  // 0.75 s goes past the callback at 0.5 s. Without the kill, b would have been driven for 0.25 s
  // by now.
  Quarters(3);
  EXPECT_FLOAT_EQ(a.v, 1);
  EXPECT_EQ(b.sets, 0);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, SequenceCompleteRestartAndEmpty) {
  Value a, b;
  int callbacks = 0;
  SequenceRef s = Tweens::Sequence()
                      .Append(a.To(1, 1))
                      .InsertCallback(0.5f, [&] { ++callbacks; })
                      .Append(b.To(1, 1))
                      .SetAutoKill(false);
  Quarters(1);
  s.Complete();
  EXPECT_FLOAT_EQ(a.v, 1);
  EXPECT_FLOAT_EQ(b.v, 1);
  EXPECT_EQ(callbacks, 0) << "a jump skips inserted callbacks";
  s.Restart();
  // Restart rewinds both tweens at once, before another frame is stepped.
  EXPECT_FLOAT_EQ(a.v, 0);
  EXPECT_FLOAT_EQ(b.v, 0);
  Quarters(6);
  EXPECT_FLOAT_EQ(a.v, 1);
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  EXPECT_EQ(callbacks, 1);

  bool emptyDone = false;
  Tweens::Sequence().OnComplete([&] { emptyDone = true; });
  world.Step(1 / 60.f);
  EXPECT_TRUE(emptyDone) << "an empty sequence completes on its first update";
}

TEST_F(TweenTest, DestroyedTargetInsideASequenceIsSkipped) {
  Node* n = MakeNode();
  Value a, onNode;
  bool done = false;
  Tweens::Sequence()
      .Append(DoLocalMoveX(*n, 5, 1))
      .Join(onNode.To(1, 1).SetTarget(n))
      .Join(a.To(1, 1))
      .OnComplete([&] { done = true; });
  Quarters(1);
  world.Destroy(n);
  Quarters(1);
  // Counted one frame after the destroy; the 0.75 s that follow would add calls if the tween were
  // still driven, and they also carry the sequence past its end at 1 s.
  int setsBeforeGone = onNode.sets;
  Quarters(3);
  EXPECT_EQ(onNode.sets, setsBeforeGone) << "nothing reaches the dead node";
  EXPECT_TRUE(done) << "the sequence plays on without it";
  EXPECT_FLOAT_EQ(a.v, 1);
}

TEST_F(TweenTest, SequenceRefusesBadAdditions) {
  Value a, b, c;
  SequenceRef s = Tweens::Sequence().Append(a.To(1, 1));
  SequenceRef other = Tweens::Sequence();
  other.Append(s);
  s.Append(other);      // would contain itself
  s.AppendInterval(5);  // s is measured by `other` now
  // Still 1 and not 6: once nested, a sequence can't grow, because its parent has already laid it
  // out by this length.
  EXPECT_DOUBLE_EQ(s.Duration(), 1);
  TweenRef loose = b.To(1, 1);
  Quarters(1);
  s.Append(c.To(1, 1));  // too late: the sequence has started
  s.Append(loose);       // the tween has started too
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "already started"));
  EXPECT_DOUBLE_EQ(other.Duration(), 1);
  // The refused c starts on its own after the first quarter, so it needs these four to finish.
  Quarters(4);
  EXPECT_FLOAT_EQ(a.v, 1);
  EXPECT_FLOAT_EQ(b.v, 1) << "a refused tween plays on its own";
  EXPECT_FLOAT_EQ(c.v, 1);
}

TEST_F(TweenTest, CallbacksMaySeekTheirOwnTween) {
  // Restarting from OnUpdate at the end: the interrupted update does not complete it.
  Value a;
  int completes = 0, restarts = 0;
  TweenRef t;
  t = a.To(1, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; }).OnUpdate([&] {
    // The counter only advances when the end is reached, so the first arrival restarts the tween
    // and the second is left to complete.
    if (a.v >= 1 && restarts++ == 0) t.Restart();
  });
  // The update at 0.5 s writes 1 and calls OnUpdate, whose Restart rewinds to 0; the rest of that
  // update must then be dropped, or the tween would complete while it stands at its start.
  Quarters(2);
  EXPECT_EQ(completes, 0);
  EXPECT_FLOAT_EQ(a.v, 0);
  EXPECT_TRUE(t.IsPlaying());
  Quarters(2);
  EXPECT_EQ(completes, 1);

  // Completing a sequence from one of its callbacks leaves everything at the end.
  Value b, c;
  SequenceRef s;
  s = Tweens::Sequence()
          .Append(b.To(1, 1))
          .InsertCallback(0.25f, [&] { s.Complete(); })
          .Append(c.To(1, 1))
          .SetAutoKill(false);
  // The callback at 0.25 s jumps to the end, so even c, due to start at 1 s, is already at 1.
  Quarters(1);
  EXPECT_FLOAT_EQ(b.v, 1);
  EXPECT_FLOAT_EQ(c.v, 1);
  EXPECT_TRUE(s.IsComplete());

  // A nested tween's callback that restarts the whole sequence stops that tween's update too.
  Value d, e;
  int dCompletes = 0, restartsFromInside = 0;
  SequenceRef outer;
  outer = Tweens::Sequence()
              .Append(d.To(1, 0.5f)
                          .OnUpdate([&] {
                            // The restart comes from inside the nested update, so both d's update
                            // and the sequence's own have to stop; otherwise d would complete, or
                            // e would start at 0.5 s.
                            if (d.v >= 1 && restartsFromInside++ == 0) outer.Restart();
                          })
                          .OnComplete([&] { ++dCompletes; }))
              .Append(e.To(1, 0.5f))
              .SetAutoKill(false);
  Quarters(2);
  EXPECT_EQ(dCompletes, 0) << "the interrupted update does not complete the nested tween";
  EXPECT_FLOAT_EQ(d.v, 0);
  EXPECT_FLOAT_EQ(e.v, 0);
  EXPECT_TRUE(outer.IsPlaying());
}

namespace {
// Reads a node's x in Update and in LateUpdate.
struct OrderProbe : Component {
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update | engine::FrameCalls::LateUpdate;
  Node* watched = nullptr;
  // -1 lies outside the 0..1 path of the node, so a call that never ran can't pass for a reading.
  float inUpdate = -1, inLate = -1;
  void Update() override { inUpdate = watched->localPosition().x; }
  void LateUpdate() override { inLate = watched->localPosition().x; }
};
}  // namespace

TEST_F(TweenTest, TweensRunAfterUpdateAndBeforeLateUpdate) {
  Node* n = MakeNode();
  auto* probe = MakeNode("probe")->AddComponent<OrderProbe>();
  // Must be set before the next step, since both callbacks use the pointer without a null check.
  probe->watched = n;
  world.Step(1 / 60.f);  // the probe's first frame
  DoLocalMoveX(*n, 1, 1).SetEase(Ease::Linear);
  Quarters(1);
  EXPECT_FLOAT_EQ(probe->inUpdate, 0);
  // Within one frame Update still sees the old x, the tween then moves it by a quarter, and
  // LateUpdate sees the result.
  EXPECT_FLOAT_EQ(probe->inLate, 0.25f);
}
