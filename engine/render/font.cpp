#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "engine/core/checked_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Unicode ranges baked into the atlas: ASCII, Latin-1 (with the multiplication sign) and a few
// symbols that labels use.
// Larger than any face we would bake (DejaVu Sans Bold is 0.7 MB).
constexpr std::size_t kMaxFontBytes = 64u << 20;

// Unicode ranges baked into the atlas: ASCII, Latin-1 (with the multiplication sign) and a few
// symbols that labels use.
struct Range {
  int first, count;
};
// The second number is a count, not the last code point: {32, 95} covers 32 to 126. Impl::packed
// runs parallel to this table.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2022, 1}, {0x2026, 1}, {0x2605, 2}};

// Next code point of UTF-8 text; malformed bytes read as U+FFFD.
uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte's top bits (110, 1110, 11110) tell how many continuation bytes follow.
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three extra bytes.
  // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call decodes it afresh. The lead byte
    // already moved i on, so a caller's loop still ends.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Storage the default font is baked into, made with the program: its file (DejaVu Sans Bold is
// 0.7 MB), glyph table and 1024 x 1024 atlas fit. Pages the bake does not touch cost nothing.
constexpr std::size_t kDefaultStoreBytes = 2u << 20;
alignas(64) unsigned char g_default_store[kDefaultStoreBytes];

constexpr std::size_t kPackedChars = [] {
  std::size_t n = 0;
  for (const Range& r : kRanges) n += static_cast<std::size_t>(r.count);
  return n;
}();
constexpr std::pair<int, int> kAtlasSizes[] = {{1024, 1024}, {2048, 1024}, {2048, 2048}};

std::size_t Rounded(std::size_t n) { return (n + 63) & ~std::size_t{63}; }

}  // namespace

struct Font::Impl {
  // What the font keeps, front to back in one block: the file, the glyph table, the atlas.
  unsigned char* store = nullptr;
  std::size_t store_size = 0;
  std::unique_ptr<unsigned char[]> heap_store;  // when the block is not the default's
  bool default_font = false;                    // the default font: its block is g_default_store

  unsigned char* file = nullptr;
  stbtt_fontinfo info{};
  float bake = 72;
  stbtt_packedchar* packed[std::size(kRanges)] = {};  // one list per kRanges entry
  float ascent = 0, descent = 0, gap = 0;             // pixels at the bake size

  // Room for a file of `file_bytes` and the largest atlas: the given block when it holds them,
  // else one block from the heap (the pages an atlas smaller than the largest leaves alone are
  // never touched).
  unsigned char* Room(std::size_t file_bytes) {
    const std::size_t need = Rounded(file_bytes) + Rounded(kPackedChars * sizeof(stbtt_packedchar));
    const std::size_t small = need + 1024u * 1024u, large = need + 2048u * 2048u;
    if (default_font && kDefaultStoreBytes >= small) {
      store = g_default_store;
      store_size = kDefaultStoreBytes;
    } else if (store_size < large || store == g_default_store) {
      heap_store.reset(new unsigned char[large]);
      store = heap_store.get();
      store_size = large;
    }
    return store;
  }

  // The pointer refers into packed, so another Load() invalidates it.
  const stbtt_packedchar* Find(uint32_t cp) const {
    for (std::size_t r = 0; r < std::size(kRanges); ++r) {
      int first = kRanges[r].first, count = kRanges[r].count;
      if (cp >= static_cast<uint32_t>(first) && cp < static_cast<uint32_t>(first + count)) return &packed[r][cp - first];
    }
    return nullptr;
  }
};

namespace {
// The default font and its state live here, made with the program and never destroyed: a label
// drawn during exit still finds them.
alignas(Font) unsigned char g_default_font[sizeof(Font)];
alignas(Font::Impl) unsigned char g_default_impl[sizeof(Font::Impl)];
}  // namespace

Font::Font() : impl_(new Impl()), owns_impl_(true) {}
Font::Font(DefaultTag) : impl_(::new (static_cast<void*>(g_default_impl)) Impl()), owns_impl_(false) {
  impl_->default_font = true;
}
Font::~Font() {
  if (owns_impl_) delete impl_;
}

std::vector<std::string> Font::SearchPaths() {
  std::vector<std::string> paths;
  if (const char* env = std::getenv("RR_FONT"); env && *env) paths.push_back(env);
  paths.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  paths.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return paths;
}

Font* Font::DefaultQuietly() {
  // A function's static is built once, by the first caller, while other callers wait. The paths
  // are tried as SearchPaths() lists them, without making the list.
  static Font* const font = []() -> Font* {
    Font* f = ::new (static_cast<void*>(g_default_font)) Font(DefaultTag{});
    const char* env = std::getenv("RR_FONT");
    const char* paths[] = {env && *env ? env : nullptr, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* p : paths)
      if (p && f->LoadFrom(p, 72)) return f;
    return nullptr;
  }();
  return font;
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

bool Font::Load(const std::string& path, float bakePixels) { return LoadFrom(path.c_str(), bakePixels); }

bool Font::LoadFrom(const char* path, float bakePixels) {
  Impl& m = *impl_;
  atlas_ = {};
  atlas_w_ = atlas_h_ = 0;
  // Read whole in large blocks (a byte-wise stream read of a 700 KB face took 2 ms of the window's
  // start); a fifo, device or directory named by RR_FONT is refused instead of blocking the bake.
  // The bytes go straight into the font's block.
  std::size_t file_bytes = 0;
  try {
    file_bytes = checked::ReadFileInto(path, "the font", kMaxFontBytes, [&](std::size_t size) {
      return m.Room(size);
    });
  } catch (const checked::CheckError&) {
    return false;
  }
  m.file = m.store;
  if (file_bytes == 0) return false;
  int offset = stbtt_GetFontOffsetForIndex(m.file, 0);
  if (offset < 0 || !stbtt_InitFont(&m.info, m.file, offset)) return false;
  m.bake = bakePixels;
  float scale = stbtt_ScaleForPixelHeight(&m.info, bakePixels);
  int a, d, g;
  stbtt_GetFontVMetrics(&m.info, &a, &d, &g);
  m.ascent = a * scale;
  m.descent = d * scale;
  m.gap = g * scale;

  auto* chars = reinterpret_cast<stbtt_packedchar*>(m.store + Rounded(file_bytes));
  unsigned char* pixels = m.store + Rounded(file_bytes) + Rounded(kPackedChars * sizeof(stbtt_packedchar));
  const std::size_t room = m.store_size - static_cast<std::size_t>(pixels - m.store);

  // Grow the atlas until every range fits.
  for (auto [w, h] : kAtlasSizes) {
    const std::size_t bytes = static_cast<std::size_t>(w) * h;
    if (bytes > room) break;
    std::memset(pixels, 0, bytes);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels, w, h, 0, 3, nullptr)) return false;
    stbtt_pack_range ranges[std::size(kRanges)];
    stbtt_packedchar* next = chars;
    for (std::size_t r = 0; r < std::size(kRanges); ++r) {
      m.packed[r] = next;
      next += kRanges[r].count;
      ranges[r] = {};
      ranges[r].font_size = bakePixels;
      ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
      ranges[r].num_chars = kRanges[r].count;
      ranges[r].chardata_for_range = m.packed[r];
    }
    int ok = stbtt_PackFontRanges(&pc, m.file, 0, ranges, static_cast<int>(std::size(ranges)));
    stbtt_PackEnd(&pc);
    if (ok) {
      atlas_ = {pixels, bytes};
      atlas_w_ = w;
      atlas_h_ = h;
      return true;
    }
  }
  return false;
}

// The bake scale maps ascent - descent to the bake size, so the result is `pixels` plus the scaled
// line gap: 36 for 36 in a font without a gap.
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

// A list that holds its first kLayoutRoom entries in itself and only spills to the heap beyond.
template <class T>
class RoomList {
 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return i < kRoom ? inline_[i] : spill_[i - kRoom]; }
  T& back() { return (*this)[size_ - 1]; }
  void push_back(const T& v) {
    if (size_ < kRoom)
      inline_[size_] = v;
    else if (size_ - kRoom < spill_.size())
      spill_[size_ - kRoom] = v;
    else
      spill_.push_back(v);
    ++size_;
  }
  void pop_back() { --size_; }
  void reset(const T& first) {
    size_ = 0;
    push_back(first);
  }

 private:
  static constexpr std::size_t kRoom = Font::kLayoutRoom;
  T inline_[kRoom];
  std::vector<T> spill_;
  std::size_t size_ = 0;
};

// The working lists of a layout, kept per thread between calls.
struct LayoutScratch {
  RoomList<LayoutLine> lines;
  RoomList<Color> colors;
  RoomList<float> sizes;
};
}  // namespace

void Font::LayOutInto(Layout& out, const std::string& text, float pixels, Align align, Color color,
                      float tagScale) const {
  LayOutImpl<true>(out, text, pixels, align, color, tagScale);
}

Vector2 Font::Measure(const std::string& text, float pixels, float tagScale) const {
  Layout none;  // stays empty: no quad is made
  LayOutImpl<false>(none, text, pixels, Align::Left, Color{1, 1, 1, 1}, tagScale);
  return {none.width, none.height};
}

template <bool kQuads>
void Font::LayOutImpl(Layout& out, const std::string& text, float pixels, Align align, Color color,
                      float tagScale) const {
  out.quads.clear();
  out.width = out.height = 0;
  const Impl& m = *impl_;
  if (atlas_.empty() || pixels <= 0) return;

  thread_local LayoutScratch scratch;
  RoomList<LayoutLine>& lines = scratch.lines;
  RoomList<Color>& colors = scratch.colors;
  RoomList<float>& sizes = scratch.sizes;
  lines.reset({0, 0, pixels});
  colors.reset(color);
  sizes.reset(pixels);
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
          std::string_view v = tag.substr(6);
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
      if constexpr (kQuads) out.quads.push_back(q);
    }
    x += g->xadvance * k;
  }
  finishLine();

  for (std::size_t li = 0; li < lines.size(); ++li) out.width = std::max(out.width, lines[li].width);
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

bool ParseHexColor(std::string_view s, Color& out) {
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 3 && s.size() != 6 && s.size() != 8) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  auto hex = [&](std::size_t pos, std::size_t len) {
    int v = 0;
    for (std::size_t k = 0; k < len; ++k) v = v * 16 + digit(s[pos + k]);
    return static_cast<float>(v);
  };
  if (s.size() == 3) {
    out = {hex(0, 1) / 15.f, hex(1, 1) / 15.f, hex(2, 1) / 15.f, 1};
  } else {
    out = {hex(0, 2) / 255.f, hex(2, 2) / 255.f, hex(4, 2) / 255.f, s.size() == 8 ? hex(6, 2) / 255.f : 1.f};
  }
  return true;
}

}  // namespace engine
