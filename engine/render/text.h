// A text label on a node (the user interface's rich-text element): the text and how to show it.
// Owner: a component on its node; the renderer only reads it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); ++version_; }
  uint64_t version() const { return version_; }

  Color color{1, 1, 1, 1};
  float fontSize = 48;  // reference pixels
  enum class Align { Left, Center, Right } align = Align::Center;
  // In the world: a card turned to the camera (popups), or lying in the node's own x-y plane
  // (a number printed on a face, which must not tilt out of the face and into it).
  enum class Facing { Camera, Node } facing = Facing::Camera;

  // The laid-out size in pixels for (font, version, fontSize), kept by whoever measures the text
  // (world_text), so a label measured every frame is laid out only when it changes.
  struct Measured {
    const void* font = nullptr;
    uint64_t version = ~uint64_t{0};
    float pixels = -1, width = 0, height = 0;
  };
  mutable Measured measured;

 private:
  std::string text_;
  uint64_t version_ = 0;
};

}  // namespace engine
