// The start scene "Main": the framework objects, the level manager, the ads canvas, and the game's
// interface: score and level panels during play, the tap guide overlay, the end-of-level panels
// (star rating and counting score after a win, the score after a loss) and the restart control.
// The interface canvas persists across level loads (View); activators show each panel by state.
#include <string>

#include "business/ads/ads_setup.h"
#include "content/game_content.h"
#include "content/palette.h"
#include "engine/render/rect_transform.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_canvas.h"
#include "engine/render/ui_image.h"
#include "essential/activators.h"
#include "essential/entry_game_state_flow.h"
#include "essential/game_mode.h"
#include "essential/level_manager.h"
#include "essential/panels/accomplished_score_panel_behaviour.h"
#include "essential/panels/accomplished_star_rating_behaviour.h"
#include "essential/panels/level_text_behaviour.h"
#include "essential/panels/playing_score_panel_behaviour.h"
#include "essential/panels/setting_toggle.h"
#include "essential/panels/tap_operation_guide_panel_behaviour.h"
#include "essential/pause_behaviour.h"
#include "essential/score.h"
#include "essential/view.h"
#include "game/hero/hero.h"
#include "kit/audio/sounds.h"
#include "kit/transform/scene_object_ex.h"
#include "kit/tween/hint_tweens.h"
#include "kit/tween/panel_tweens.h"

namespace content {
using namespace morvik::essential;
using engine::Node;
using engine::Vector2;

namespace {
constexpr int kStarCount = 3;

// A child placed on the 1080 x 1920 reference layout: its pivot `position` reference pixels
// from the parent point `anchor` (fractions of the parent, origin bottom-left).
Node* Place(Node& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
            Vector2 pivot = {0.5f, 0.5f}) {
  Node* n = parent.CreateChild(name);
  n->AddComponent<engine::RectTransform>()->Place(anchor, position, size, pivot);
  return n;
}

engine::Text* AddText(Node& node, const std::string& text, float size, engine::Color color = {1, 1, 1, 1}) {
  auto* t = node.AddComponent<engine::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->color = color;
  return t;
}

// A node shown while the game is in one of `states` (hidden otherwise, from its first frame).
Node* Panel(Node& canvas, const std::string& name, std::vector<GameState> states) {
  Node* n = canvas.CreateChild(name);
  n->AddComponent<engine::RectTransform>()->Stretch();
  n->AddComponent<NodeActivator>()->GameStates = std::move(states);
  return n;
}

// A dark rounded card under an end screen's texts, so the scene does not show through them.
void Backing(Node& panel, Vector2 position, Vector2 size) {
  auto* back = Place(panel, "Backing", {0.5f, 0.5f}, position, size)->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::RoundedRect;
  back->cornerRadius = 48;
  back->color = {0.05f, 0.07f, 0.14f, 0.9f};
}

// "BEST" and the best score, kept up to date by the score.
void BestScore(Node& panel, Vector2 position) {
  Node* row = Place(panel, "Best", {0.5f, 0.5f}, position, {440, 70});
  morvik::kit::SceneObjectEx::AddHorizontalLayoutGroup(row, false)->spacing = 20;
  AddText(*Place(*row, "BestLabel", {0.5f, 0.5f}, {0, 0}, {200, 70}), "BEST", 48, Rgb(255, 240, 178));
  auto* best = AddText(*Place(*row, "BestScore", {0.5f, 0.5f}, {0, 0}, {220, 70}), "0", 56);
  best->align = engine::Text::Align::Left;
  auto& score = Score::Singleton();
  score.AddBestScoreText(best);
  score.UpdateBestScoreText();
}

// A score in percent: the number (right-aligned) and its sign beside it, read as one.
engine::Text* Percent(Node& panel, Vector2 position, float size) {
  auto* number = AddText(*Place(panel, "Score", {0.5f, 0.5f}, position + Vector2{-160, 0}, {500, size * 1.3f}), "0", size);
  number->align = engine::Text::Align::Right;
  auto* sign = AddText(*Place(panel, "Percent", {0.5f, 0.5f}, position + Vector2{190, 0}, {200, size * 1.3f}), "%", size * 0.8f);
  sign->align = engine::Text::Align::Left;
  return number;
}

void BuildPlayingPanels(Node& canvas) {
  Node* score = Panel(canvas, "ScorePanel", {GameState::Ready, GameState::Playing, GameState::Win, GameState::Won});
  Node* scoreText = Place(*score, "ScoreText", {0.5f, 1}, {0, -190}, {600, 150});
  score->AddComponent<PlayingScorePanelBehaviour>()->ScoreText = AddText(*scoreText, "0", 120);

  Node* level = Panel(canvas, "LevelPanel", {GameState::Ready, GameState::Playing});
  AddText(*Place(*level, "LevelLabel", {0, 1}, {150, -110}, {260, 60}), "LEVEL", 44, Rgb(255, 240, 178));
  Node* levelText = Place(*level, "LevelText", {0, 1}, {150, -180}, {260, 90});
  level->AddComponent<LevelTextBehaviour>()->LevelText = AddText(*levelText, "1", 80);

  Node* ready = Panel(canvas, "ReadyPanel", {GameState::Ready});
  Node* hint = Place(*ready, "Hint", {0.5f, 0}, {0, 420}, {900, 120});
  auto* hintText = hint->AddComponent<ModeText>();
  hintText->Text = AddText(*hint, "Tap to start", 76);
  hintText->RallyText = "Tap to start";
  hintText->DropText = "Slide to start";
  BestScore(*ready, {0, -410});
}

void BuildTapGuide(Node& canvas) {
  Node* guide = canvas.CreateChild("TapOperationGuidePanel");
  guide->AddComponent<engine::RectTransform>()->Stretch();
  auto* panel = guide->AddComponent<TapOperationGuidePanelBehaviour>();
  Node* overlay = guide->CreateChild("ReadyCanvas");
  overlay->AddComponent<engine::RectTransform>()->Stretch();
  overlay->AddComponent<engine::Image>()->color = {0, 0, 0, 0.35f};
  // Where to tap: a ripple that keeps growing out of the spot, and a finger pressing on it, beside
  // the road's middle where the ball comes down. Both tweens ignore the time scale, since the
  // guide holds the game while it waits.
  const Vector2 kSpot{300, -220};
  Node* ring = Place(*overlay, "Ring", {0.5f, 0.5f}, kSpot, {300, 300});
  auto* ringImage = ring->AddComponent<engine::Image>();
  ringImage->shape = engine::Image::Shape::Circle;
  ringImage->color = Rgb(255, 240, 178, 0.45f);
  ring->AddComponent<morvik::kit::TapRingTween>();
  Node* spot = Place(*overlay, "Spot", {0.5f, 0.5f}, kSpot, {90, 90});
  auto* spotImage = spot->AddComponent<engine::Image>();
  spotImage->shape = engine::Image::Shape::Circle;
  spotImage->color = Rgb(255, 240, 178, 0.9f);
  // The hand's pivot is its fingertip, at the spot's lower edge, and its press shrinks it
  // towards the tap.
  Node* hand = Place(*overlay, "Hand", {0.5f, 0.5f}, kSpot + Vector2{10, -30}, {200, 330}, {0.42f, 1});
  hand->AddComponent<morvik::kit::TapHandTween>();
  const std::pair<Vector2, Vector2> parts[] = {{{47, 0}, {74, 180}},       // the finger, from the tip
                                              {{19, 130}, {150, 200}}};  // the hand below it
  for (const auto& [at, size] : parts) {
    auto* image = Place(*hand, "Hand", {0, 1}, {at.x, -at.y}, size, {0, 1})->AddComponent<engine::Image>();
    image->shape = engine::Image::Shape::RoundedRect;
    image->cornerRadius = 36;
    image->color = {1, 1, 1, 0.9f};
  }
  AddText(*Place(*overlay, "Hint", {0.5f, 0.5f}, {0, 160}, {900, 140}), "Tap now!", 96);
  overlay->SetActive(false);
  panel->ReadyCanvasTrans = overlay;
}

void BuildAccomplishedPanel(Node& canvas) {
  Node* panel = Panel(canvas, "AccomplishedPanel", {GameState::Accomplished});
  panel->AddComponent<morvik::kit::AccomplishedScorePanelTween>();
  Backing(*panel, {0, 270}, {980, 820});
  AddText(*Place(*panel, "Title", {0.5f, 0.5f}, {0, 560}, {900, 140}), "Level complete", 92, Rgb(255, 240, 178));

  // Stars: each filled star lies on its background, which pops in first.
  auto* rating = panel->AddComponent<AccomplishedStarRatingBehaviour>();
  for (int i = 0; i < kStarCount; ++i) {
    const float x = (static_cast<float>(i) - 1) * 230;
    Node* back = Place(*panel, "StarBackground" + std::to_string(i), {0.5f, 0.5f}, {x, 300}, {200, 200});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->shape = engine::Image::Shape::Star;
    backImage->color = Rgb(70, 70, 90, 0.8f);
    Node* star = Place(*back, "Star", {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* image = star->AddComponent<engine::Image>();
    image->shape = engine::Image::Shape::Star;
    image->color = Rgb(255, 204, 40);
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    image->fillAmount = 0;
    rating->RankingStars.emplace_back(image);
  }

  Node* counter = Place(*panel, "Score", {0.5f, 0.5f}, {0, 40}, {700, 200});
  counter->AddComponent<morvik::game::AccomplishedScore>()->ScoreText = AddText(*counter, "0%", 150);
  BestScore(*panel, {0, -70});
}

void BuildOverPanel(Node& canvas) {
  Node* panel = Panel(canvas, "OverPanel", {GameState::Over});
  Backing(*panel, {0, 290}, {900, 560});
  AddText(*Place(*panel, "Title", {0.5f, 0.5f}, {0, 480}, {900, 140}), "Missed!", 100, Rgb(255, 150, 130));
  AddText(*Place(*panel, "ScoreLabel", {0.5f, 0.5f}, {0, 300}, {700, 80}), "SCORE", 52, Rgb(255, 240, 178));
  panel->AddComponent<AccomplishedScorePanelBehaviour>()->ScoreText = Percent(*panel, {0, 180}, 120);
  BestScore(*panel, {0, 70});
}

// Every button of the interface ticks when clicked.
void ClickSound(engine::Button& button) {
  button.onClick.Subscribe(
      engine::BindFn<>(&button, "click sound", [] { morvik::kit::sounds::Play(morvik::kit::sounds::kClick); }));
}

// The start screen's switches for sound and vibration, top right while the game waits for the
// first tap. A press on them is not a tap of the game.
void BuildSettingToggles(Node& canvas) {
  Node* panel = Panel(canvas, "SettingsPanel", {GameState::Ready});
  const std::pair<const char*, SettingToggle::Kind> toggles[] = {{"SoundToggle", SettingToggle::Kind::Sound},
                                                                 {"VibrationToggle", SettingToggle::Kind::Vibration}};
  Node* column = Place(*panel, "Switches", {1, 1}, {-230, -395}, {380, 240});
  morvik::kit::SceneObjectEx::AddVerticalLayoutGroup(column, false)->spacing = 20;
  for (const auto& [name, kind] : toggles) {
    Node* node = Place(*column, name, {0.5f, 0.5f}, {0, 0}, {380, 110});
    auto* button = node->AddComponent<engine::Button>();
    button->consumesPointer = true;
    ClickSound(*button);
    auto* back = node->AddComponent<engine::Image>();
    back->shape = engine::Image::Shape::RoundedRect;
    back->color = Rgb(30, 60, 110, 0.75f);
    auto* toggle = node->AddComponent<SettingToggle>();
    toggle->kind = kind;
    toggle->Label = AddText(*node, "", 44);
    toggle->Refresh();
  }
}

// The pause control (top right while a level is ready or playing) and the "Paused" screen, whose
// press resumes. Neither press reaches the game.
void BuildPause(Node& canvas) {
  auto* pause = canvas.AddComponent<PauseBehaviour>();

  // The control first, so the Paused screen dims it while it is shown.
  Node* control = Place(canvas, "PauseButton", {1, 1}, {-110, -110}, {120, 120});
  auto* button = control->AddComponent<engine::Button>();
  button->consumesPointer = true;
  ClickSound(*button);
  auto* back = control->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::Circle;
  back->color = Rgb(30, 60, 110, 0.75f);
  AddText(*control, "II", 56);
  button->onClick.Subscribe(engine::BindFn<>(pause, "pause", [pause] { pause->Pause("player"); }));
  control->AddComponent<NodeActivator>()->GameStates = {GameState::Ready, GameState::Playing};

  Node* screen = canvas.CreateChild("PausedPanel");
  screen->AddComponent<engine::RectTransform>()->Stretch();
  screen->AddComponent<engine::Image>()->color = {0.02f, 0.03f, 0.08f, 0.62f};
  AddText(*Place(*screen, "Title", {0.5f, 0.5f}, {0, 120}, {900, 160}), "Paused", 120, Rgb(255, 240, 178));
  AddText(*Place(*screen, "Hint", {0.5f, 0.5f}, {0, -60}, {900, 90}), "Tap to continue", 60);
  auto* resume = screen->AddComponent<engine::Button>();
  resume->consumesPointer = true;
  pause->PausedPanel = screen;
  resume->onClick.Subscribe(engine::BindFn<>(pause, "resume", [pause] { pause->Resume(); }));
}

// The end-of-level control: Accomplished → Restart (next level), Over → Restore (same level).
void BuildRestartButton(Node& canvas, View& view) {
  // Wide enough for its text through the whole shake of its scale.
  Node* restart = Place(canvas, "RestartButton", {0.5f, 0}, {0, 300}, {760, 160});
  auto* button = restart->AddComponent<engine::Button>();
  button->onClick.Subscribe(engine::Bind(&view, &View::BtnRestart_Click));
  ClickSound(*button);
  auto* back = restart->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::RoundedRect;
  back->color = Rgb(214, 40, 48);
  AddText(*restart, "Tap to continue", 58);
  restart->AddComponent<morvik::kit::RestartButtonTween>();
  restart->AddComponent<NodeActivator>()->GameStates = {GameState::Over, GameState::Accomplished};
}

// On the start screen (also the one after each level's end card): play the other mode (its own
// next level). It sits between the hint and the banner line (12 % of the height from the bottom),
// where the banner cannot cover it; the end cards keep that place for their restart button.
void BuildModeButton(Node& canvas) {
  Node* mode = Place(canvas, "ModeButton", {0.5f, 0}, {0, 295}, {720, 110});
  auto* button = mode->AddComponent<engine::Button>();
  button->consumesPointer = true;  // a press on it does not start the level
  ClickSound(*button);
  auto* back = mode->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::RoundedRect;
  back->color = Rgb(40, 90, 170);
  auto* label = mode->AddComponent<ModeText>();
  label->Text = AddText(*mode, "Play the falling ball", 52);
  label->RallyText = "Play the falling ball";
  label->DropText = "Play the rally";
  auto* toggle = mode->AddComponent<ModeToggle>();
  toggle->Label = label;
  button->onClick.Subscribe(engine::Bind(toggle, &ModeToggle::Toggle));
  mode->AddComponent<NodeActivator>()->GameStates = {GameState::Ready};
}
}  // namespace

void BuildMainScene(engine::Scene& scene) {
  scene.CreateRoot("EntryGameStateFlow")->AddComponent<EntryGameStateFlow>();

  auto* levels = scene.CreateRoot("LevelManager")->AddComponent<LevelManager>();
  levels->_LevelMode = LevelMode::Procedural;

  morvik::business::ads::BuildAdsCanvas(scene);

  // The interface root; View keeps it across level loads.
  Node* canvas = scene.CreateRoot("Canvas");
  auto* view = canvas->AddComponent<View>();
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 0.5f;

  BuildPlayingPanels(*canvas);
  BuildAccomplishedPanel(*canvas);
  BuildOverPanel(*canvas);
  BuildRestartButton(*canvas, *view);
  BuildModeButton(*canvas);
  BuildSettingToggles(*canvas);
  BuildTapGuide(*canvas);
  BuildPause(*canvas);  // last: drawn over everything
}

}  // namespace content
