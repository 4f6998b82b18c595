// A look at the renderer: a small bent, fogged, lit scene with interface elements, drawn in a
// real window and saved as a PNG. It needs a display, so it runs only when asked for:
//   RR_RENDER_DEMO=/tmp/demo.png xvfb-run -a build/tests/test_engine_render --gtest_filter='RenderDemo*'
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_system.h"
#include "engine/render/rect_transform.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_image.h"
#include "engine/render/world_bend.h"

using namespace engine;

namespace {

// Sets both halves that a bend needs, the keyword and the settings vector whose first component is
// the type. With either one missing the material asks for no bend.
std::shared_ptr<Material> Bent(Color c, const char* shader = "Lit") {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(c);
  m->EnableKeyword(BendKeyword(static_cast<int>(BendType::Runner)));
  m->SetVector(kBendSettingsProperty, {static_cast<float>(BendType::Runner), 0, 0, 0});
  return m;
}

// Builds a fresh material on each call, so changing one shape's colour cannot affect another. The
// mesh pointer is moved in, and the node sits at the scene root.
void Shape(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, Vector3 pos, Color c, Vector3 euler = {0, 0, 0}) {
  Node* n = s.CreateRoot(name);
  n->SetPosition(pos);
  n->SetEulerAngles(euler);
  auto* r = n->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetSharedMaterial(Bent(c));
}

// Serves as the scene's builder: the test registers it in the scene list and Boot runs it.
// Interface sizes assume a 1080 by 1920 screen, and the world stretches away from the camera along
// +z.
void BuildDemo(Scene& s) {
  Node* cam = s.CreateRoot("Camera");
  cam->SetTag("MainCamera");
  cam->SetPosition({0, 5, -9});
  cam->SetEulerAngles({14, 0, 0});
  auto* c = cam->AddComponent<Camera>();
  // The same colour as the fog below, so distant objects fade into the sky instead of standing out
  // against it.
  c->backgroundColor = {0.62f, 0.78f, 0.95f, 1};
  c->farClipPlane = 400;

  s.CreateRoot("Sun")->AddComponent<Light>()->node().SetEulerAngles({50, -30, 0});
  auto* bend = s.CreateRoot("Bend")->AddComponent<BendController>();
  bend->verticalSize = 0.0025f;
  bend->verticalOffset = 12;
  bend->horizontalSize = 0.0012f;
  bend->horizontalOffset = 12;
  // Writes to the current render settings in place, so nothing has to be handed to the renderer.
  auto& fog = RenderSettings::Current();
  fog.fog = true;
  fog.fogColor = {0.62f, 0.78f, 0.95f, 1};
  fog.fogStartDistance = 25;
  fog.fogEndDistance = 130;

  // With length 240 centred on z 110 the road runs from -10 to 230, from behind the camera to
  // beyond the row of cubes at 150.
  Shape(s, "Road", shapes::Plane(6, 240, 1, 120), {0, 0, 110}, {0.32f, 0.34f, 0.38f, 1});
  for (int i = 0; i < 12; ++i) {
    // Twelve pairs from z 4 to 169. The posts are 2 high and centred at y 1, so they stand on the
    // road's level, just outside its edges at x -3 and 3.
    float z = 4 + i * 15.f;
    Shape(s, "Post", shapes::Box({0.4f, 2, 0.4f}), {-3.4f, 1, z}, {0.95f, 0.45f, 0.2f, 1});
    Shape(s, "Post", shapes::Box({0.4f, 2, 0.4f}), {3.4f, 1, z}, {0.95f, 0.45f, 0.2f, 1});
  }
  Shape(s, "Ball", shapes::Sphere(0.5f), {0, 2.2f, 3}, {0.85f, 0.95f, 0.2f, 1});
  Shape(s, "Ring", shapes::Torus(1.2f, 0.15f), {0, 2.5f, 14}, {0.2f, 0.8f, 1, 1});
  Shape(s, "Star", shapes::Star(), {-1.5f, 2, 9}, {0.9f, 0.2f, 0.25f, 1}, {0, 20, 0});
  Shape(s, "Diamond", shapes::Diamond(0.5f, 0.8f), {1.5f, 2, 8}, {0.55f, 0.3f, 1, 1}, {0, 15, 0});
  Shape(s, "Capsule", shapes::Capsule(0.4f, 1.6f), {-1.8f, 0.8f, 20}, {0.3f, 0.9f, 0.4f, 1});
  Shape(s, "Cylinder", shapes::Cylinder(0.5f, 1.2f), {1.8f, 0.6f, 22}, {0.95f, 0.95f, 0.95f, 1});
  // A row from x -4 to 4 with gaps of 0.1, shading from blue to red. At about 159 from the camera
  // it lies beyond the fog's end distance of 130.
  for (int i = 0; i < 9; ++i)
    Shape(s, "Cube", shapes::Box({0.9f, 0.9f, 0.9f}), {-4 + i * 1.0f, 0.45f, 150},
          {0.2f + 0.08f * i, 0.5f, 0.9f - 0.08f * i, 1});
  // Built by hand because Shape uses the plain "Lit" shader; the alpha of 0.45 needs the
  // transparent one.
  auto glass = Bent({0.3f, 0.6f, 1, 0.45f}, "Lit/Transparent");
  Node* g = s.CreateRoot("Glass");
  g->SetPosition({0, 1.2f, 30});
  auto* gr = g->AddComponent<MeshRenderer>();
  gr->mesh = shapes::Box({5, 2.4f, 0.3f});
  gr->SetSharedMaterial(glass);

  Node* sparks = s.CreateRoot("Sparks");
  sparks->SetPosition({2.2f, 2.5f, 6});
  // A pitch of -60 tips the forward axis upwards, so the cone sprays up and away from the camera.
  sparks->SetEulerAngles({-60, 0, 0});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 1.2f;
  ps->main.startSpeed = 3;
  ps->main.startSize = 0.35f;
  ps->main.startColor = {1, 0.6f, 0.1f, 1};
  ps->main.gravityModifier = 0.3f;
  ps->main.worldSpace = true;
  // 40 per second living 1.2 s would settle at about 48 particles. The test steps only 1 s before
  // drawing, so about 40 are on screen and none has died yet.
  ps->emission.rateOverTime = 40;
  ps->shape.radius = 0.2f;

  auto* line = s.CreateRoot("Sight")->AddComponent<LineRenderer>();
  // Starts at the ball, rises over the middle and ends at the centre of the ring.
  line->SetPositions({{0, 2.2f, 3}, {0, 3.5f, 8}, {0, 2.5f, 14}});
  line->startWidth = line->endWidth = 0.18f;
  line->material->mainTexture = "Dots";
  // The line brings its own material, so the bend set-up from Bent is repeated here; the 2 in the
  // vector below is the Runner type.
  line->material->EnableKeyword(BendKeyword(static_cast<int>(BendType::Runner)));
  line->material->SetVector(kBendSettingsProperty, {2, 0, 0, 0});

  Node* title = s.CreateRoot("Title");
  auto* rt = title->AddComponent<RectTransform>();
  // Anchored to the top centre with the pivot in the middle, so on a 1920 high screen the title is
  // centred at y 1760.
  rt->Place({0.5f, 1}, {0, -160}, {900, 120});
  auto* t = title->AddComponent<Text>();
  t->SetText("Level <color=#ffd34d>7</color>");
  t->fontSize = 96;

  // Three stars 150 wide at a pitch of 180, leaving gaps of 30. They are filled fully, half and
  // not at all, to show the Filled image type at both ends and between.
  for (int i = 0; i < 3; ++i) {
    Node* bg = s.CreateRoot("StarBg");
    bg->AddComponent<RectTransform>()->Place({0.5f, 1}, {-180.f + 180 * i, -340}, {150, 150});
    auto* back = bg->AddComponent<Image>();
    // The dark backing is the parent and the bright star its child, stretched to the same size and
    // drawn over it, so the unfilled part shows the backing.
    back->shape = Image::Shape::Star;
    back->color = {0, 0, 0, 0.35f};
    Node* star = bg->CreateChild("Star");
    star->AddComponent<RectTransform>()->Stretch();
    auto* im = star->AddComponent<Image>();
    im->shape = Image::Shape::Star;
    im->color = {1, 0.8f, 0.15f, 1};
    im->type = Image::Type::Filled;
    im->fillAmount = i == 0 ? 1 : i == 1 ? 0.5f : 0;
  }
  Node* panel = s.CreateRoot("Panel");
  // Anchor and pivot are both the bottom left corner, so the panel spans x 40 to 400 and y 40 to
  // 130.
  panel->AddComponent<RectTransform>()->Place({0, 0}, {40, 40}, {360, 90}, {0, 0});
  auto* pi = panel->AddComponent<Image>();
  pi->shape = Image::Shape::RoundedRect;
  pi->color = {0, 0, 0, 0.4f};
  auto* score = panel->CreateChild("Score")->AddComponent<Text>();
  // The only inset is 24 on the left, which keeps the left-aligned text off the rounded edge.
  score->node().AddComponent<RectTransform>()->Stretch(24, 0, 0, 0);
  score->SetText("Score 1280\nBest 4096");
  score->fontSize = 34;
  score->align = Text::Align::Left;

  Node* button = s.CreateRoot("RestartButton");
  auto* b = button->AddComponent<Button>();
  // Uses the button's own rectangle instead of a RectTransform; (1080 - 400) / 2 = 340 centres it.
  b->rect = {340, 300, 400, 140};
  button->AddComponent<Text>()->SetText("Tap to continue");
}

}  // namespace

TEST(RenderDemo, DrawsTheDemoSceneToAPng) {
  // An empty value counts as unset, so the test is skipped in ordinary runs and needs no display
  // there.
  const char* out = std::getenv("RR_RENDER_DEMO");
  if (!out || !*out) GTEST_SKIP() << "set RR_RENDER_DEMO=/path/shot.png and run under a display";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
  // Half the 1080 by 1920 screen in each direction, so the picture keeps its shape and needs no
  // bars.
  SDL_Window* win = SDL_CreateWindow("demo", 0, 0, 540, 960, SDL_WINDOW_OPENGL);
  ASSERT_TRUE(win) << SDL_GetError();
  SDL_GLContext gl = SDL_GL_CreateContext(win);
  ASSERT_TRUE(gl) << SDL_GetError();
  {
    // The inner block makes the world and the renderer go out of scope while the GL context still
    // exists; anything they release through GL needs it.
    World world;
    Screen::SetSize(1080, 1920);
    world.SetSceneList({{"Demo", BuildDemo}});
    world.Boot(0);
    // One second of game time without drawing, which gives the particle system time to fill.
    for (int i = 0; i < 60; ++i) world.Step(1 / 60.f);
    Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
    renderer.Render(540, 960);
    EXPECT_TRUE(renderer.LinkRemaining());
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    EXPECT_TRUE(Renderer::SavePng(out, rgba, w, h));
    // The scene has 41 mesh renderers: the road, 24 posts, six single shapes, nine cubes and the
    // glass. The bound sits below that, so it catches a mostly empty picture without fixing an
    // exact count.
    EXPECT_GT(renderer.stats().drawCalls, 30);
  }
  // Torn down in reverse order of creation: context, window, then SDL itself.
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
}
