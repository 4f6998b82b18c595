// Fonts for text labels: a TrueType face baked once into a single-channel glyph atlas, and the
// layout of a label (lines, alignment, a few rich-text tags) into glyph quads. No drawing here.
// Owner: Font::Default() is process-wide and lives until the process ends; layouts are values.
//
// Rich-text tags understood: <color=#rrggbb[aa]> ... </color>, <size=N> ... </size> (N in the
// label's own size units), <b>, </b>, <i>, </i> (accepted, not drawn differently).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The first font found among RR_FONT and the DejaVu fonts; null (with one warning in the
  // log) when none can be read. Safe to call from any thread.
  static Font* Default();
  // Default() without the warning: for a thread that bakes the font ahead of its first use.
  static Font* DefaultQuietly();
  // Paths tried by Default(), in order.
  static std::vector<std::string> SearchPaths();

  // Loads and bakes a TrueType file at `bakePixels` per line; false when it cannot. The file, the
  // glyph table and the atlas live in one block of storage the font keeps (the default font's is
  // made with the program, so its load, at the first label, takes nothing from the heap).
  bool Load(const std::string& path, float bakePixels = 72);

  int atlasWidth() const { return atlas_w_; }
  int atlasHeight() const { return atlas_h_; }
  std::span<const uint8_t> atlas() const { return atlas_; }  // one byte per texel, top row first

  struct Quad {
    Vector2 p0, p1;    // pixels, y up; p0 bottom-left, p1 top-right
    Vector2 uv0, uv1;  // atlas coordinates at p0 and p1 (v grows downwards in the atlas)
    Color color;
  };
  enum class Align { Left, Center, Right };
  struct Layout {
    std::vector<Quad> quads;  // relative to the block's top-left corner (y up, so lines are below 0)
    float width = 0, height = 0;
  };
  // Lays out UTF-8 `text` with glyphs `pixels` high (em size); each line aligned within the
  // widest one. <size=N> tags give N * tagScale pixels.
  Layout LayOut(const std::string& text, float pixels, Align align, Color color, float tagScale = 1) const;
  // The same into `out`, whose storage is reused (a caller that lays out often allocates nothing).
  // The working lists live per thread and hold labels of up to kLayoutRoom glyphs, lines or tags
  // without growing.
  static constexpr std::size_t kLayoutRoom = 256;
  void LayOutInto(Layout& out, const std::string& text, float pixels, Align align, Color color,
                  float tagScale = 1) const;
  // The size LayOut would give, without making the quads.
  Vector2 Measure(const std::string& text, float pixels, float tagScale = 1) const;
  float LineHeight(float pixels) const;

  struct Impl;  // the face and its glyph table (font.cpp)

 private:
  template <bool kQuads>
  void LayOutImpl(Layout& out, const std::string& text, float pixels, Align align, Color color, float tagScale) const;
  struct DefaultTag {};
  explicit Font(DefaultTag);
  bool LoadFrom(const char* path, float bakePixels);

  Impl* impl_;
  bool owns_impl_;
  std::span<uint8_t> atlas_;
  int atlas_w_ = 0, atlas_h_ = 0;
};

// Parses "#rgb", "#rrggbb" or "#rrggbbaa" (the "#" optional); false when it is no colour.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace engine
