#include "tools/font-asset-generator/DistanceField.h"
#include "tools/font-asset-generator/FontAssetGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <numeric>

namespace FontAssetGenerator
{
namespace
{
struct Cell
{
    int32_t id;
    FT_UInt index;
    int cellWidth, cellHeight; // texels, padding included
    std::vector<uint8_t> texels;
    GlyphRecord glyph;
};

// The one-bit image of the loaded glyph inside a grid of whole texels plus padding.
bool MakeCell(FT_Face face, const Options& o, Cell& cell)
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int up = o.upscale;
    const int w = int(bitmap.width), h = int(bitmap.rows);
    const int texelsW = (w + up - 1) / up, texelsH = (h + up - 1) / up;
    cell.cellWidth = texelsW + 2 * o.padding;
    cell.cellHeight = texelsH + 2 * o.padding;
    const int gridW = cell.cellWidth * up, gridH = cell.cellHeight * up;
    std::vector<uint8_t> inside(size_t(gridW) * size_t(gridH), 0);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < w; ++x)
        {
            const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
            if (on)
                inside[size_t(y + o.padding * up) * size_t(gridW) + size_t(x + o.padding * up)] = 1;
        }
    }
    cell.texels = ReduceToTexels(SignedDistanceField(inside, gridW, gridH), gridW, gridH, up, o.spread);
    const double scale = 1.0 / up;
    cell.glyph.width = float(w * scale);
    cell.glyph.height = float(h * scale);
    cell.glyph.xOffset = float(face->glyph->bitmap_left * scale);
    // AddGlyphInfo adds the face padding back.
    cell.glyph.yOffset = float(face->glyph->bitmap_top * scale - o.padding);
    cell.glyph.xAdvance = float(double(face->glyph->advance.x) / 64.0 * scale);
    return true;
}

int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}
}

std::u16string DefaultCharacters()
{
    std::u16string characters;
    for (char16_t c = 32; c < 127; ++c)
        characters.push_back(c);
    return characters;
}

const char* LeadingCharactersText() { return "([{\xC2\xAB\xE2\x80\x98\xE2\x80\x9C\xE3\x80\x88\xE3\x80\x8A\xE3\x80\x8C\xE3\x80\x8E\xE3\x80\x90\xEF\xBC\x88\xEF\xBC\xBB\xEF\xBD\x9B$\xC2\xA3\xC2\xA5\xE2\x82\xAC"; }
const char* FollowingCharactersText()
{
    return ")]},.:;!?%\xC2\xBB\xE2\x80\x99\xE2\x80\x9D\xE2\x80\xA6\xE3\x80\x81\xE3\x80\x82\xE3\x80\x89\xE3\x80\x8B\xE3\x80\x8D\xE3\x80\x8F\xE3\x80\x91"
           "\xEF\xBC\x89\xEF\xBC\x8C\xEF\xBC\x8E\xEF\xBC\x9A\xEF\xBC\x9B\xEF\xBC\x81\xEF\xBC\x9F\xE3\x83\xBC\xE3\x81\x81\xE3\x81\x83\xE3\x81\x85"
           "\xE3\x81\x87\xE3\x81\x89\xE3\x81\xA3\xE3\x82\x83\xE3\x82\x85\xE3\x82\x87";
}

bool RasterizeFont(const Options& o, GeneratedFont& font, std::string& error)
{
    if (o.pointSize <= 0 || o.padding < 0 || !(o.spread > 0) || o.upscale <= 0 || o.atlasWidth <= 0)
    {
        error = "the size, padding, spread, upscale and atlas width must be positive";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, o.fontFile.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face))
    {
        error = "'" + o.fontFile + "' is not a TrueType or OpenType font";
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(o.pointSize * o.upscale));
    const double up = o.upscale;
    const FT_Size_Metrics& metrics = face->size->metrics;
    FaceRecord& f = font.face;
    f = FaceRecord{};
    f.familyName = face->family_name ? face->family_name : "";
    f.pointSize = float(o.pointSize);
    f.padding = float(o.padding);
    f.ascender = float(double(metrics.ascender) / 64.0 / up);
    f.descender = float(double(metrics.descender) / 64.0 / up);
    f.lineHeight = float(double(metrics.height) / 64.0 / up);
    f.baseline = 0;
    f.centerLine = (f.ascender + f.descender) / 2;
    f.underlineOffset = float(double(FT_MulFix(face->underline_position, metrics.y_scale)) / 64.0 / up);
    f.underlineThickness = float(double(FT_MulFix(face->underline_thickness, metrics.y_scale)) / 64.0 / up);
    const double emScale = double(o.pointSize) / double(face->units_per_EM);
    f.scriptSizeRatio = 0.5f;
    f.scriptOffsetA = f.ascender * 0.5f;
    f.scriptOffsetB = f.descender * 0.5f;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    {
        if (os2->ySubscriptYSize > 0)
            f.scriptSizeRatio = float(double(os2->ySubscriptYSize) / double(face->units_per_EM));
        f.scriptOffsetA = float(double(os2->ySuperscriptYOffset) * emScale);
        f.scriptOffsetB = float(-double(os2->ySubscriptYOffset) * emScale);
    }

    std::vector<Cell> cells;
    std::u16string characters = o.characters.empty() ? DefaultCharacters() : o.characters;
    for (char16_t c : characters)
    {
        if (std::any_of(cells.begin(), cells.end(), [&](const Cell& cell) { return cell.id == c; }))
            continue;
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
            continue;
        Cell cell;
        cell.id = c;
        cell.index = index;
        cell.glyph.id = c;
        MakeCell(face, o, cell);
        if (cell.cellWidth > o.atlasWidth)
        {
            error = "a glyph is wider than the atlas";
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            return false;
        }
        cells.push_back(std::move(cell));
    }

    // Shelves, tallest cells first (ties in character set order).
    std::vector<size_t> order(cells.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a].cellHeight > cells[b].cellHeight; });
    int x = 0, y = 0, shelf = 0;
    std::vector<std::pair<int, int>> places(cells.size());
    for (size_t i : order)
    {
        if (x + cells[i].cellWidth > o.atlasWidth)
        {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        places[i] = {x, y};
        x += cells[i].cellWidth;
        shelf = std::max(shelf, cells[i].cellHeight);
    }
    font.atlasWidth = o.atlasWidth;
    font.atlasHeight = NextPowerOfTwo(std::max(1, y + shelf));
    font.atlas.assign(size_t(font.atlasWidth) * size_t(font.atlasHeight), 0);
    font.glyphs.clear();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const Cell& cell = cells[i];
        const auto [cx, cy] = places[i];
        for (int row = 0; row < cell.cellHeight; ++row)
            std::copy_n(cell.texels.begin() + ptrdiff_t(row) * cell.cellWidth, cell.cellWidth,
                        font.atlas.begin() + ptrdiff_t(cy + row) * font.atlasWidth + cx);
        GlyphRecord glyph = cell.glyph;
        glyph.x = float(cx + o.padding);
        glyph.y = float(cy + o.padding);
        font.glyphs.push_back(glyph);
    }

    font.kerning.clear();
    if (FT_HAS_KERNING(face))
        for (const Cell& left : cells)
            for (const Cell& right : cells)
            {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNSCALED, &delta) == 0 && delta.x != 0)
                    font.kerning.push_back({left.id, right.id, float(double(delta.x) * emScale)});
            }
    std::stable_sort(font.kerning.begin(), font.kerning.end(), [](const KerningRecord& a, const KerningRecord& b) {
        return a.left != b.left ? a.left < b.left : a.right < b.right;
    });
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

std::string AtlasAsPGM(const GeneratedFont& font)
{
    std::string pgm = "P5\n" + std::to_string(font.atlasWidth) + " " + std::to_string(font.atlasHeight) + "\n255\n";
    pgm.append(font.atlas.begin(), font.atlas.end());
    return pgm;
}
}
