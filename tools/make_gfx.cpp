// Draws the window program's images from the chess symbols of fonts (DejaVu Sans, and FreeSerif for a second set):
//   figurines_big.png   piece sets, six cells across (pawn .. king), white row above black row, one set per font
//   indicator.png       the keyboard cursor frame
//   figurines-font.png  a bitmap font (code points 32..126) whose K, Q, R, B and N are figurines
//   vela.png            the program's icon: the first set's white knight over four board squares
//
//   make_gfx OUT_DIR TEXT_FONT PIECE_FONT...
//
// Runs without a display: everything is drawn into memory bitmaps. Pieces are drawn at SUPERSAMPLE times the
// cell size, shaded with hard masks there and averaged down, which gives clean edges at any square colour.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int CELL = 100;
constexpr int SUPERSAMPLE = 4;
constexpr int BIG = CELL * SUPERSAMPLE;
// Share of the cell height taken by the tallest piece of a set.
constexpr float PIECE_HEIGHT = 0.86f;

// Outline symbols U+2659 (pawn) down to U+2654 (king); the solid ones are 6 code points higher.
constexpr int outline_symbol(int kind) { return 0x2659 - kind; }
constexpr int solid_symbol(int kind) { return 0x265F - kind; }
static_assert(outline_symbol(0) == 0x2659 && outline_symbol(5) == 0x2654);
static_assert(solid_symbol(1) == 0x265E && solid_symbol(5) == 0x265A);

struct Rgba {
    float r, g, b, a;
};

// A coverage map: one float 0..1 per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    float at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
    float& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

// Straight (not premultiplied) colours, as the PNG stores them.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Rgba& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

Image make_image(int w, int h) { return Image{w, h, std::vector<Rgba>(size_t(w) * size_t(h), Rgba{0, 0, 0, 0})}; }
Mask make_mask(int w, int h) { return Mask{w, h, std::vector<float>(size_t(w) * size_t(h), 0.0f)}; }

ALLEGRO_BITMAP* new_memory_bitmap(int w, int h) {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
    if (!bmp) return nullptr;
    al_set_target_bitmap(bmp);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    return bmp;
}

// The alpha channel of a bitmap that holds white drawing on transparency.
Mask alpha_of(ALLEGRO_BITMAP* bmp) {
    const int w = al_get_bitmap_width(bmp), h = al_get_bitmap_height(bmp);
    Mask m = make_mask(w, h);
    ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(lr->data) + y * lr->pitch;
        for (int x = 0; x < w; ++x) m.at(x, y) = row[4 * x + 3] / 255.0f;
    }
    al_unlock_bitmap(bmp);
    return m;
}

bool save_image(const Image& img, const std::string& path) {
    ALLEGRO_BITMAP* bmp = new_memory_bitmap(img.w, img.h);
    if (!bmp) return false;
    ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < img.h; ++y) {
        unsigned char* row = static_cast<unsigned char*>(lr->data) + y * lr->pitch;
        for (int x = 0; x < img.w; ++x) {
            const Rgba& c = img.px[size_t(y) * size_t(img.w) + size_t(x)];
            const float ch[4] = {c.r, c.g, c.b, c.a};
            for (int i = 0; i < 4; ++i)
                row[4 * x + i] = (unsigned char)std::lround(std::clamp(ch[i], 0.0f, 1.0f) * 255.0f);
        }
    }
    al_unlock_bitmap(bmp);
    const bool ok = al_save_bitmap(path.c_str(), bmp);
    al_destroy_bitmap(bmp);
    return ok;
}

// ---- Pieces ----------------------------------------------------------------------------------------------

struct Box {
    int x0, y0, x1, y1;  // inclusive; x0 > x1 when empty
};

Box ink_box(const Mask& m) {
    Box b{m.w, m.h, -1, -1};
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0.02f) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// The glyph drawn white into a canvas of `size`, its origin at (x, y).
Mask render_glyph(ALLEGRO_FONT* font, int codepoint, int size, float x, float y) {
    ALLEGRO_BITMAP* bmp = new_memory_bitmap(size, size);
    al_draw_glyph(font, al_map_rgb(255, 255, 255), x, y, codepoint);
    Mask m = alpha_of(bmp);
    al_destroy_bitmap(bmp);
    return m;
}

// Everything that the background cannot reach from the canvas edge without crossing ink: the ink and the
// areas it encloses. Filling this rather than flooding from the centre also fills the separate enclosed parts
// (the rook's battlements, the king's cross).
Mask enclosed(const Mask& ink) {
    Mask in = make_mask(ink.w, ink.h);
    std::fill(in.v.begin(), in.v.end(), 1.0f);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= ink.w || y >= ink.h) return;
        if (in.at(x, y) == 0.0f || ink.at(x, y) >= 0.5f) return;
        in.at(x, y) = 0.0f;
        stack.push_back(y * ink.w + x);
    };
    for (int x = 0; x < ink.w; ++x) push(x, 0), push(x, ink.h - 1);
    for (int y = 0; y < ink.h; ++y) push(0, y), push(ink.w - 1, y);
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % ink.w, y = p / ink.w;
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    return in;
}

Mask dilate(const Mask& m, int radius) {
    Mask out = make_mask(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (m.at(x, y) < 0.5f) continue;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (dx * dx + dy * dy > radius * radius || xx < 0 || yy < 0 || xx >= m.w || yy >= m.h) continue;
                    out.at(xx, yy) = 1.0f;
                }
        }
    return out;
}

// The pixels of m whose every neighbour within `radius` is also in m.
Mask erode(const Mask& m, int radius) {
    Mask out = make_mask(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (m.at(x, y) < 0.5f) continue;
            bool inside = true;
            for (int dy = -radius; dy <= radius && inside; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (dx * dx + dy * dy > radius * radius) continue;
                    if (xx < 0 || yy < 0 || xx >= m.w || yy >= m.h || m.at(xx, yy) < 0.5f) {
                        inside = false;
                        break;
                    }
                }
            if (inside) out.at(x, y) = 1.0f;
        }
    return out;
}

// The pixels of a that are not in b.
Mask minus(const Mask& a, const Mask& b) {
    Mask d = a;
    for (size_t i = 0; i < d.v.size(); ++i) d.v[i] = std::max(0.0f, a.v[i] - b.v[i]);
    return d;
}

// Paints `colour` with the given coverage over a premultiplied canvas.
void paint(std::vector<Rgba>& canvas, const Mask& cover, Rgba colour) {
    for (size_t i = 0; i < canvas.size(); ++i) {
        const float a = cover.v[i] * colour.a;
        Rgba& d = canvas[i];
        d.r = colour.r * a + d.r * (1 - a);
        d.g = colour.g * a + d.g * (1 - a);
        d.b = colour.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }
}

// Averages SUPERSAMPLE x SUPERSAMPLE blocks of a premultiplied canvas into one straight-alpha cell of `out`.
void downsample_into(const std::vector<Rgba>& canvas, Image& out, int ox, int oy) {
    const float n = float(SUPERSAMPLE * SUPERSAMPLE);
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            Rgba s{0, 0, 0, 0};
            for (int dy = 0; dy < SUPERSAMPLE; ++dy)
                for (int dx = 0; dx < SUPERSAMPLE; ++dx) {
                    const Rgba& c = canvas[size_t(y * SUPERSAMPLE + dy) * BIG + size_t(x * SUPERSAMPLE + dx)];
                    s.r += c.r, s.g += c.g, s.b += c.b, s.a += c.a;
                }
            Rgba& d = out.at(ox + x, oy + y);
            d.a = s.a / n;
            if (d.a > 0)
                d.r = s.r / s.a, d.g = s.g / s.a, d.b = s.b / s.a;
            else
                d.r = d.g = d.b = 0;
        }
}

struct PieceStyle {
    Rgba white_body, white_line;    // white pieces: filled outline symbol
    Rgba black_body, black_detail;  // black pieces: solid symbol over a light halo that also fills its details
    int halo;                       // halo radius in supersampled pixels
    int detail;                     // width of the light detail lines of black pieces, supersampled pixels
    int line;                       // width of the dark lines of white pieces, supersampled pixels
};

struct SetGlyphs {
    Mask outline[6], solid[6];
};

// Renders the twelve symbols of a font at a size where the tallest fills PIECE_HEIGHT of the cell, each centred
// horizontally on its own ink and all six of a colour sharing one vertical placement (a common baseline).
bool render_set(const char* font_path, SetGlyphs& set) {
    const int probe_size = BIG / 2;
    ALLEGRO_FONT* probe = al_load_ttf_font(font_path, probe_size, ALLEGRO_TTF_NO_KERNING);
    if (!probe) return false;
    int top = BIG, bottom = -1;
    for (int k = 0; k < 6; ++k)
        for (int cp : {outline_symbol(k), solid_symbol(k)}) {
            const Box b = ink_box(render_glyph(probe, cp, BIG, BIG / 4.0f, BIG / 4.0f));
            if (b.x1 < 0) {
                std::fprintf(stderr, "make_gfx: %s lacks chess symbol U+%04X\n", font_path, cp);
                al_destroy_font(probe);
                return false;
            }
            top = std::min(top, b.y0), bottom = std::max(bottom, b.y1);
        }
    al_destroy_font(probe);

    const int size = int(std::lround(probe_size * PIECE_HEIGHT * BIG / float(bottom - top + 1)));
    ALLEGRO_FONT* font = al_load_ttf_font(font_path, size, ALLEGRO_TTF_NO_KERNING);
    if (!font) return false;
    Mask placed[2][6];
    top = BIG, bottom = -1;
    for (int k = 0; k < 6; ++k) {
        placed[0][k] = render_glyph(font, outline_symbol(k), 2 * BIG, 0, 0);
        placed[1][k] = render_glyph(font, solid_symbol(k), 2 * BIG, 0, 0);
        for (int i = 0; i < 2; ++i) {
            const Box b = ink_box(placed[i][k]);
            top = std::min(top, b.y0), bottom = std::max(bottom, b.y1);
        }
    }
    // One vertical shift for the whole set, a horizontal one per glyph.
    const float dy = (BIG - (bottom - top + 1)) / 2.0f - top;
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 2; ++i) {
            const Box b = ink_box(placed[i][k]);
            const float dx = (BIG - (b.x1 - b.x0 + 1)) / 2.0f - b.x0;
            Mask m =
                render_glyph(font, i == 0 ? outline_symbol(k) : solid_symbol(k), BIG, std::round(dx), std::round(dy));
            (i == 0 ? set.outline[k] : set.solid[k]) = m;
        }
    al_destroy_font(font);
    return true;
}

void draw_set(const SetGlyphs& set, const PieceStyle& style, Image& sheet, int set_index) {
    for (int k = 0; k < 6; ++k) {
        // The solid symbols leave their details as holes, some of them wide (the king's crown).
        const Mask silhouette = enclosed(set.solid[k]);
        Mask holes = silhouette;
        for (size_t i = 0; i < holes.v.size(); ++i) holes.v[i] = set.solid[k].v[i] < 0.5f ? silhouette.v[i] : 0.0f;

        // White pieces mirror the black ones: the silhouette filled light, with a dark line along its edge and
        // along the edge of every detail. The font's own outline symbols fill the king's crown and the bishop's
        // mitre solid, which would read as black parts of a white piece.
        std::vector<Rgba> canvas(size_t(BIG) * BIG, Rgba{0, 0, 0, 0});
        paint(canvas, silhouette, style.white_body);
        paint(canvas, minus(silhouette, erode(silhouette, style.line)), style.white_line);
        paint(canvas, minus(holes, erode(holes, style.line)), style.white_line);
        downsample_into(canvas, sheet, k * CELL, (2 * set_index) * CELL);

        // A wide hole of a black piece is filled dark but for a light line along its edge, so every black piece
        // reads as a dark shape.
        std::fill(canvas.begin(), canvas.end(), Rgba{0, 0, 0, 0});
        Mask dark = erode(holes, style.detail);
        for (size_t i = 0; i < dark.v.size(); ++i) dark.v[i] = std::max(dark.v[i], set.solid[k].v[i]);
        paint(canvas, dilate(silhouette, style.halo), style.black_detail);
        paint(canvas, dark, style.black_body);
        downsample_into(canvas, sheet, k * CELL, (2 * set_index + 1) * CELL);
    }
}

// ---- Icon ------------------------------------------------------------------------------------------------

// ICON pixels square: a 2 x 2 corner of the board (the window's square colours) under the white knight of the
// first set, which the sheet holds at column 1 of row 0.
constexpr int ICON = 128;
Image make_icon(const Image& sheet) {
    const Rgba light{0.93f, 0.85f, 0.69f, 1}, dark{0.70f, 0.53f, 0.39f, 1};
    Image icon = make_image(ICON, ICON);
    for (int y = 0; y < ICON; ++y)
        for (int x = 0; x < ICON; ++x) icon.at(x, y) = ((x < ICON / 2) == (y < ICON / 2)) ? light : dark;
    const int offset = (ICON - CELL) / 2;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            const Rgba p = sheet.at(CELL + x, y);
            Rgba& q = icon.at(offset + x, offset + y);
            q = Rgba{p.r * p.a + q.r * (1 - p.a), p.g * p.a + q.g * (1 - p.a), p.b * p.a + q.b * (1 - p.a), 1};
        }
    return icon;
}

// ---- Cursor ----------------------------------------------------------------------------------------------

// A rounded frame with a faint tint inside, so the cursor shows on both square colours and under a piece.
Image make_indicator() {
    Image img = make_image(CELL, CELL);
    const float inset = 2.5f, radius = 12.0f, width = 5.0f;
    const Rgba frame{0.12f, 0.42f, 0.95f, 0.95f}, tint{0.12f, 0.42f, 0.95f, 0.10f};
    const float lo = inset + radius, hi = CELL - inset - radius;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            float frame_cover = 0, tint_cover = 0;
            for (int sy = 0; sy < SUPERSAMPLE; ++sy)
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    const float px = x + (sx + 0.5f) / SUPERSAMPLE, py = y + (sy + 0.5f) / SUPERSAMPLE;
                    const float qx = std::max({lo - px, px - hi, 0.0f}), qy = std::max({lo - py, py - hi, 0.0f});
                    const float outside = std::hypot(qx, qy) - radius;  // signed distance to the outer edge
                    if (outside > 0) continue;
                    if (outside > -width)
                        frame_cover += 1;
                    else
                        tint_cover += 1;
                }
            const float n = float(SUPERSAMPLE * SUPERSAMPLE);
            const float fa = frame.a * frame_cover / n, ta = tint.a * tint_cover / n;
            img.at(x, y) = Rgba{frame.r, frame.g, frame.b, fa + ta};
        }
    return img;
}

// ---- Figurine font ---------------------------------------------------------------------------------------

constexpr int FIRST_CODE = 32, LAST_CODE = 126;

int figurine_kind(int c) {
    switch (c) {
        case 'N': return 1;
        case 'B': return 2;
        case 'R': return 3;
        case 'Q': return 4;
        case 'K': return 5;
        default: return -1;
    }
}

// Glyph rectangles laid out in rows of 16 between one-pixel separator lines of opaque magenta.
bool make_figurine_font(const char* text_font_path, const char* symbol_font_path, const std::string& path) {
    ALLEGRO_FONT* text = al_load_ttf_font(text_font_path, 13, ALLEGRO_TTF_NO_KERNING);
    if (!text) return false;
    const int ascent = al_get_font_ascent(text), height = ascent + al_get_font_descent(text);

    // Figurines a little taller than the capitals, standing on the baseline.
    int cap_x, cap_y, cap_w, cap_h;
    al_get_glyph_dimensions(text, 'H', &cap_x, &cap_y, &cap_w, &cap_h);
    const int figurine_height = std::min(ascent, cap_h + 3);
    ALLEGRO_FONT* probe = al_load_ttf_font(symbol_font_path, 64, ALLEGRO_TTF_NO_KERNING);
    if (!probe) return false;
    int px, py, pw, ph;
    al_get_glyph_dimensions(probe, solid_symbol(5), &px, &py, &pw, &ph);
    al_destroy_font(probe);
    ALLEGRO_FONT* symbols =
        al_load_ttf_font(symbol_font_path, int(std::lround(64.0 * figurine_height / ph)), ALLEGRO_TTF_NO_KERNING);
    if (!symbols) return false;

    struct Glyph {
        int width;
        Mask ink;
    };
    std::vector<Glyph> glyphs;
    for (int c = FIRST_CODE; c <= LAST_CODE; ++c) {
        const int kind = figurine_kind(c);
        ALLEGRO_BITMAP* bmp;
        int width;
        if (kind < 0) {
            width = al_get_glyph_advance(text, c, ALLEGRO_NO_KERNING);
            bmp = new_memory_bitmap(width, height);
            if (c != ' ') al_draw_glyph(text, al_map_rgb(255, 255, 255), 0, 0, c);
        } else {
            int bx, by, bw, bh;
            al_get_glyph_dimensions(symbols, solid_symbol(kind), &bx, &by, &bw, &bh);
            width = bw + 2;
            bmp = new_memory_bitmap(width, height);
            // Ink bottom on the text baseline, one pixel of space each side.
            al_draw_glyph(symbols, al_map_rgb(255, 255, 255), float(1 - bx), float(ascent - (by + bh)),
                          solid_symbol(kind));
        }
        glyphs.push_back(Glyph{width, alpha_of(bmp)});
        al_destroy_bitmap(bmp);
    }
    al_destroy_font(symbols);
    al_destroy_font(text);

    constexpr int PER_ROW = 16;
    const int rows = (int(glyphs.size()) + PER_ROW - 1) / PER_ROW;
    int sheet_w = 0;
    for (int r = 0; r < rows; ++r) {
        int w = 1;
        for (int i = r * PER_ROW; i < std::min(int(glyphs.size()), (r + 1) * PER_ROW); ++i) w += glyphs[i].width + 1;
        sheet_w = std::max(sheet_w, w);
    }
    Image sheet = make_image(sheet_w, 1 + rows * (height + 1));
    std::fill(sheet.px.begin(), sheet.px.end(), Rgba{1, 0, 1, 1});
    for (int r = 0; r < rows; ++r) {
        int x = 1;
        const int y = 1 + r * (height + 1);
        for (int i = r * PER_ROW; i < std::min(int(glyphs.size()), (r + 1) * PER_ROW); ++i) {
            for (int gy = 0; gy < height; ++gy)
                for (int gx = 0; gx < glyphs[i].width; ++gx)
                    sheet.at(x + gx, y + gy) = Rgba{1, 1, 1, glyphs[i].ink.at(gx, gy)};
            x += glyphs[i].width + 1;
        }
    }
    return save_image(sheet, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_gfx OUT_DIR TEXT_FONT PIECE_FONT...\n");
        return 2;
    }
    if (!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon()) {
        std::fprintf(stderr, "make_gfx: cannot start Allegro\n");
        return 1;
    }
    const std::string out = argv[1];
    const int sets = argc - 3;

    // Set 0: plain black and white, thin lines; later sets (from a font of other shapes): ivory and mahogany
    // with heavy outlines, plainly another set at a glance.
    const PieceStyle styles[2] = {
        {{1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0.94f, 0.94f, 0.92f, 1}, 6, 7, 9},
        {{1.0f, 0.93f, 0.74f, 1},
         {0.22f, 0.10f, 0.04f, 1},
         {0.50f, 0.13f, 0.07f, 1},
         {1.0f, 0.93f, 0.74f, 1},
         12,
         10,
         18},
    };
    Image sheet = make_image(6 * CELL, 2 * sets * CELL);
    for (int s = 0; s < sets; ++s) {
        SetGlyphs glyphs;
        if (!render_set(argv[3 + s], glyphs)) {
            std::fprintf(stderr, "make_gfx: cannot draw pieces from %s\n", argv[3 + s]);
            return 1;
        }
        draw_set(glyphs, styles[std::min(s, 1)], sheet, s);
    }
    if (!save_image(sheet, out + "/figurines_big.png") || !save_image(make_indicator(), out + "/indicator.png") ||
        !make_figurine_font(argv[2], argv[3], out + "/figurines-font.png") ||
        !save_image(make_icon(sheet), out + "/vela.png")) {
        std::fprintf(stderr, "make_gfx: cannot write the images into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
