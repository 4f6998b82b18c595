/*
 * Keeps one process-wide pool of score popups, shows them in the world and clears them away again.
 * Init has to build the pool before the first popup is asked for. Showing one rents it, poses it
 * and activates it; the activation builds its tween, and the tween's end returns it to the pool.
 * Meanwhile the pool's holder node runs a pass in each LateUpdate that sends back popups reaching
 * too high on the screen or overlapped by newer ones, using the serial number given at renting.
 * The colour helpers turn hex text into a label's colour.
 */
#include "game/prizes/score_reward.h"
#include "engine/core/failure.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>
#include <string>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/world_text.h"
#include "essential/analytics.h"
#include "essential/framework.h"
#include "game/course/asset_tree.h"

namespace morvik::game {

namespace {
struct PoolState {
  std::optional<kit::ObjectPool<ScoreRewardBehaviour>> sPool;  // in the state itself: made in a frame
  kit::ObjectPool<ScoreRewardBehaviour>* Pool() { return sPool ? &*sPool : nullptr; }
  engine::Ref<engine::Node> holder;  // the "ScoreRewards" node of the current pool
  uint64_t shown = 0;                // popups shown so far
};
PoolState& State() { return engine::ProcessSingleton<PoolState>(); }
}  // namespace

// Shared by the Show overloads and GetInstance. It throws when there is no pool or no popup to
// rent, so the callers wrap it in a guarded block and return null on failure.
ScoreRewardBehaviour* RentAndPlace(engine::Vector3 pos, engine::Vector3 euler, engine::Node* parent) {
  kit::ObjectPool<ScoreRewardBehaviour>* pool = State().Pool();
  if (!pool) throw engine::MissingReferenceError("ScoreRewardBehaviour: the popup pool has not been created (Init).");
  ScoreRewardBehaviour* popup = pool->Rent(true);
  if (!popup) throw engine::MissingReferenceError("ScoreRewardBehaviour: no popup could be rented.");
  engine::Node& n = popup->node();
  // Done before the pose is set, so the position and rotation below are applied under the final
  // parent. Without a parent argument the popup stays under the node it already has.
  if (parent) n.SetParent(parent, true);
  // Successive popups alternate sides, so a run of prizes does not stack its numbers.
  popup->mShownSerial = ++State().shown;
  // Odd serials shift to the camera's right and even ones to its left, so the first popup goes
  // right. Without a main camera there is no shift.
  if (const engine::Camera* cam = engine::Camera::main())
    pos += cam->node().right() * (popup->mShownSerial % 2 ? ScoreRewardBehaviour::cStagger : -ScoreRewardBehaviour::cStagger);
  n.SetPosition(pos);
  n.SetRotation(engine::math::Euler(euler));
  // A popup that retracted ended its last use at scale 0. The tween takes the scale it finds as
  // its full size, so without this reset a reused popup would stay invisible.
  n.SetLocalScale({1, 1, 1});
  n.SetActive(true);  // starts its tween from the pose just set
  return popup;
}

void ScoreRewardBehaviour::Init(const engine::Template& t, int capacity, int maxLength) {
  essential::GuardedToSdk([&] {
    // An empty template leaves the current pool and holder as they are.
    if (!t) return;
    PoolState& st = State();
    // A new level makes a new pool; the previous level's holder would otherwise stay under the
    // persistent framework node for the rest of the run.
    if (engine::Node* old = st.holder.Get()) engine::World::Current().Destroy(old);
    st.sPool.reset();
    engine::Node* holder = engine::World::Current().CreateNode(cPoolName);
    // This component's LateUpdate drives GiveWay, so the pass runs as long as the holder lives.
    // Destroying the old holder above also keeps two passes from running in one frame.
    auto* marker = holder->AddComponent<game::ScoreRewards>();
    holder->SetParent(&engine::Need(essential::Framework::Singleton()).node(), true);
    st.holder = holder;
    // The serial counter is not reset with the pool, so the numbers keep rising across levels and
    // their order stays valid.
    st.sPool.emplace(t, marker, capacity, maxLength);
  });
}

kit::ObjectPool<ScoreRewardBehaviour>* ScoreRewardBehaviour::Pool() { return State().Pool(); }

ScoreRewardBehaviour* ScoreRewardBehaviour::Show(int score, engine::Vector3 pos, engine::Vector3 euler) {
  return Show(score, pos, nullptr, euler);
}

// Uses the parent both as the place and as the node to hang the popup under. A missing parent is
// caught by the guard and gives null.
ScoreRewardBehaviour* ScoreRewardBehaviour::Show(int score, engine::Node* parent, engine::Vector3 euler) {
  ScoreRewardBehaviour* shown = nullptr;
  essential::GuardedToSdk([&] {
    engine::Vector3 pos = Need(parent).position();
    shown = Show(score, pos, parent, euler);
  });
  return shown;
}

ScoreRewardBehaviour* ScoreRewardBehaviour::Show(int score, engine::Vector3 pos, engine::Node* parent,
                                                 engine::Vector3 euler) {
  ScoreRewardBehaviour* shown = nullptr;
  essential::GuardedToSdk([&] {
    ScoreRewardBehaviour* popup = RentAndPlace(pos, euler, parent);
    popup->SetScore(score);
    // Set last, so the caller gets null if renting failed.
    shown = popup;
  });
  return shown;
}

// Like Show but without writing a score: a reused popup still carries its former text until
// SetScore is called.
ScoreRewardBehaviour* ScoreRewardBehaviour::GetInstance(engine::Vector3 pos, engine::Vector3 euler,
                                                        engine::Node* parent) {
  ScoreRewardBehaviour* popup = nullptr;
  essential::GuardedToSdk([&] { popup = RentAndPlace(pos, euler, parent); });
  return popup;
}

engine::Node& ScoreRewardBehaviour::Need(engine::Node* node) {
  if (!node) throw engine::MissingReferenceError("ScoreRewardBehaviour: the parent node is missing.");
  return *node;
}

// std::to_string writes the minus sign but no plus, so 10 becomes "+10", while -10 and 0 stay
// "-10" and "0".
void ScoreRewardBehaviour::SetScore(int score) {
  essential::GuardedToSdk([&] { ScoreText->SetText(score > 0 ? "+" + std::to_string(score) : std::to_string(score)); });
}

void ScoreRewardBehaviour::SetColor(engine::Color color) {
  essential::GuardedToSdk([&] { ScoreText->color = color; });
}

void ScoreRewardBehaviour::SetColor(const std::string& hexColor) { ScoreTextEx::SetColor(ScoreText.Get(), hexColor); }

// Called by the tween when it ends and by GiveWay when the popup must leave early. With no pool to
// take it back, the popup is just hidden.
void ScoreRewardBehaviour::ReturnToPool() {
  essential::GuardedToSdk([&] {
    if (auto* pool = State().Pool()) {
      pool->Return(this);
    } else {
      node().SetActive(false);
    }
  });
}

void ScoreRewardBehaviour::OnDestroy() { mDestroyed.Raise(this); }

// Gathers the visible popups with their screen rectangles, sorts them by age and returns those
// that are in the way. Without a camera argument it uses the main camera, and with neither it does
// nothing.
void ScoreRewardBehaviour::GiveWay(const engine::Camera* camera) {
  essential::GuardedToSdk([&] {
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    struct Shown {
      ScoreRewardBehaviour* popup;
      engine::Rect rect;
      bool gone;
    };
    // Storage kept from frame to frame (the main thread's), so a frame allocates nothing; taken
    // out while in use, so a call from a popup's handler would start afresh.
    using ShownList = std::vector<Shown, engine::pool::Allocator<Shown>>;  // from the pool
    static ShownList kept;
    constexpr std::size_t kShownRoom = 32;  // more popups than a screen shows at once
    ShownList shown;
    shown.swap(kept);
    shown.clear();
    // The capacity is 0 on the first call, and also when the kept storage was not handed back or
    // is in use by an outer call.
    if (shown.capacity() == 0) shown.reserve(kShownRoom);
    std::optional<engine::world_text::ScreenView> view;  // worked out once a popup shows
    engine::World::Current().ForEachObjectOfType<ScoreRewardBehaviour>([&](ScoreRewardBehaviour* p) {
      engine::Text* text = p->ScoreText.Get();
      if (!text || !text->enabled()) return false;
      if (!view) view.emplace(*camera);
      if (auto r = view->RectOf(*text)) shown.push_back({p, *r, false});
      return false;
    });
    // Oldest first, so the loop below has to compare a popup only with those after it, and the
    // newest one gives way to no other.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.popup->mShownSerial < b.popup->mShownSerial; });
    const float top = cTopShare * static_cast<float>(engine::Screen::height());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      bool leave = shown[i].rect.yMax() > top;
      // Of two overlapping popups the older one leaves. If serial 4 overlaps 5 and 5 does not
      // overlap 6, just 4 goes; if 5 overlaps 6 as well, both 4 and 5 go.
      for (std::size_t j = i + 1; j < shown.size() && !leave; ++j)
        leave = !shown[j].gone && engine::world_text::Overlaps(shown[i].rect, shown[j].rect, cGiveWay);
      if (!leave) continue;
      shown[i].gone = true;
      // Popups are sent back here, after the walk over the world's objects has finished, not from
      // within it.
      shown[i].popup->ReturnToPool();
    }
    // Hands the storage back with its capacity for the next frame; the old entries are cleared at
    // the start of that call.
    shown.swap(kept);
  });
}

void ScoreRewards::LateUpdate() { ScoreRewardBehaviour::GiveWay(); }

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

// Reads #rgb, #rgba, #rrggbb or #rrggbbaa in either case. Any other length, a missing # or a
// non-hex character gives false and leaves color untouched.
bool ScoreTextEx::ParseHtmlColor(const std::string& text, engine::Color& color) {
  if (text.size() < 2 || text[0] != '#') return false;
  const std::string digits = text.substr(1);
  for (char c : digits)
    if (HexDigit(c) < 0) return false;
  auto channel = [&](std::size_t i, std::size_t width) {
    // A single digit stands for itself doubled, and times 17 does that: 8 becomes 136, which is
    // hex 88. In pairs, "#fff0b2" gives 255, 240 and 178, or about 1, 0.94 and 0.70 after the
    // division.
    int v = width == 1 ? HexDigit(digits[i]) * 17 : HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]);
    return static_cast<float>(v) / 255.0f;
  };
  switch (digits.size()) {
    case 3:
    case 4: {
      color = {channel(0, 1), channel(1, 1), channel(2, 1), digits.size() == 4 ? channel(3, 1) : 1.0f};
      return true;
    }
    case 6:
    case 8: {
      color = {channel(0, 2), channel(2, 2), channel(4, 2), digits.size() == 8 ? channel(6, 2) : 1.0f};
      return true;
    }
    default:
      return false;
  }
}

void ScoreTextEx::SetColor(engine::Text* label, const std::string& hexColor) {
  essential::GuardedToSdk([&] {
    if (!label) throw engine::MissingReferenceError("ScoreTextEx: the label is missing.");
    // The # is optional for callers, so "c159db" is read as "#c159db".
    const std::string text = hexColor.find('#') == std::string::npos ? "#" + hexColor : hexColor;
    engine::Color parsed{0, 0, 0, 0};  // transparent black when it is no colour
    if (!ParseHtmlColor(text, parsed)) parsed = {0, 0, 0, 0};
    label->color = parsed;
  });
}

void ScoreRewardTween::Awake() {
  // The tween is built from the pose at each activation, not at creation.
  mScoreReward = GetComponent<ScoreRewardBehaviour>();
}

void ScoreRewardTween::OnEnable() {
  Report([&] {
    // A popup is reused many times, so the tween of its former showing is dropped before a new one
    // is built; otherwise two could drive the same node.
    DestroyTweener();
    CreateTweener();
    if (b_Tween) Keep(b_Tween);
  });
}

// Builds the showing in order: the move and the growth run together from time 0, then come a pause
// and the shrinking. With a Duration of 0.5, the pause starts at 0.5 and the shrinking takes
// another 0.5 after it.
void ScoreRewardTween::CreateTweener() {
  namespace tw = engine::tween;
  engine::Node& n = node();
  // The pose at activation is the base for the targets: the move ends at this position plus the
  // offset, and the growth ends at this scale. It must therefore be set before the node is
  // activated.
  const engine::Vector3 local = n.localPosition();
  const engine::Vector3 scale = n.localScale();
  tw::SequenceRef sequence = tw::Tweens::Sequence();
  switch (Mode) {
    case ScoreRewardMode::MoveX: sequence.Append(tw::DoLocalMoveX(n, local.x + OffsetX, Duration).SetEase(r_MoveEase)); break;
    case ScoreRewardMode::MoveY: sequence.Append(tw::DoLocalMoveY(n, local.y + OffsetY, Duration).SetEase(r_MoveEase)); break;
    case ScoreRewardMode::MoveZ: sequence.Append(tw::DoLocalMoveZ(n, local.z + OffsetZ, Duration).SetEase(r_MoveEase)); break;
    case ScoreRewardMode::Move: sequence.Append(tw::DoLocalMove(n, local + Offset, Duration).SetEase(r_MoveEase)); break;
    case ScoreRewardMode::None: break;
  }
  // Inserted at time 0 instead of appended, so the popup grows while it moves.
  if (EnableScale) sequence.Insert(0, tw::DoScale(n, scale, Duration).From(engine::Vector3{0, 0, 0}).SetEase(r_ScaleEase));
  if (EnableRetraction) {
    sequence.AppendInterval(c_RetractionDelay);
    sequence.Append(tw::DoScale(n, 0.0f, Duration).SetEase(r_RetractionEase));
  }
  // The callback captures a handle, not a raw pointer, so a popup destroyed before the tween
  // completes is simply skipped.
  engine::Ref<ScoreRewardBehaviour> popup = mScoreReward;
  sequence.SetLink(this).OnComplete([popup] {
    if (auto* p = popup.Get()) p->ReturnToPool();
  });
  b_Tween = sequence;
}

}  // namespace morvik::game
