#include "content/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/ui_button.h"
#include "engine/sdk/plugin_thread.h"
#include "engine/sdk/stand_ins.h"
#include "essential/game_state.h"
#include "essential/panels/tap_operation_guide_panel_behaviour.h"
#include "engine/physics/physics.h"
#include "game/course/baffles.h"
#include "game/course/multiple_cubes.h"
#include "game/hero/hero.h"
#include "game/rally/racket.h"
#include "game/rally/rackets.h"
#include "game/rally/tennis.h"

namespace content {
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using morvik::game::Racket;
using morvik::game::Rackets;
using morvik::game::Tennis;

namespace {
constexpr double kReaction = 0.35;      // seconds a player takes to react to a new screen
constexpr double kAdWatch = 2.0;       // seconds an ad stays up before the bot closes it
constexpr float kSwingLead = 0.2f;      // the racket meets the ball this long after the tap
constexpr float kAimFraction = 0.9f;    // swing when the ball will be inside this share of the radius
// The falling-ball mode.
constexpr float kLandAt = 0.35f;         // aim this share of a plank's width from its pivot (hazards lie beyond it)
constexpr float kSlideSpeed = 14.0f;     // world units per second the finger moves the column at most
constexpr float kBallRadius = 0.3f;
constexpr float kLetGoBeyond = 1.0f;     // world units from the middle beyond which an outward plank is let go by
constexpr float kDecideAbove = 1.0f;     // world units above a plank below which the decision stands
constexpr float kPastFreeEnd = 1.2f;     // world units beyond a let-go plank's free end the ball drops
constexpr float kGripMargin = 0.08f;     // share of the screen width at each edge where the finger lets go
}  // namespace

Autoplay::Autoplay(double miss, uint64_t seed) : miss_(miss), rng_(seed ^ 0x5DEECE66Dull) {}

double Autoplay::Draw() {
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

void Autoplay::Press() {
  using engine::input::InputSystem;
  engine::Vector2 centre(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f);
  InputSystem::QueuePointer({engine::input::PointerEvent::Down, centre, engine::input::PointerDevice::Touchscreen});
  down_ = true;
}

bool Autoplay::WantSwing(Racket& racket) {
  Tennis* ball = Tennis::Instance();
  if (!ball || racket.IsBounced()) return false;
  if (!decided_for_.SameAs(engine::Ref<Racket>(&racket))) {
    decided_for_ = &racket;
    skip_ = Draw() < miss_;
  }
  if (skip_) return false;
  // Where the ball will be when the racket meets it, from how it moved over the last frame;
  // swing at the frame of closest approach to the sphere's centre.
  if (!racket.Sight()) return false;
  engine::Vector3 centre = racket.Sight()->node().position();
  engine::Vector3 ahead = ball->node().position() + velocity_ * kSwingLead;
  float gap = engine::math::Distance(ahead, centre);
  float next_gap = engine::math::Distance(ahead + velocity_ * (1.0f / 60.0f), centre);
  if (next_gap < gap) return false;
  return gap <= racket.GetSightRangeRadius() * kAimFraction;
}

void Autoplay::FindScreens() {
  double now = engine::Time::unscaledTime();
  if ((restart_ && guide_) || now < next_search_) return;
  next_search_ = now + 1.0;
  auto& world = engine::World::Current();
  if (!restart_)
    for (auto* b : world.FindObjectsOfType<engine::Button>(true))
      if (b->node().name() == "RestartButton") restart_ = b;
  if (!guide_) guide_ = world.FindObjectOfType<morvik::essential::TapOperationGuidePanelBehaviour>(true);
}

void Autoplay::Tick() {
  using engine::input::InputSystem;
  double now = engine::Time::unscaledTime();
  if (down_) {  // release the finger one frame after pressing
    InputSystem::QueuePointer({engine::input::PointerEvent::Up,
                               engine::Vector2(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f),
                               engine::input::PointerDevice::Touchscreen});
    down_ = false;
    return;
  }

  // The ball's velocity, in world units per second of game time.
  // The ball of either mode: the rally's tennis ball or the falling hero.
  engine::Node* watched = nullptr;
  if (Tennis* ball = Tennis::Instance()) watched = &ball->node();
  else if (auto* hero = morvik::game::Hero::Instance()) watched = &hero->node();
  if (watched != watched_.Get()) {
    // A new level's ball: its first position says nothing of how the last level's ball moved.
    watched_ = watched;
    last_time_ = -1;
    velocity_ = {0, 0, 0};
    samples_ = 0;
  }
  if (watched && watched->activeInHierarchy()) {
    engine::Vector3 p = watched->position();
    double t = engine::Time::time();
    if (last_time_ >= 0 && t > last_time_) velocity_ = (p - last_ball_) / static_cast<float>(t - last_time_);
    if (t != last_time_) {
      last_ball_ = p;
      last_time_ = t;
      // The falling hero moves only on physics steps, five in six frames: its velocity is read
      // over the last six frames, which always hold five steps.
      const size_t n = recent_.size();
      recent_[samples_ % n] = {p, t};
      ++samples_;
      if (samples_ >= n) {
        const Sample& old = recent_[samples_ % n];
        fall_velocity_ = (p - old.at) / static_cast<float>(t - old.time);
      } else {
        fall_velocity_ = velocity_;
      }
    }
  } else {
    last_time_ = -1;
    velocity_ = {0, 0, 0};
    samples_ = 0;
  }

  // The end screen: click the restart button once it has been on screen for a moment.
  FindScreens();
  engine::Button* restart = restart_.Get();
  if (restart && restart->isActiveAndEnabled()) {
    if (end_screen_since_ < 0) end_screen_since_ = now;
    if (now - end_screen_since_ >= kReaction) {
      restart->Click();
      end_screen_since_ = -1;
      cooldown_until_ = now + kReaction;
    }
    return;
  }
  end_screen_since_ = -1;
  if (now < cooldown_until_) return;

  // In a window the player closes a shown full-screen ad with its close control; the answer
  // reaches the game like the window's own, at the start of the next frame.
  if (auto* mimo = engine::sdk::StandIns::MiMo();
      mimo && engine::sdk::StandIns::Interactive() && mimo->OpenFullScreenAd()) {
    if (ad_open_since_ < 0) ad_open_since_ = now;
    if (now - ad_open_since_ >= kAdWatch) {
      engine::sdk::PluginThread::Post(0, [] {
        if (auto* m = engine::sdk::StandIns::MiMo()) m->CloseFullScreenAd();
      });
      ad_open_since_ = -1;
      cooldown_until_ = now + kReaction;
    }
    return;
  }
  ad_open_since_ = -1;

  // The tap guide asks for a press.
  auto* guide = guide_.Get();
  if (guide && guide->IsWaiting()) {
    Press();
    cooldown_until_ = now + kReaction;
    return;
  }

  GameState state = GameStateInfo::Singleton().State();
  if (morvik::game::Baffles::Instance()) {
    DropTick(state);
    return;
  }
  if (state == GameState::Ready) {
    Press();
    cooldown_until_ = now + kReaction;
    return;
  }
  if (state != GameState::Playing) return;
  Rackets* line = Rackets::Instance();
  Racket* working = line ? line->Working() : nullptr;
  if (working && WantSwing(*working)) Press();
}

}  // namespace content

namespace content {

void Autoplay::Finger(int type, engine::Vector2 at) {
  using engine::input::PointerEvent;
  engine::input::InputSystem::QueuePointer(
      {static_cast<PointerEvent::Type>(type), at, engine::input::PointerDevice::Touchscreen});
  finger_ = at;
}

// What the player aims for next: the first plank still standing that the ball has neither landed
// on nor fallen past, or, with none left, the cube showing the highest multiple. The target is
// the point (world) the ball should come down on.
bool Autoplay::DropTarget(engine::Vector3& target) {
  using morvik::game::Baffle;
  auto* column = morvik::game::Baffles::Instance();
  auto* hero = morvik::game::Hero::Instance();
  if (!column || !hero) return false;
  const engine::Vector3 ball = hero->node().position();
  for (const auto& ref : column->mBaffles) {
    Baffle* plank = ref.Get();
    if (!plank || !plank->node().activeInHierarchy() || plank == column->Working()) continue;
    engine::Node* model = plank->BaffleModel.Get() ? &plank->BaffleModel->node() : nullptr;
    if (!model) continue;
    const engine::Vector3 pivot = plank->node().position();
    const engine::Vector3 half = model->position() - pivot;  // pivot to the plank's middle
    if (std::max(pivot.y, pivot.y + 2 * half.y) > ball.y + kBallRadius) {
      if (std::min(pivot.y, pivot.y + 2 * half.y) > ball.y) continue;  // the ball is below it already
    }
    if (!aimed_at_.SameAs(engine::Ref<engine::Object>(plank))) {
      aimed_at_ = plank;
      let_go_ = false;
      // A misjudged slide brings the ball down beyond the plank's free end.
      aim_offset_ = Draw() < miss_ ? engine::math::Magnitude(half) * 2 * (1 - kLandAt) + 1.0f : 0;
      if (aim_offset_ != 0 && half.x < 0) aim_offset_ = -aim_offset_;
    }
    // Each landing throws the ball down the plank's slope. A plank that would throw it towards
    // the side wall it is already near is let go by: the ball drops past its free end and the
    // next plank, sloping the other way, brings it back.
    const float dir = half.x < 0 ? -1.f : 1.f;
    const float top = std::max(pivot.y, pivot.y + 2 * half.y);
    if (ball.y - kBallRadius - top > kDecideAbove) {
      const float fallTo = ball.y - kBallRadius - top;
      const float g = -engine::Physics::gravity().y;
      const float t = g > 0 ? (fall_velocity_.y + std::sqrt(fall_velocity_.y * fall_velocity_.y + 2 * g * fallTo)) / g : 0;
      const float at = ball.x + fall_velocity_.x * t;
      let_go_ = dir * at > kLetGoBeyond;
    }
    if (let_go_) {
      target = pivot + half * 2.f;
      target.x += dir * kPastFreeEnd;
      return true;
    }
    target = pivot + half * (2 * kLandAt);
    target.x += aim_offset_;
    return true;
  }
  auto* cubes = morvik::game::MultipleCubes::Instance();
  if (!cubes) return false;
  morvik::game::MultipleCube* best = nullptr;
  for (const auto& ref : cubes->AllMultipleCubes)
    if (auto* c = ref.Get(); c && (!best || c->Multiple > best->Multiple)) best = c;
  if (!best) return false;
  if (!aimed_at_.SameAs(engine::Ref<engine::Object>(best))) {
    aimed_at_ = best;
    // A misjudged slide lands on a cube chosen at random.
    aim_offset_ = Draw() < miss_ ? static_cast<float>(static_cast<int>(Draw() * 9) - 4) * 1.25f : 0;
  }
  target = best->node().position() + engine::Vector3{aim_offset_, 0.5f, 0};
  return true;
}

void Autoplay::DropTick(GameState state) {
  using engine::input::PointerEvent;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const engine::Vector2 centre(w / 2, h / 2);
  const double now = engine::Time::unscaledTime();
  if (state != GameState::Ready && state != GameState::Playing) {
    if (holding_) Finger(PointerEvent::Up, finger_);
    holding_ = false;
    aimed_at_.Reset();
    return;
  }
  // While the game stands still (an ad over it, the pause screen) the player sees nothing move
  // and keeps the finger where it is.
  if (engine::Time::timeScale() == 0) return;
  if (!holding_) {
    if (now < cooldown_until_) return;
    Finger(PointerEvent::Down, centre);  // the press starts the level in Ready
    holding_ = true;
    return;
  }
  if (state != GameState::Playing) return;
  // The finger nears the screen's edge: let go and take hold again in the middle.
  if (finger_.x < w * kGripMargin || finger_.x > w * (1 - kGripMargin)) {
    Finger(PointerEvent::Up, finger_);
    holding_ = false;
    return;
  }
  engine::Vector3 target;
  auto* hero = morvik::game::Hero::Instance();
  if (!hero || !DropTarget(target)) return;
  // Where the ball will be when it comes down to the target's height, from how it moves now.
  const engine::Vector3 ball = hero->node().position();
  const float g = -engine::Physics::gravity().y;
  const float drop = ball.y - kBallRadius - target.y;
  float t = 0;
  if (drop > 0 && g > 0) t = (fall_velocity_.y + std::sqrt(fall_velocity_.y * fall_velocity_.y + 2 * g * drop)) / g;
  const float ballX = ball.x + fall_velocity_.x * t;
  // Slide the column so the target comes under the ball, no faster than a finger would.
  const float step = kSlideSpeed / 60.0f;
  const float shift = std::clamp(ballX - target.x, -step, step);
  if (std::fabs(shift) < 0.01f) return;
  const float pixels = shift / morvik::game::Baffles::c_SlideSpeed * 0.5625f * h;
  Finger(PointerEvent::Move, {finger_.x + pixels, finger_.y});
}

}  // namespace content
