// The world bend: bendable shaders curve the geometry away from the camera in the vertex stage,
// so a straight road seems to fall towards the horizon and drift sideways. A material bends when
// one of its keywords is a bend keyword (kBendKeywordPrefix + the bend type's name in upper
// case) and its "_BendSettings" vector holds that type in x; the amounts come from the scene's
// BendController. Owner: BendController is a component on its node; the renderer only reads it.
//
// With d = distance ahead of the camera along its horizontal forward, in world units:
//   Runner: y -= verticalSize * max(0, d - verticalOffset)^2 and, along the camera's horizontal
//           right, x += horizontalSize * max(0, d - horizontalOffset)^2;
//   Spiral: Runner, then a twist about the view axis of curvatureSize degrees per world unit
//           beyond curvatureOffset.
#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Material;

enum class BendType { None = 0, Runner = 2, Spiral = 29 };

inline constexpr const char* kBendSettingsProperty = "_BendSettings";
inline constexpr const char* kBendKeywordPrefix = "WORLD_BEND_";

// The enumeration member's name ("Runner"); empty for a value outside the enumeration.
std::string BendTypeName(int type);
// kBendKeywordPrefix + the name in upper case, or + the decimal value outside the enumeration.
// Made once per type: materials switch their bend keyword during play.
const std::string& BendKeyword(int type);
// The bend type a material asks for: its "_BendSettings" x when a bend keyword is enabled, else
// None.
BendType MaterialBendType(const Material& material);

class BendController : public Component {
 public:
  int bendType = static_cast<int>(BendType::Runner);
  float verticalSize = 0.002f;    // per world unit squared
  float verticalOffset = 10;      // world units before the bend starts
  float horizontalSize = 0;       // per world unit squared, + bends to the right
  float horizontalOffset = 10;    // world units
  float curvatureSize = 0;        // degrees per world unit (Spiral)
  float curvatureOffset = 10;     // world units

  // The enabled controller of the loaded scenes, if any.
  static BendController* Active();
};

}  // namespace engine
