#include "fonts/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "theme/theme.h"

namespace mvl_embedded {
extern const std::string_view BE_VIETNAM_PRO;
}

namespace marivelle_settings::fonts {
namespace {

static_assert(sizeof(ImWchar) == 4, "the toolkit must be built with 32-bit characters");

// Latin with Vietnamese (composed, and the marks of decomposed text),
// punctuation and the symbols of the window's texts. Kept tight: every code
// point is rasterised at every text size when the window starts.
constexpr ImWchar TEXT_RANGES[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0100, 0x017F,  // Latin Extended-A (ă đ ĩ ũ)
    0x01A0, 0x01B0,  // ơ ư
    0x0300, 0x0303,  // combining grave, acute, circumflex, tilde
    0x0306, 0x0306,  // combining breve
    0x0309, 0x0309,  // combining hook above
    0x031B, 0x031B,  // combining horn
    0x0323, 0x0323,  // combining dot below
    0x1EA0, 0x1EF9,  // Latin Extended Additional (ạ … ỹ)
    0x2013, 0x2014,  // – —
    0x2018, 0x201D,  // ‘ ’ ‚ ‛ “ ”
    0x2022, 0x2022,  // •
    0x2026, 0x2026,  // …
    0x2190, 0x2193,  // ← ↑ → ↓
    0x2328, 0x2328,  // ⌨
    0x25A3, 0x25A3,  // ▣
    0x25CF, 0x25CF,  // ●
    0xFFFD, 0xFFFD,  // replacement character
    0,
};

// The tab buttons' icons, drawn in colour.
constexpr std::array<char32_t, 4> EMOJI = {0x1F3E0, 0x1F4CB, 0x1F527, 0x1F50D};

constexpr const char* DEJAVU_PATHS[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
constexpr const char* EMOJI_PATHS[] = {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                                       "/usr/share/fonts/noto/NotoColorEmoji.ttf"};

std::array<ImFont*, 6> installed{};

std::string read_first(const char* const* paths, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    if (in) return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return {};
}

const char* first_existing(const char* const* paths, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (std::ifstream(paths[i])) return paths[i];
  }
  return nullptr;
}

// One emoji as straight RGBA pixels of a square of `size` pixels.
struct Icon {
  char32_t code = 0;
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

// An emoji as the colour font draws it: premultiplied BGRA rows.
struct Source {
  char32_t code = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;
};

// Loads the emoji with FreeType's colour loading from the colour font's bitmap strike.
std::vector<Source> load_emoji(const char* path) {
  std::vector<Source> sources;
  FT_Library lib = nullptr;
  if (!path || FT_Init_FreeType(&lib) != 0) return sources;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, 0, &face) == 0) {
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    for (char32_t code : EMOJI) {
      FT_UInt index = FT_Get_Char_Index(face, code);
      if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) continue;
      if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) continue;
      Source source{code, static_cast<int>(bm.width), static_cast<int>(bm.rows), {}};
      for (unsigned y = 0; y < bm.rows; ++y) {
        const std::uint8_t* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        source.bgra.insert(source.bgra.end(), row, row + bm.width * 4);
      }
      sources.push_back(std::move(source));
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return sources;
}

// Scales an emoji, centred in a square, down to `size` pixels by averaging
// premultiplied pixels, and makes its alpha straight.
Icon scale(const Source& src, int size) {
  const int side = std::max(src.width, src.height);
  const int ox = (side - src.width) / 2, oy = (side - src.height) / 2;
  Icon icon{src.code, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int x0 = x * side / size, x1 = std::max(x0 + 1, (x + 1) * side / size);
      const int y0 = y * side / size, y1 = std::max(y0 + 1, (y + 1) * side / size);
      double sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx, ++count) {
          const int gx = sx - ox, gy = sy - oy;
          if (gx < 0 || gy < 0 || gx >= src.width || gy >= src.height) continue;
          const std::uint8_t* px = &src.bgra[(static_cast<std::size_t>(gy) * src.width + gx) * 4];
          sum[0] += px[2], sum[1] += px[1], sum[2] += px[0], sum[3] += px[3];
        }
      }
      std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const double a = sum[3] / count;
      out[3] = static_cast<std::uint8_t>(std::lround(a));
      for (int ch = 0; ch < 3; ++ch) {
        out[ch] =
            a > 0 ? static_cast<std::uint8_t>(std::min(255.0, std::round(sum[ch] / count * 255.0 / a))) : 0;
      }
    }
  }
  return icon;
}

}  // namespace

std::string_view be_vietnam_pro() { return mvl_embedded::BE_VIETNAM_PRO; }

const std::vector<std::uint32_t>& glyph_ranges() {
  static const std::vector<std::uint32_t> ranges = [] {
    std::vector<std::uint32_t> r(std::begin(TEXT_RANGES), std::end(TEXT_RANGES) - 1);
    for (char32_t c : EMOJI) {
      r.push_back(c);
      r.push_back(c);
    }
    r.push_back(0);
    return r;
  }();
  return ranges;
}

void install() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;
  atlas->Clear();
  atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting | ImGuiFreeTypeBuilderFlags_LoadColor;

  // The atlas keeps pointers to these bytes until it is rebuilt; they live for the process.
  static const std::string dejavu = read_first(DEJAVU_PATHS, std::size(DEJAVU_PATHS));
  const std::string_view main = be_vietnam_pro();
  const std::vector<Source> emoji = load_emoji(first_existing(EMOJI_PATHS, std::size(EMOJI_PATHS)));

  // Adds `data` to the font added last, for the glyphs that font lacks.
  auto merge = [&](std::string_view data, float size) {
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.FontDataOwnedByAtlas = false;
    atlas->AddFontFromMemoryTTF(const_cast<char*>(data.data()), static_cast<int>(data.size()), size, &cfg,
                                TEXT_RANGES);
  };
  auto add_proportional = [&](float size) {
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    ImFont* font = atlas->AddFontFromMemoryTTF(const_cast<char*>(main.data()), static_cast<int>(main.size()),
                                               size, &cfg, TEXT_RANGES);
    if (!dejavu.empty()) merge(dejavu, size);
    return font;
  };
  using theme::BODY_SIZE, theme::SMALL_SIZE, theme::SECTION_SIZE, theme::HEADING_SIZE, theme::MONOSPACE_SIZE;
  installed[static_cast<int>(Style::Body)] = add_proportional(BODY_SIZE);
  installed[static_cast<int>(Style::Small)] = add_proportional(SMALL_SIZE);
  installed[static_cast<int>(Style::Section)] = add_proportional(SECTION_SIZE);
  installed[static_cast<int>(Style::Heading)] = add_proportional(HEADING_SIZE);

  auto add_monospace = [&](float size) {
    ImFontConfig cfg;
    cfg.SizePixels = size;
    ImFont* mono = atlas->AddFontDefault(&cfg);
    merge(main, size);
    return mono;
  };
  installed[static_cast<int>(Style::Monospace)] = add_monospace(MONOSPACE_SIZE);
  installed[static_cast<int>(Style::MonospaceLarge)] = add_monospace(theme::MONOSPACE_LARGE_SIZE);

  // Colour emoji as custom glyphs of the proportional fonts, a little taller than the text.
  struct Pending {
    int rect;
    const Icon* icon;
  };
  static std::vector<Icon> icons_by_size[4];
  std::vector<Pending> pending;
  const float sizes[] = {BODY_SIZE, SMALL_SIZE, SECTION_SIZE, HEADING_SIZE};
  const Style styles[] = {Style::Body, Style::Small, Style::Section, Style::Heading};
  for (int i = 0; i < 4; ++i) {
    const int px = static_cast<int>(std::lround(sizes[i] * 1.15f));
    icons_by_size[i].clear();
    for (const Source& source : emoji) icons_by_size[i].push_back(scale(source, px));
    for (const Icon& icon : icons_by_size[i]) {
      ImFont* font = installed[static_cast<int>(styles[i])];
      const float advance = static_cast<float>(px) + 2.0f;
      // Placed on the text's line: the toolkit adds the font's ascent to the offset.
      const ImVec2 offset(1.0f, std::round((sizes[i] - static_cast<float>(px)) / 2.0f));
      int rect =
          atlas->AddCustomRectFontGlyph(font, static_cast<ImWchar>(icon.code), px, px, advance, offset);
      pending.push_back({rect, &icon});
    }
  }
  atlas->Build();
  if (!pending.empty()) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    for (const Pending& p : pending) {
      const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(p.rect);
      for (int y = 0; y < r->Height; ++y) {
        std::copy_n(&p.icon->rgba[static_cast<std::size_t>(y) * r->Width * 4], r->Width * 4,
                    pixels + (static_cast<std::size_t>(r->Y + y) * width + r->X) * 4);
      }
    }
    atlas->TexPixelsUseColors = true;
  }
  io.FontDefault = installed[static_cast<int>(Style::Body)];
}

ImFont* get(Style style) { return installed[static_cast<int>(style)]; }

}  // namespace marivelle_settings::fonts
