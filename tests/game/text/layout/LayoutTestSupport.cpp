#include "tests/game/text/layout/LayoutTestSupport.h"

#include "game/text/parse/TextInput.h"

#include <cstdio>

namespace TextLayoutTests
{
using namespace Game::Text;

void TextLayoutTest::SetUp()
{
    TextKitTest::SetUp();
    layout = TextLayout();
    layout.m_state.m_fontSize = 40;
    layout.m_fontSizeMin = 20;
    layout.m_fontSizeMax = 80;
    SetRect(200, 100);
}

void TextLayoutTest::TearDown()
{
    layout = TextLayout();
    policy = TestPolicy();
    TextKitTest::TearDown();
}

Ref<LumitextFont> TextLayoutTest::MakeLayoutFont(const std::vector<TextKitTests::GlyphSpec>& extra)
{
    std::vector<TextKitTests::GlyphSpec> glyphs;
    for (int32_t c = 'A'; c <= 'Z'; ++c)
        glyphs.push_back({c, 10, 20, 12});
    for (int32_t c = 'a'; c <= 'z'; ++c)
        glyphs.push_back({c, 8, 14, 10});
    glyphs.push_back({' ', 0, 0, 6});
    glyphs.push_back({'_', 10, 2, 10});
    glyphs.push_back({'.', 3, 3, 5});
    glyphs.push_back({0x2026, 12, 3, 14});
    glyphs.insert(glyphs.end(), extra.begin(), extra.end());
    Ref<LumitextFont> font = MakeFont(glyphs, "Layout Font");
    // Glyphs sit on the baseline, packed along the atlas rows.
    float x = 0;
    for (int32_t i = 0; i < font->m_glyphInfoList->Count(); ++i)
    {
        Ref<GlyphInfo> glyph = (*font->m_glyphInfoList)[i];
        glyph->yOffset = glyph->height;
        glyph->x = x;
        glyph->y = 8;
        x += glyph->width + 2;
    }
    font->m_fontInfo->atlasWidth = 1024;
    font->m_fontInfo->underlineOffset = -4;
    font->m_fontInfo->tabWidth = 24;
    font->ReadFontDefinition();
    layout.m_fontAsset = font;
    layout.m_state.m_fontInfo = font->m_fontInfo;
    return font;
}

void TextLayoutTest::SetText(const std::u16string& text)
{
    layout.m_state.m_text = String(std::u16string_view(text));
    TextInput::ParseInputText(layout.m_state);
}

void TextLayoutTest::SetRect(float width, float height)
{
    policy.width = width;
    policy.height = height;
    layout.m_marginWidth = width;
    layout.m_marginHeight = height;
}

LMT_CharacterInfo TextLayoutTest::Placed(int32_t i) const
{
    LMT_CharacterInfo r = Record(i);
    const Vector3 o = layout.m_outputOffsets.at(size_t(i));
    for (Vector3* corner : {&r.topLeft, &r.bottomLeft, &r.topRight, &r.bottomRight})
        *corner = Vector3(corner->x + o.x, corner->y + o.y, corner->z + o.z);
    r.ascender += o.y;
    r.baseLine += o.y;
    r.descender += o.y;
    return r;
}

std::vector<std::string> TextLayoutTest::LineTexts() const
{
    std::vector<std::string> out(size_t(layout.m_lineNumber + 1));
    for (int32_t i = 0; i < layout.m_characterCount; ++i)
    {
        const LMT_CharacterInfo& r = Record(i);
        if (r.lineNumber < 0 || size_t(r.lineNumber) >= out.size())
            continue;
        const char16_t c = r.character;
        if (c == 0x2026)
            out[size_t(r.lineNumber)] += "...";
        else if (c >= 32 && c < 127)
            out[size_t(r.lineNumber)] += char(c);
    }
    return out;
}

std::string DumpVertex(const Game::Text::Vector3& position, Game::Text::Vector2 uv, Game::Text::Vector2 uv2,
                       Game::Text::Color32 color)
{
    char line[200];
    std::snprintf(line, sizeof(line), "%.3f %.3f %.3f | %.4f %.4f | %.4f %.4f | %u %u %u %u\n", double(position.x),
                  double(position.y), double(position.z), double(uv.x), double(uv.y), double(uv2.x), double(uv2.y), color.r,
                  color.g, color.b, color.a);
    return line;
}
std::string TextLayoutTest::VertexDump() const
{
    std::string out;
    for (const RecordedVertex& v : policy.sink.vertices)
        out += DumpVertex(v.position, v.uv, v.uv2, v.color);
    return out;
}
} // namespace TextLayoutTests
