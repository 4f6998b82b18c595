/*
 * Keeps a set of generated segment nodes in step with a spline, each bending the source mesh along
 * one curve or along the whole spline. CreateMeshs does the work: it drops stale entries, finds or
 * makes segments by name, applies the settings, computes the bend and clears unlisted children
 * from the holder. Start runs it once. Later spline changes only set a flag, which Update turns
 * into a rebuild while UpdateInPlayMode is on. Awake prepares mesh storage for the first segment
 * to take over.
 */
#include "kit/mesh/spline_tiling_ex.h"

#include <algorithm>
#include <charconv>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "essential/analytics.h"
#include "kit/mesh/spline_node_direction.h"

namespace morvik::kit {

// Shared by all tilings, so CreateMeshs sets it back to 0 before it hands out materials.
int SplineTilingEx::SegmentMesh::s_MaterialIndex = 0;

namespace {
bool Contains(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

// The number after the last "_" of a per-curve segment's name; none when it does not parse.
std::optional<int> SegmentNumber(std::string_view name) {
  const auto at = name.rfind('_');
  if (at == std::string_view::npos) return std::nullopt;
  int n = 0;
  const char* first = name.data() + at + 1;
  const char* last = name.data() + name.size();
  const auto [end, ec] = std::from_chars(first, last, n);
  // Parsing stops at the first character that is not part of a number, so the whole tail must be
  // used up: a name ending in "_12" gives 12, while "_3x" and a bare "_" give none.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return n;
}
}  // namespace

void SplineTilingEx::Awake() {
  // The scene's build knows the source and the spline's nodes: the bent mesh of the whole-spline
  // segment that Start makes gets its room now, not in the first frame's bend (taken from the
  // meshes the last level's road left, when one is big enough).
  const engine::Spline* spline = Spline.Get();
  const MeshRendererSetting& r = MeshRendererSettings;
  // When this returns early, m_Prepared stays empty and CreateSegment skips the adoption.
  if (CurveSpace || !spline || !r.Mesh || !Segments.Get()) return;
  engine::InternNodeName(c_SplineSpaceSegmentMeshName);  // the segment node's name, kept once seen
  m_Prepared = engine::MeshBender::Prepare(*r.Mesh, r.Translation, r.Rotation, r.Scale, CurveSettings.FillingMode,
                                           spline->LengthBound(),
                                           std::char_traits<char>::length(c_SplineSpaceSegmentMeshName));
}

void SplineTilingEx::Start() {
  if (engine::Spline* spline = Spline.Get()) {
    Listen(spline->NodeListChanged, &SplineTilingEx::OnSplineNodeListChanged);
  }
  CreateMeshs();
}

void SplineTilingEx::OnSplineNodeListChanged() {
  // Only a flag is set, so several changes before the next Update cost one rebuild. It stays set
  // while UpdateInPlayMode is off, and switching that on later brings the rebuild.
  if (SplineUtility::IsMainStageInstance(this)) m_SplineNodeListChanged = true;
}

void SplineTilingEx::Update() {
  if (UpdateInPlayMode && m_SplineNodeListChanged) {
    // Cleared first, so that a change raised during the rebuild is kept for the next frame.
    m_SplineNodeListChanged = false;
    CreateMeshs();
  }
}

SplineTilingEx::SegmentMesh* SplineTilingEx::FindSegment(std::string_view name) {
  // The result points into the list and holds only until an entry is added or erased.
  for (auto& s : m_UsingSegmentMeshes)
    if (s.Name == name) return &s;
  return nullptr;
}

void SplineTilingEx::DestroySegmentNode(SegmentMesh& segment) {
  // Nodes go at the end of the frame: the game is always playing.
  if (engine::Node* n = segment.Node.Get()) engine::World::Current().Destroy(n);
}

void SplineTilingEx::CreateMeshs() {
  engine::Spline* spline = Spline.Get();
  engine::Node* holder = Segments.Get();
  if (!spline || !holder) return;
  SegmentMesh::s_MaterialIndex = 0;
  auto& list = m_UsingSegmentMeshes;
  // With destroy false the entry is merely forgotten, and its node is left for the sweep over the
  // holder's children at the end.
  auto dropIf = [&](auto&& stale, bool destroy) {
    for (auto it = list.begin(); it != list.end();) {
      if (stale(*it)) {
        if (destroy) DestroySegmentNode(*it);
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  };

  if (CurveSpace) {
    dropIf([](const SegmentMesh& s) { return s.Name == c_SplineSpaceSegmentMeshName; }, true);
    const int n = spline->curveCount();
    // A spline without curves leaves the listed per-curve segments as they are.
    if (n >= 1) {
      // Segments beyond the last curve (or with a name that does not end in a number) are stale.
      dropIf(
          [n](const SegmentMesh& s) {
            if (!Contains(s.Name, c_CurveSpaceSegmentMeshName)) return false;
            const auto number = SegmentNumber(s.Name);
            // With 3 curves, numbers 0 to 2 stay and 3 upwards go.
            return !number || *number > n - 1;
          },
          false);
      for (int i = 0; i < n; ++i) {
        SegmentName name = c_CurveSpaceSegmentMeshName;
        char digits[16];
        // to_chars writes no terminator, so the returned end pointer bounds the append. Sixteen
        // characters are ample for an int.
        name.append(digits, std::to_chars(digits, digits + sizeof digits, i).ptr);
        SegmentMesh* segment = FindSegment(name);
        if (!segment) segment = CreateSegment(name);
        if (!segment) continue;
        // Mode and source must be on the bender before Compute runs. Going through the curves in
        // order also gives the materials their order.
        ApplySettings(*segment);
        if (engine::MeshBender* bender = segment->Bender.Get()) {
          bender->SetInterval(spline, i);
          bender->Compute();
        }
      }
    }
  } else {
    dropIf([](const SegmentMesh& s) { return Contains(s.Name, c_CurveSpaceSegmentMeshName); }, true);
    // Forgetting the old entry makes the lookup below miss, so each whole-spline rebuild makes a
    // new node and the sweep removes the old one. Per-curve segments are reused instead.
    dropIf([](const SegmentMesh& s) { return s.Name == c_SplineSpaceSegmentMeshName; }, false);
    SegmentMesh* segment = FindSegment(c_SplineSpaceSegmentMeshName);
    if (!segment) segment = CreateSegment(c_SplineSpaceSegmentMeshName);
    if (segment) {
      ApplySettings(*segment);
      if (engine::MeshBender* bender = segment->Bender.Get()) {
        bender->SetInterval(spline, 0.f);
        bender->Compute();
      }
    }
  }

  // Children of the holder that no listed segment owns (the ones dropped above) go.
  for (const auto& child : holder->children()) {
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const SegmentMesh& s) { return s.Node.Get() == child.get(); });
    // Destruction waits for the end of the frame, so the child list is not changed under this
    // loop. Any child the tiling did not make goes too, so the holder must be kept for segments
    // alone.
    if (!listed) engine::World::Current().Destroy(child.get());
  }
}

// The entry is listed even if its node could not be made; its references are then empty, and
// ApplySettings and the bend skip it. The returned pointer is good only until the list next
// changes.
SplineTilingEx::SegmentMesh* SplineTilingEx::CreateSegment(std::string_view name) {
  engine::Node* holder = Segments.Get();
  if (name.empty() || !holder) return nullptr;
  SegmentMesh segment;
  segment.Name = name;
  engine::Node* n = holder->CreateChild(name);
  if (n) {
    n->SetLayer(holder->layer());
    n->SetLocalPosition({0, 0, 0});
    n->SetLocalScale({1, 1, 1});
    n->SetLocalRotation(engine::math::Identity());
    segment.Node = n;
    n->AddComponent<engine::MeshFilter>();
    segment.MeshRenderer = n->AddComponent<engine::MeshRenderer>();
    segment.Bender = n->AddComponent<engine::MeshBender>();
    // Moved rather than copied, because the room prepared in Awake is meant for a single segment.
    if (m_Prepared.mesh) segment.Bender->Adopt(std::move(m_Prepared));
    segment.MeshCollider = n->AddComponent<engine::MeshCollider>();
  }
  m_UsingSegmentMeshes.push_back(std::move(segment));
  return &m_UsingSegmentMeshes.back();
}

void SplineTilingEx::ApplySettings(SegmentMesh& segment) {
  engine::Node* n = segment.Node.Get();
  engine::MeshBender* bender = segment.Bender.Get();
  if (!n || !bender) return;
  bender->SetMode(CurveSettings.FillingMode);
  const MeshRendererSetting& r = MeshRendererSettings;
  if (engine::MeshRenderer* renderer = segment.MeshRenderer.Get()) {
    if (!r.SegmentMaterials.empty()) {
      const auto count = static_cast<int>(r.SegmentMaterials.size());
      // Two materials over three segments give the first, the second and the first again. The
      // check for an empty list also keeps the modulo from dividing by zero.
      renderer->SetSharedMaterial(r.SegmentMaterials[static_cast<std::size_t>(SegmentMesh::s_MaterialIndex % count)].Material);
      ++SegmentMesh::s_MaterialIndex;
    }
    renderer->shadowCastingMode = r.CastShadows;
    renderer->receiveShadows = r.ReceiveShadows;
  }
  bender->SetSource(r.Mesh, r.Translation, r.Rotation, r.Scale);
  if (engine::MeshCollider* collider = segment.MeshCollider.Get()) {
    collider->SetEnabled(ColliderSettings.GenerateCollider);
    collider->SetConvex(ColliderSettings.Convex);
    collider->SetTrigger(ColliderSettings.IsTrigger);
    // Written only when one is set, so a new collider otherwise keeps its default.
    if (ColliderSettings.PhysicMaterial) collider->SetMaterial(*ColliderSettings.PhysicMaterial);
  }
  // Segments that may be rebuilt during play must not be marked static.
  n->SetStatic(!UpdateInPlayMode);
}

std::vector<std::shared_ptr<engine::Material>> SplineTilingEx::GetMaterials() {
  // Declared outside the guard so that a failure still returns what was gathered.
  std::vector<std::shared_ptr<engine::Material>> materials;
  essential::GuardedToSdk([&] {
    for (const auto& m : MeshRendererSettings.SegmentMaterials) materials.push_back(m.Material);
  });
  return materials;
}

void SplineTilingEx::SetMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials) {
  essential::GuardedToSdk([&] {
    std::vector<SegmentMaterial> entries;
    entries.reserve(materials.size());
    for (const auto& m : materials) entries.push_back({m});
    // The new list is finished before it replaces the old one, so a failure on the way leaves the
    // old materials in place. Existing segments take the new ones at the next CreateMeshs.
    MeshRendererSettings.SegmentMaterials = std::move(entries);
  });
}

bool SplineTilingEx::ValidateMeshField() const { return MeshRendererSettings.Mesh != nullptr; }

bool SplineTilingEx::ValidateMaterialsField() const {
  const auto& list = MeshRendererSettings.SegmentMaterials;
  // none_of is true for an empty list, hence the separate test. The default list holds one entry
  // without a material and so does not pass.
  return !list.empty() && std::none_of(list.begin(), list.end(), [](const SegmentMaterial& m) { return !m.Material; });
}

}  // namespace morvik::kit
