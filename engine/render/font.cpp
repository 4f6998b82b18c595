#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "engine/core/checked_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Unicode ranges baked into the atlas: ASCII, Latin-1 (with the multiplication sign) and a few
// symbols that labels use.
// Larger than any face we would bake (DejaVu Sans Bold is 0.7 MB).
constexpr std::size_t kMaxFontBytes = 64u << 20;

struct Range {
  int first, count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2022, 1}, {0x2026, 1}, {0x2605, 2}};

// Next code point of UTF-8 text; malformed bytes read as U+FFFD.
uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

struct Font::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  float bake = 72;
  std::vector<std::vector<stbtt_packedchar>> packed;  // one list per kRanges entry
  float ascent = 0, descent = 0, gap = 0;             // pixels at the bake size

  const stbtt_packedchar* Find(uint32_t cp) const {
    for (std::size_t r = 0; r < std::size(kRanges); ++r) {
      int first = kRanges[r].first, count = kRanges[r].count;
      if (cp >= static_cast<uint32_t>(first) && cp < static_cast<uint32_t>(first + count)) return &packed[r][cp - first];
    }
    return nullptr;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::vector<std::string> Font::SearchPaths() {
  std::vector<std::string> paths;
  if (const char* env = std::getenv("RR_FONT"); env && *env) paths.push_back(env);
  paths.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  paths.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return paths;
}

Font* Font::DefaultQuietly() {
  // A function's static is built once, by the first caller, while other callers wait.
  static const std::unique_ptr<Font> font = [] {
    auto f = std::make_unique<Font>();
    for (auto& p : SearchPaths())
      if (f->Load(p)) return f;
    return std::unique_ptr<Font>();
  }();
  return font.get();
}

Font* Font::Default() {
  Font* font = DefaultQuietly();
  static const bool warned = [font] {
    if (!font) Log::Warning("No font found (install fonts-dejavu-core or set RR_FONT to a .ttf file); text is not drawn.");
    return true;
  }();
  (void)warned;
  return font;
}

bool Font::Load(const std::string& path, float bakePixels) {
  // Read whole in large blocks (a byte-wise stream read of a 700 KB face took 2 ms of the window's
  // start); a fifo, device or directory named by RR_FONT is refused instead of blocking the bake.
  std::string bytes;
  try {
    bytes = checked::ReadFile(path, "the font", kMaxFontBytes);
  } catch (const checked::CheckError&) {
    return false;
  }
  Impl& m = *impl_;
  m.file.assign(bytes.begin(), bytes.end());
  if (m.file.empty()) return false;
  int offset = stbtt_GetFontOffsetForIndex(m.file.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&m.info, m.file.data(), offset)) return false;
  m.bake = bakePixels;
  float scale = stbtt_ScaleForPixelHeight(&m.info, bakePixels);
  int a, d, g;
  stbtt_GetFontVMetrics(&m.info, &a, &d, &g);
  m.ascent = a * scale;
  m.descent = d * scale;
  m.gap = g * scale;

  // Grow the atlas until every range fits.
  for (auto [w, h] : {std::pair{1024, 1024}, std::pair{2048, 1024}, std::pair{2048, 2048}}) {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), w, h, 0, 3, nullptr)) return false;
    m.packed.assign(std::size(kRanges), {});
    std::vector<stbtt_pack_range> ranges(std::size(kRanges));
    for (std::size_t r = 0; r < std::size(kRanges); ++r) {
      m.packed[r].resize(kRanges[r].count);
      ranges[r] = {};
      ranges[r].font_size = bakePixels;
      ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
      ranges[r].num_chars = kRanges[r].count;
      ranges[r].chardata_for_range = m.packed[r].data();
    }
    int ok = stbtt_PackFontRanges(&pc, m.file.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (ok) {
      atlas_ = std::move(pixels);
      atlas_w_ = w;
      atlas_h_ = h;
      return true;
    }
  }
  return false;
}

float Font::LineHeight(float pixels) const {
  const Impl& m = *impl_;
  if (m.bake <= 0) return pixels;
  return (m.ascent - m.descent + m.gap) * pixels / m.bake;
}

Font::Layout Font::LayOut(const std::string& text, float pixels, Align align, Color color, float tagScale) const {
  Layout out;
  LayOutInto(out, text, pixels, align, color, tagScale);
  return out;
}

namespace {
struct LayoutLine {
  std::size_t first = 0;  // index of its first quad
  float width = 0;
  float size = 0;  // largest glyph size on the line, pixels
};
// The working lists of a layout, kept per thread between calls.
struct LayoutScratch {
  std::vector<LayoutLine> lines;
  std::vector<Color> colors;
  std::vector<float> sizes;
};
}  // namespace

void Font::LayOutInto(Layout& out, const std::string& text, float pixels, Align align, Color color,
                      float tagScale) const {
  out.quads.clear();
  out.width = out.height = 0;
  const Impl& m = *impl_;
  if (atlas_.empty() || pixels <= 0) return;

  thread_local LayoutScratch scratch;
  std::vector<LayoutLine>& lines = scratch.lines;
  std::vector<Color>& colors = scratch.colors;
  std::vector<float>& sizes = scratch.sizes;
  lines.assign(1, {0, 0, pixels});
  colors.assign(1, color);
  sizes.assign(1, pixels);
  float x = 0, top = 0;
  const float perPixel = (m.ascent - m.descent + m.gap) / m.bake;  // line height per pixel of size

  auto finishLine = [&]() {
    LayoutLine& l = lines.back();
    l.width = x;
    float baseline = top - m.ascent * l.size / m.bake;
    for (std::size_t q = l.first; q < out.quads.size(); ++q) {
      out.quads[q].p0.y += baseline;
      out.quads[q].p1.y += baseline;
    }
    top -= perPixel * l.size;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        const std::string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        if (tag.starts_with("color=")) {
          std::string v(tag.substr(6));
          if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
          Color c;
          if (ParseHexColor(v, c))
            colors.push_back(c);
          else
            known = false;
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.starts_with("size=")) {
          float v = std::strtof(tag.data() + 5, nullptr);  // stops at the closing '>' at the latest
          if (v > 0)
            sizes.push_back(v * tagScale);
          else
            known = false;
        } else if (tag == "/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag != "b" && tag != "/b" && tag != "i" && tag != "/i") {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    uint32_t cp = NextCodePoint(text, i);
    if (cp == '\n') {
      finishLine();
      x = 0;
      lines.push_back({out.quads.size(), 0, sizes.back()});
      continue;
    }
    if (cp == '\r') continue;
    const stbtt_packedchar* g = m.Find(cp);
    if (!g) g = m.Find('?');
    if (!g) continue;
    float size = sizes.back();
    lines.back().size = std::max(lines.back().size, size);
    float k = size / m.bake;
    if (g->x1 > g->x0) {
      Quad q;
      // Packed boxes are y-down from the baseline; flip to y up.
      q.p0 = {x + g->xoff * k, -g->yoff2 * k};
      q.p1 = {x + g->xoff2 * k, -g->yoff * k};
      q.uv0 = {static_cast<float>(g->x0) / atlas_w_, static_cast<float>(g->y1) / atlas_h_};
      q.uv1 = {static_cast<float>(g->x1) / atlas_w_, static_cast<float>(g->y0) / atlas_h_};
      q.color = colors.back();
      out.quads.push_back(q);
    }
    x += g->xadvance * k;
  }
  finishLine();

  for (auto& l : lines) out.width = std::max(out.width, l.width);
  out.height = -top;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float spare = out.width - lines[li].width;
    float shift = align == Align::Left ? 0 : align == Align::Center ? spare * 0.5f : spare;
    std::size_t end = li + 1 < lines.size() ? lines[li + 1].first : out.quads.size();
    for (std::size_t q = lines[li].first; q < end; ++q) {
      out.quads[q].p0.x += shift;
      out.quads[q].p1.x += shift;
    }
  }
}

bool ParseHexColor(const std::string& text, Color& out) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s = s.substr(1);
  if (s.size() != 3 && s.size() != 6 && s.size() != 8) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  auto hex = [&](std::size_t pos, std::size_t len) {
    return static_cast<float>(std::strtoul(s.substr(pos, len).c_str(), nullptr, 16));
  };
  if (s.size() == 3) {
    out = {hex(0, 1) / 15.f, hex(1, 1) / 15.f, hex(2, 1) / 15.f, 1};
  } else {
    out = {hex(0, 2) / 255.f, hex(2, 2) / 255.f, hex(4, 2) / 255.f, s.size() == 8 ? hex(6, 2) / 255.f : 1.f};
  }
  return true;
}

}  // namespace engine
