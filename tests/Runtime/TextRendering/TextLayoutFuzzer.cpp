// Arbitrary UTF-16 text, with rich text on, through the tag parser and the text generator with a
// fixed font of synthetic glyphs and a few kerning pairs. The first 8 bytes pick the layout
// settings (alignment, wrap width, height, size, tab size, snapping, out-of-bounds, geometry
// alignment); the rest are UTF-16 units. The layout stays inside its arrays (every index refers to
// a written vertex, every per-position list fits the laid-out count) and its results are finite.

#include "tests/Runtime/TextRendering/FontFuzzStartup.h"
#include "tests/Runtime/TextRendering/TextTestFont.h"

#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "tests/Shared/FuzzInput.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Finite(float v) { return std::isfinite(v); }

Font* FixedFont()
{
    static texttest::SyntheticRasterizer s_Raster;
    static Font* s_Font = [] {
        fonttest::StartFontObjects();
        GetGraphicsCaps().maxTextureSize = 4096;
        TextRenderingPrivate::SetGlyphRasterizer(&s_Raster);
        Font* font = ProduceObject<Font>();
        font->Reset();
        font->SetName("Fixed");
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        font->SetLineSpacing(19.0f);
        font->SetAscent(15.0f);
        font->GetFontNames() = {"Fixed"};
        Texture2D* texture = ProduceObject<Texture2D>();
        texture->Reset();
        font->SetTexture(PPtr<Texture>(texture));
        font->GetKerningValues() = {{{uint16_t('A'), uint16_t('V')}, -2.0f}, {{uint16_t('T'), uint16_t('o')}, -1.5f}};
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return font;
    }();
    return s_Font;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font* font = FixedFont();
    if (size > (80u << 10))
        return 0;
    korvotest::FuzzInput in{data, size};
    const uint8_t flags = in.Take<uint8_t>();
    const uint8_t wrap = in.Take<uint8_t>();
    const uint8_t height = in.Take<uint8_t>();
    const int8_t fontSize = in.Take<int8_t>();
    const uint8_t tabSize = in.Take<uint8_t>();
    const uint8_t scale = in.Take<uint8_t>();
    in.Take<uint16_t>();

    std::vector<UTF16Char> units(in.size / 2);
    for (UTF16Char& unit : units)
        unit = in.Take<UTF16Char>();
    UTF16String text;
    text.BorrowString(units.data(), int(units.size()));

    std::vector<UIVertex> vertices(4 * (units.size() + 1));
    const Vector2f extents(float(wrap) * 4.0f - 8.0f, flags & 0x80 ? 100000.0f : float(height) * 4.0f);
    TextRenderingPrivate::NativeTextGenerator gen(
        text, font, ColorRGBA32(255, 255, 255, 255), fontSize, 0.5f + float(scale & 7) * 0.25f, extents, true,
        (flags >> 2) & 3, 0.5f + float(scale >> 3) * 0.125f, flags & 3, tabSize & 15, (flags & 0x10) != 0,
        1.0f + float(scale & 1), 1.0f, (flags & 0x20) != 0, (flags & 0x40) != 0, vertices.data(), vertices.size());
    gen.Setup();
    gen.ProcessString();
    const Rectf bounds = gen.GetBounds();

    const size_t count = gen.GetVertexCount();
    Check(count <= vertices.size() && count <= 65532);
    Check(gen.GetMaxChars() >= 0 && size_t(gen.GetMaxChars()) <= units.size());
    Check(gen.GetCursorPositions().size() <= size_t(gen.GetMaxChars()) + 1);
    Check(gen.GetAdvances().size() == gen.GetCursorPositions().size());
    Check(gen.GetLineHeights().size() <= size_t(gen.GetMaxChars()) + 1);
    Check(gen.GetMaterialCount() >= 1 && gen.GetMaterialCount() <= 8);
    for (int m = 0; m < 8; ++m)
        for (uint16_t index : gen.GetIndices(m))
            Check(index < count);
    for (size_t i = 0; i < count; ++i)
    {
        const UIVertex& v = vertices[i];
        Check(Finite(v.position.x) && Finite(v.position.y) && Finite(v.uv0.x) && Finite(v.uv0.y));
    }
    for (const Vector2f& p : gen.GetCursorPositions())
        Check(Finite(p.x) && Finite(p.y));
    for (float a : gen.GetAdvances())
        Check(Finite(a));
    for (const TextRenderingPrivate::LineInfo& line : gen.GetLines())
        Check(line.firstCharIndex >= 0 && line.firstCharIndex <= gen.GetMaxChars() + 1 && Finite(line.topY));
    Check(Finite(bounds.x) && Finite(bounds.y) && Finite(bounds.width) && Finite(bounds.height));
    return 0;
}
