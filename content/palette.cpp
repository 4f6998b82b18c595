#include "content/palette.h"

#include "engine/core/node.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/world_bend.h"

namespace content {

// Scales the colour channels from 0..255 to 0..1 without clamping, but passes alpha through as a
// fraction: Rgb(255, 255, 255, 0.35f) gives {1, 1, 1, 0.35}.
engine::Color Rgb(int r, int g, int b, float a) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, a};
}

MaterialPtr MakeMaterial(const char* name, engine::Color color, int bendType, bool doubleSided) {
  // Alpha picks the shader: 0.22 gives the transparent one, exactly 1 the opaque one.
  auto m = std::make_shared<engine::Material>(color.a < 1 ? "Lit/Transparent" : "Lit");
  m->name = name;
  m->SetColor(color);
  // Zero turns face culling off, so back faces are drawn too.
  if (doubleSided) m->SetFloat("_Cull", 0);
  // Type 0 means no bend. Otherwise the keyword and the x of the settings vector must come from
  // the same type.
  if (bendType != 0) {
    m->EnableKeyword(engine::BendKeyword(bendType));
    m->SetVector(engine::kBendSettingsProperty, {static_cast<float>(bendType), 0, 0, 0});
  }
  return m;
}

namespace {
// The meshes of every palette. They depend on nothing a level chooses and nothing changes them
// once made (a renderer that edits its mesh edits its own copy), so they are made once for the
// process and shared by every palette: a level build makes materials only.
const PaletteMeshes& SharedMeshes() {
  static const PaletteMeshes* const meshes = [] {
    namespace sh = engine::shapes;
    auto* s = new PaletteMeshes();  // never freed: palettes may outlive any owner of it
    s->unitBox = sh::Box({1, 1, 1});
    s->unitSphere = sh::Sphere(0.5f, 16, 10);
    s->unitSphere->SetLods({{sh::Sphere(0.5f, 10, 6), 17}});
    s->ballSphere = sh::Sphere(0.3f, 20, 14);
    s->sightSphere = sh::Sphere(0.83f, 20, 14);
    s->jumpSphere = sh::Sphere(0.5f, 16, 10);
    s->cylinder = sh::Cylinder(0.5f, 1, 16);
    // Rings and spheres are the most finely cut meshes of a course and most of them are far away:
    // coarser cuts stand in where the difference is under a pixel.
    s->ring = sh::Torus(0.58f, 0.06f, 28, 8);
    s->ring->SetLods({{sh::Torus(0.58f, 0.06f, 16, 6), 36}, {sh::Torus(0.58f, 0.06f, 10, 4), 14}});
    s->diamond = sh::Diamond(0.3f, 0.5f, 8);
    s->star = sh::Star(8, 0.4f, 0.18f, 0.2f);
    s->arrow = sh::Box({0.32f, 0.32f, 0.05f});
    s->disc = sh::Cylinder(0.5f, 0.02f, 24);
    s->flatDisc = sh::Plane(1, 1);
    return s;
  }();
  return *meshes;
}
}  // namespace

void Palette::PrepareMeshes() { SharedMeshes(); }

std::shared_ptr<const Palette> Palette::Make(int bendType) {
  auto p = std::make_shared<Palette>();
  p->bendType = bendType;
  const int b = bendType;

  static_cast<PaletteMeshes&>(*p) = SharedMeshes();

  p->road = MakeMaterial("Road", Rgb(255, 255, 255), b);
  p->grass = MakeMaterial("Grass", Rgb(92, 184, 74), b, true);
  p->ground = MakeMaterial("Ground", Rgb(58, 128, 60), b, true);
  p->roadLine = MakeMaterial("RoadLine", Rgb(245, 245, 235), b, true);
  p->wood = MakeMaterial("Wood", Rgb(150, 102, 60), b);
  p->post = MakeMaterial("Post", Rgb(96, 66, 40), b);
  p->ball = MakeMaterial("Ball", Rgb(242, 250, 150), b);
  p->racketFrame = MakeMaterial("RacketFrame", Rgb(214, 40, 48), b);
  p->racketGrip = MakeMaterial("RacketGrip", Rgb(60, 36, 36), b);
  p->racketStrings = MakeMaterial("RacketStrings", Rgb(255, 255, 255, 0.35f), b, true);
  p->sightSphereMat = MakeMaterial("SightSphere", Rgb(255, 226, 90, 0.22f), b);
  p->ringMat = MakeMaterial("Ring", Rgb(255, 140, 30), b);
  p->diamondMat = MakeMaterial("Diamond", Rgb(255, 204, 40), b);
  p->starMat = MakeMaterial("MorningStar", Rgb(78, 83, 113), b);
  p->jumpSphereMat = MakeMaterial("JumpSphere", Rgb(80, 220, 255, 0.45f), b);
  p->arrowMat = MakeMaterial("TurnoutArrow", Rgb(90, 255, 170), b);
  p->turnoutMat = MakeMaterial("Turnout", Rgb(90, 255, 170, 0.6f), b);
  p->machineBody = MakeMaterial("MachineBody", Rgb(40, 90, 170), b);
  p->machineBarrel = MakeMaterial("MachineBarrel", Rgb(220, 220, 230), b);
  p->trunk = MakeMaterial("Trunk", Rgb(110, 76, 46), b);
  p->crown = MakeMaterial("Crown", Rgb(46, 140, 64), b);
  p->platformMat = MakeMaterial("JumpPlatform", Rgb(120, 90, 200), b);
  p->baffleMat = MakeMaterial("Baffle", Rgb(236, 178, 84), b);
  // What hurts the falling ball reads as danger against the night-blue column: dark crimson
  // bodies, bright red points.
  p->hazardMat = MakeMaterial("Hazard", Rgb(120, 30, 44), b);
  p->spikeMat = MakeMaterial("Spike", Rgb(245, 70, 60), b);
  // The ball's shadow: a soft dark spot, blended, writing no depth.
  p->blobShadow = MakeMaterial("BlobShadow", Rgb(20, 30, 20, 0.5f), b, true);
  p->blobShadow->SetShader("Unlit/Transparent");
  p->blobShadow->mainTexture = "Soft";
  p->blobShadow->SetFloat("_ZWrite", 0);

  // Multiples 1 to 9 from cool blue to hot red.
  static constexpr int kCube[9][3] = {{70, 110, 230}, {60, 160, 240}, {50, 200, 210}, {70, 200, 120}, {150, 210, 70},
                                      {240, 210, 60}, {250, 160, 50}, {245, 100, 50}, {230, 50, 70}};
  for (int i = 0; i < 9; ++i) {
    std::string name = "Cube" + std::to_string(i + 1);
    p->cubeMaterials.push_back(MakeMaterial(name.c_str(), Rgb(kCube[i][0], kCube[i][1], kCube[i][2]), b));
  }
  return p;
}

// Returns the renderer so that a caller can go on to adjust it, as the road does to set a second
// material.
engine::MeshRenderer* AddRenderer(engine::Node& node, const MeshPtr& mesh, const MaterialPtr& material) {
  auto* r = node.AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->SetSharedMaterial(material);
  return r;
}

// Scale and rotation go on a new child, leaving the parent's own transform and its other children
// untouched. Angles are in degrees: {90, 0, 0} lays the upright cylinder along z for the
// launcher's barrel.
engine::Node* AddShape(engine::Node& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material,
                       engine::Vector3 at, engine::Vector3 scale, engine::Vector3 euler) {
  engine::Node* n = parent.CreateChild(name);
  n->SetLocalPosition(at);
  n->SetLocalScale(scale);
  n->SetLocalEulerAngles(euler);
  AddRenderer(*n, mesh, material);
  return n;
}

}  // namespace content
