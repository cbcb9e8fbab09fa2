#pragma once
// The script asset the generator writes, made in memory (the game image must be running): the face
// record, the glyphs through AddGlyphInfo and the sorted kerning table; no atlas or material.

#include "tools/font-asset-generator/FontAssetGenerator.h"

#include "game/text/assets/FontAsset.h"

namespace FontAssetGenerator
{
ScriptRuntime::Ref<Game::Text::LumitextFont> MakeFontAsset(const Options& options, const std::string& name,
                                                           const GeneratedFont& font);
}
