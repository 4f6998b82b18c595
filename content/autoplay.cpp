#include "content/autoplay.h"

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
  if (Tennis* ball = Tennis::Instance(); ball && ball->node().activeInHierarchy()) {
    engine::Vector3 p = ball->node().position();
    double t = engine::Time::time();
    if (last_time_ >= 0 && t > last_time_) velocity_ = (p - last_ball_) / static_cast<float>(t - last_time_);
    if (t != last_time_) {
      last_ball_ = p;
      last_time_ = t;
    }
  } else {
    last_time_ = -1;
    velocity_ = {0, 0, 0};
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
