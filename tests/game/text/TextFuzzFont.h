#pragma once
// The text fuzz targets' font, made without the engine.

#include "game/text/assets/FontAsset.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

#include <string>

namespace TextFuzz
{
using namespace Game::Text;

// The font asset is a script asset: without the engine it stays a plain script object.
inline void NoNativeAsset(ScriptingObject*) {}
// No resources: the line-breaking sets stay empty.
inline ScriptingObject* NoResource(ScriptingString*, ScriptingObject*) { return nullptr; }
inline ScriptingString* NoName(ScriptingObject*) { return nullptr; }

inline void Stub(const std::string& signature, const void* function)
{
    scripting_add_internal_call(signature.substr(0, signature.find('(')).c_str(), function);
}

// A font of simple glyphs for ASCII, the no-break space, the ellipsis and two CJK codes, one kerning pair.
inline Ref<LumitextFont> MakeFont()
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
} // namespace TextFuzz
