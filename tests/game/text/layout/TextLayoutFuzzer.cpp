// Arbitrary text through the whole layout: decoding, sizing, the tag parser, the layout sweep and
// the output sweep, over a fixed font. The first byte picks the settings (wrapping, auto-size,
// overflow mode, alignment, kerning); the rest is UTF-16, low byte first. Every record and line
// written stays inside the pool's buffers and every vertex is finite.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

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

// The font asset is a script asset: without the engine it stays a plain script object.
void NoNativeAsset(ScriptingObject*) {}
// No resources: the line-breaking sets stay empty.
ScriptingObject* NoResource(ScriptingString*, ScriptingObject*) { return nullptr; }
ScriptingString* NoName(ScriptingObject*) { return nullptr; }

void Stub(const std::string& signature, const void* function)
{
    scripting_add_internal_call(signature.substr(0, signature.find('(')).c_str(), function);
}

Ref<LumitextFont> MakeFont()
{
    Stub(KORVO_ICALL_SIGNATURE(ReravUveruv_ScriptableObject_Internal_CreateScriptableObject),
         reinterpret_cast<const void*>(&NoNativeAsset));
    Stub(KORVO_ICALL_SIGNATURE(ReravUveruv_Resources_Load), reinterpret_cast<const void*>(&NoResource));
    Stub(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_get_name), reinterpret_cast<const void*>(&NoName));
    Ref<LumitextFont> font = ScriptRuntime::New<LumitextFont>();
    font->Init();
    Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
    face->pointSize = 36;
    face->ascender = 30;
    face->descender = -8;
    face->lineHeight = 44;
    face->padding = 4;
    face->atlasWidth = 512;
    face->atlasHeight = 512;
    face->scriptSizeRatio = 0.5f;
    face->scriptOffsetA = 10;
    face->scriptOffsetB = -5;
    face->underlineOffset = -3;
    face->tabWidth = 20;
    font->AddFaceInfo(face);
    std::u16string codes;
    for (char16_t c = 32; c < 127; ++c)
        codes += c;
    codes += u"\u00a0\u2026\u4E00\u3002";
    Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> glyphs = ScriptRuntime::NewArray<Ref<GlyphInfo>>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
    {
        Ref<GlyphInfo> g = ScriptRuntime::New<GlyphInfo>();
        g->id = codes[i];
        g->x = float(i % 16) * 30;
        g->y = float(i / 16) * 30;
        g->width = codes[i] == ' ' ? 0 : 12;
        g->height = 20;
        g->yOffset = 20;
        g->xAdvance = 14;
        (*glyphs)[i] = g;
    }
    font->AddGlyphInfo(glyphs);
    font->m_kerningInfo->AddKerningPair('A', 'V', -2);
    font->ReadFontDefinition();
    return font;
}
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
        layout.m_fontAsset = MakeFont();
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
