// Arbitrary text through the world-space text's rules on the shared layout core: decoding, the 3D
// tag set, the 3D layout and output sweeps (right to left, monospace, indents, tag margins, pages,
// unsized containers with their fitting pass, visibility limits, face mappings, bars). Byte 0 picks
// the core's settings as in the layout fuzzer, byte 1 the 3D switches, byte 2 the limits; the rest
// is UTF-16, low byte first. Every quad is written inside the buffers sized for the text, every
// record and line inside the pool's buffers, and every value is finite.
#include "tests/Shared/game/kit/GameFuzzWorld.h"
#include "tests/game/text/TextFuzzFont.h"

#include "game/text/layout/TextLayout.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"
#include "game/text/records/TextRecords.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace Game::Text;

void CheckFinite(std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v))
            std::abort();
}

class BarSink final : public ITextVertexSink
{
public:
    int32_t VertexCount() override { return count; }
    void AddVertex(const Vector3& p, Color32, Vector2 uv, Vector2 uv2) override
    {
        CheckFinite({p.x, p.y, p.z, uv.x, uv.y, uv2.x, uv2.y});
        ++count;
    }
    void AddTriangle(int32_t, int32_t, int32_t) override {}
    int32_t count = 0;
};

class WorldFuzzPolicy final : public ITextLayoutPolicy
{
public:
    explicit WorldFuzzPolicy(TextLayout& layout) : m_Layout(layout) {}

    float FontScaleFactor() override { return orthographic ? 1.0f : 0.1f; }
    bool ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex, int32_t& endIndex) override
    {
        WorldTagContext context;
        context.marginWidth = m_Layout.m_marginWidth;
        context.overflowMode = m_Layout.m_overflowMode;
        context.textAlignment = m_Layout.m_textAlignment;
        context.tabSize = 10;
        return TagParser::ValidateWorldTag(state, context, buffer, length, startIndex, endIndex);
    }
    // The characters (tags skipped); a quad for each at most.
    int32_t SetArraySizes(LayoutState& state, const std::vector<int32_t>& codes) override
    {
        int32_t characters = 0;
        for (size_t i = 0; i < codes.size() && codes[i] != 0; ++i)
        {
            int32_t end = 0;
            if (codes[i] == '<' && state.m_isRichText && ValidateTag(state, codes.data(), codes.size(), int32_t(i + 1), end))
            {
                i = size_t(end);
                continue;
            }
            ++characters;
        }
        quads.assign(size_t(characters) * 4, Vector3());
        return characters;
    }
    bool IsRightToLeft() override { return rightToLeft; }
    bool IsWidthUnbounded() override { return defaultWidth; }
    bool IsHeightUnbounded() override { return defaultHeight; }
    float LineSpacingFloor() override { return lineSpacingMax; }
    void WriteGlyph(const LMT_CharacterInfo& r) override { Write(r); }
    bool LaysOutPages() override { return true; }
    int32_t ShownPage(int32_t pageCount) override { return std::min(std::max(page, 1), std::max(pageCount, 1)) - 1; }
    bool AnchorsOnVisibleDescender() override { return true; }
    const FaceMapping* GetFaceMapping() override { return &mapping; }
    bool MovesRecords() override { return true; }
    float StrikeCloseScale(float, float working) override { return working; }
    void EmitGlyph(ITextVertexSink&, const LMT_CharacterInfo& r) override
    {
        Write(r);
        for (const LMT_Vertex* v : {&r.vertex_BL, &r.vertex_TL, &r.vertex_TR, &r.vertex_BR})
            CheckFinite({v->uv2.x, v->uv2.y});
    }
    bool IsBeyondVisibility(int32_t position, const LMT_CharacterInfo& r) override
    {
        return position >= maxVisibleCharacters || r.lineNumber >= maxVisibleLines;
    }
    void GetCorners(Vector3 corners[4]) override
    {
        const float w = m_Layout.m_marginWidth, h = m_Layout.m_marginHeight;
        corners[0] = Vector3(-w / 2, -h / 2, 0);
        corners[1] = Vector3(-w / 2, h / 2, 0);
        corners[2] = Vector3(w / 2, h / 2, 0);
        corners[3] = Vector3(w / 2, -h / 2, 0);
    }
    ITextVertexSink& BeginOutput() override
    {
        sink = BarSink();
        sink.count = m_Layout.m_visibleCharacterCount * 4;
        if (size_t(sink.count) > quads.size())
            std::abort();
        return sink;
    }
    void ClearOutput() override {}
    void Upload() override {}
    // An unsized container takes the text's size once.
    bool FinishOutput(int32_t) override
    {
        if (!(defaultWidth || defaultHeight) || fitted)
            return false;
        fitted = true;
        CheckFinite({m_Layout.m_preferredWidth, m_Layout.m_preferredHeight});
        if (defaultWidth)
            m_Layout.m_marginWidth = m_Layout.m_preferredWidth;
        if (defaultHeight)
            m_Layout.m_marginHeight = m_Layout.m_preferredHeight;
        defaultWidth = defaultHeight = false;
        return true;
    }

    bool orthographic = false, rightToLeft = false, defaultWidth = false, defaultHeight = false, fitted = false;
    float lineSpacingMax = 0;
    int32_t page = 1, maxVisibleCharacters = 99999, maxVisibleLines = 99999;
    FaceMapping mapping;
    std::vector<Vector3> quads;
    BarSink sink;

private:
    void Write(const LMT_CharacterInfo& r)
    {
        if (r.vertexIndex < 0 || size_t(r.vertexIndex) + 4 > quads.size())
            std::abort();
        for (const LMT_Vertex* v : {&r.vertex_BL, &r.vertex_TL, &r.vertex_TR, &r.vertex_BR})
            CheckFinite({v->position.x, v->position.y, v->position.z, v->uv.x, v->uv.y});
        quads[size_t(r.vertexIndex)] = r.vertex_BL.position;
    }
    TextLayout& m_Layout;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        const uint8_t settings = data[0], world = data[1], limits = data[2];
        std::u16string units((size - 3) / 2, u'\0');
        for (size_t i = 3; i + 1 < size; i += 2)
            units[(i - 3) / 2] = char16_t(data[i] | (data[i + 1] << 8));

        TextLayout layout;
        layout.m_fontAsset = TextFuzz::MakeFont();
        layout.m_state.m_fontInfo = layout.m_fontAsset->m_fontInfo;
        layout.m_state.m_text = ScriptRuntime::String(std::u16string_view(units));
        layout.m_state.m_fontSize = 24;
        layout.m_fontSizeMin = (settings & 0x80) ? 40.0f : 6.0f;
        layout.m_fontSizeMax = 36;
        layout.m_enableWordWrapping = (settings & 1) != 0;
        layout.m_enableAutoSizing = (settings & 2) != 0;
        layout.m_charWidthMaxAdj = (settings & 2) ? 20.0f : 0.0f;
        const int32_t modes[] = {0, 1, 2, 3, 4, 5, 5, 5};
        layout.m_overflowMode = modes[(settings >> 2) & 7];
        layout.m_textAlignment = ((settings >> 5) & 3) * 4 + (world >> 6);
        layout.m_enableKerning = true;
        layout.m_padding = 1;
        layout.m_marginWidth = (limits & 0x80) ? 0.0f : 200.0f;
        layout.m_marginHeight = (limits & 0x80) ? 0.0f : 60.0f;
        TextInput::ParseInputText(layout.m_state);

        WorldFuzzPolicy policy(layout);
        policy.rightToLeft = (world & 1) != 0;
        policy.orthographic = (world & 2) != 0;
        policy.defaultWidth = (world & 4) != 0;
        policy.defaultHeight = (world & 8) != 0;
        policy.mapping.horizontal = (world >> 4) & 3;
        policy.mapping.vertical = (world >> 6) & 3;
        policy.mapping.offset = Vector2(0.25f, 0.5f);
        policy.mapping.lineOffset = 0.3f;
        policy.mapping.textAlignment = layout.m_textAlignment;
        policy.lineSpacingMax = -float(limits & 7);
        policy.page = (limits >> 3) & 7;
        policy.maxVisibleCharacters = (limits & 0x40) ? int32_t(limits & 7) : 99999;
        policy.maxVisibleLines = (limits & 0x40) ? int32_t((limits >> 3) & 3) : 99999;
        layout.Generate(policy);
        if (layout.m_characters && layout.m_characterCount > int32_t(layout.m_characters->size()))
            std::abort();
        if (layout.m_lines && layout.m_lineNumber >= int32_t(layout.m_lines->size()))
            std::abort();
        CheckFinite({layout.m_renderedWidth, layout.m_renderedHeight, layout.m_anchorOffset.x, layout.m_anchorOffset.y});
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
