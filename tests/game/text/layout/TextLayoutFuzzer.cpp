// Arbitrary text through the whole layout: decoding, sizing, the tag parser, the layout sweep and
// the output sweep, over a fixed font. The first byte picks the settings (wrapping, auto-size,
// overflow mode, alignment, kerning); the rest is UTF-16, low byte first. Every record and line
// written stays inside the pool's buffers and every vertex is finite.
#include "tests/Shared/game/kit/GameFuzzWorld.h"
#include "tests/game/text/TextFuzzFont.h"

#include "game/text/assets/FontAsset.h"
#include "game/text/layout/TextLayout.h"
#include "game/text/parse/TextInput.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
using namespace Game::Text;

class CheckingSink final : public ITextVertexSink
{
public:
    int32_t VertexCount() override { return count; }
    void AddVertex(const Vector3& p, Color32, Vector2 uv, Vector2 uv2) override
    {
        for (float v : {p.x, p.y, p.z, uv.x, uv.y, uv2.x, uv2.y})
            if (!std::isfinite(v))
                std::abort();
        ++count;
    }
    void AddTriangle(int32_t a, int32_t b, int32_t c) override
    {
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            std::abort();
    }
    int32_t count = 0;
};

class FuzzPolicy final : public ITextLayoutPolicy
{
public:
    void GetCorners(Vector3 corners[4]) override
    {
        corners[0] = Vector3(-100, -50, 0);
        corners[1] = Vector3(-100, 50, 0);
        corners[2] = Vector3(100, 50, 0);
        corners[3] = Vector3(100, -50, 0);
    }
    ITextVertexSink& BeginOutput() override
    {
        sink = CheckingSink();
        return sink;
    }
    void ClearOutput() override {}
    void Upload() override {}
    CheckingSink sink;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        const uint8_t settings = data[0];
        std::u16string units((size - 1) / 2, u'\0');
        for (size_t i = 1; i + 1 < size; i += 2)
            units[(i - 1) / 2] = char16_t(data[i] | (data[i + 1] << 8));

        TextLayout layout;
        layout.m_fontAsset = TextFuzz::MakeFont();
        layout.m_state.m_fontInfo = layout.m_fontAsset->m_fontInfo;
        layout.m_state.m_text = ScriptRuntime::String(std::u16string_view(units));
        layout.m_state.m_fontSize = 24;
        layout.m_fontSizeMin = (settings & 0x80) ? 40.0f : 6.0f; // above the maximum sometimes
        layout.m_fontSizeMax = 36;
        layout.m_enableWordWrapping = (settings & 1) != 0;
        layout.m_enableAutoSizing = (settings & 2) != 0;
        layout.m_charWidthMaxAdj = (settings & 2) ? 20.0f : 0.0f;
        const int32_t modes[] = {0, 1, 3, 5};
        layout.m_overflowMode = modes[(settings >> 2) & 3];
        layout.m_textAlignment = ((settings >> 4) & 7) * 4 + ((settings >> 4) & 3);
        layout.m_enableKerning = true;
        layout.m_padding = 1;
        layout.m_marginWidth = 200;
        layout.m_marginHeight = 100;
        TextInput::ParseInputText(layout.m_state);

        FuzzPolicy policy;
        layout.Generate(policy);
        if (layout.m_characters && layout.m_characterCount > int32_t(layout.m_characters->size()))
            std::abort();
        if (layout.m_lines && layout.m_lineNumber >= int32_t(layout.m_lines->size()))
            std::abort();
        if (!std::isfinite(layout.m_renderedWidth) || !std::isfinite(layout.m_renderedHeight))
            std::abort();
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
