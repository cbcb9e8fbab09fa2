#pragma once
// A small font asset for the rich text labels of harness tests: a face of point size 20 (ascender
// 16, descender -4, line height 24) and glyphs 8 x 12 advancing 10, for the capitals and, when
// asked, the small letters and the extra characters, drawn with the material given.

#include "game/text/assets/FontAsset.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace GameUITests
{
inline ScriptRuntime::Ref<Game::Text::LumitextFont> MakeKitFont(const ScriptRuntime::Ref<ReravUveruv::Material>& material,
                                                                bool smallLetters = false, std::string_view extra = {})
{
    using Game::Text::GlyphInfo;
    const ScriptRuntime::Ref<Game::Text::LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<Game::Text::LumitextFont>();
    const ScriptRuntime::Ref<Game::Text::FaceInfo> face = ScriptRuntime::New<Game::Text::FaceInfo>();
    face->pointSize = 20;
    face->ascender = 16;
    face->descender = -4;
    face->lineHeight = 24;
    face->atlasWidth = face->atlasHeight = 64;
    font->AddFaceInfo(face);
    std::vector<int32_t> ids;
    for (int32_t c = 'A'; c <= 'Z'; ++c)
        ids.push_back(c);
    for (int32_t c = 'a'; smallLetters && c <= 'z'; ++c)
        ids.push_back(c);
    for (const char c : extra)
        ids.push_back(static_cast<unsigned char>(c));
    const auto glyphs = ScriptRuntime::NewArray<ScriptRuntime::Ref<GlyphInfo>>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const ScriptRuntime::Ref<GlyphInfo> glyph = ScriptRuntime::New<GlyphInfo>();
        glyph->id = ids[i];
        glyph->width = 8;
        glyph->height = 12;
        glyph->yOffset = 12;
        glyph->xAdvance = 10;
        (*glyphs)[i] = glyph;
    }
    font->AddGlyphInfo(glyphs);
    font->ReadFontDefinition();
    font->material = material;
    return font;
}
}
