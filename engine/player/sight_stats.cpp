/*
 * Checks the scene once per call to Sample and adds to plain counters, which Json formats and
 * Write saves. The camera check compares against values kept from the previous call, so Sample has
 * to run exactly once per frame for the per-frame limits to hold.
 */
#include "engine/player/sight_stats.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/core/find_tag.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sight_line.h"
#include "engine/render/text.h"
#include "engine/render/world_text.h"

namespace engine::player {


void SightStats::Sample() {
  ++frames;
  World* world = World::CurrentOrNull();
  Camera* cam = world ? Camera::main() : nullptr;

  if (config_.playing && config_.playing()) {
    ++playing_frames;
    Node* target = FindWithTag(config_.targetTag);
    // A missing camera counts as hidden too, and testing both pointers first keeps Hidden from
    // dereferencing null.
    if (!cam || !target || sight::Hidden(*cam, *target)) ++ball_hidden_frames;
  }

  if (cam && world) {
    std::vector<Rect> rects;
    const world_text::ScreenView view(*cam);
    for (Text* t : world->FindObjectsOfType<Text>()) {
      if (!t->enabled() || t->node().tag() != config_.popupTag || t->color.a <= 0) continue;
      if (auto r = view.RectOf(*t)) rects.push_back(*r);
    }
    bool overlap = false;
    // Visits each pair once and stops at the first overlap, so a frame adds at most one however
    // many popups collide.
    for (std::size_t i = 0; i < rects.size() && !overlap; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !overlap; ++j)
        overlap = world_text::Overlaps(rects[i], rects[j], config_.overlapFraction);
    if (overlap) ++popup_overlap_frames;
  }

  if (cam) {
    const Vector3 pos = cam->node().position();
    // With the default limit, a move of exactly 2 units is no jump, and moving and zooming
    // together count once. The first frame has no earlier camera to compare.
    if (last_camera_.Get() == cam && cam->cuts() == last_cuts_ &&
        (glm::length(pos - last_position_) > config_.jumpDistance ||
         std::fabs(cam->fieldOfView - last_fov_) > config_.jumpFieldOfView))
      ++camera_jumps;
    last_camera_ = cam;
    last_position_ = pos;
    last_fov_ = cam->fieldOfView;
    last_cuts_ = cam->cuts();
  } else {
    // Without this, a camera that comes back would be measured against its position from before
    // the gap.
    last_camera_.Reset();
  }
}

std::string SightStats::Json() const {
  return "{\"frames\": " + std::to_string(frames) + ", \"playing_frames\": " + std::to_string(playing_frames) +
         ", \"ball_hidden_frames\": " + std::to_string(ball_hidden_frames) +
         ", \"popup_overlap_frames\": " + std::to_string(popup_overlap_frames) +
         ", \"camera_jumps\": " + std::to_string(camera_jumps) + "}";
}

bool SightStats::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::trunc);
  if (!out) return false;
  out << Json() << "\n";
  // Flushing first lets a failed write of buffered text show in the returned state.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace engine::player
