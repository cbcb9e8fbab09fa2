#include "tools/font-asset-generator/FontAssetObjects.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace FontAssetGenerator
{
namespace
{
using namespace Game::Text;
namespace TextProtocol = Game::Protocol::Text;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

enum PathID : int64_t
{
    kScriptPath = kFontAssetScriptPathID,
    kFontPath = kFontAssetPathID,
    kAtlasPath,
    kShaderPath,
    kMaterialPath,
    kLeadingPath,
    kFollowingPath,
};
static_assert(kLeadingPath == kLeadingCharactersPathID && kFollowingPath == kFollowingCharactersPathID);

Texture2D* MakeAtlas(const std::string& name, const GeneratedFont& font)
{
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    texture->InitTexture(font.atlasWidth, font.atlasHeight, kTexFormatAlpha8, 0, 1, 1);
    ImageReference image;
    if (!texture->GetWriteImageReference(&image, 0, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    // Texture rows go bottom up; the atlas's from the top.
    for (int y = 0; y < font.atlasHeight; ++y)
        std::copy_n(font.atlas.begin() + ptrdiff_t(font.atlasHeight - 1 - y) * font.atlasWidth, font.atlasWidth,
                    image.GetRowPtr(y));
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->GetSettings().m_FilterMode = kTexFilterBilinear;
    return texture;
}

::TextAsset* MakeText(const char* name, const char* text)
{
    ::TextAsset* asset = ProduceObject<::TextAsset>();
    asset->SetName(name);
    asset->SetScript(text);
    return asset;
}

}

Ref<LumitextFont> MakeFontAsset(const Options& o, const std::string& name, const GeneratedFont& font)
{
    Ref<LumitextFont> asset = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
    if (!asset)
        return nullptr;
    asset->set_name(String(name));
    Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
    const FaceRecord& f = font.face;
    face->name = String(f.familyName);
    face->pointSize = f.pointSize;
    face->padding = f.padding;
    face->lineHeight = f.lineHeight;
    face->baseline = f.baseline;
    face->ascender = f.ascender;
    face->descender = f.descender;
    face->centerLine = f.centerLine;
    face->scriptOffsetA = f.scriptOffsetA;
    face->scriptOffsetB = f.scriptOffsetB;
    face->scriptSizeRatio = f.scriptSizeRatio;
    face->underlineOffset = f.underlineOffset;
    face->underlineThickness = f.underlineThickness;
    face->atlasWidth = float(font.atlasWidth);
    face->atlasHeight = float(font.atlasHeight);
    asset->AddFaceInfo(face);

    Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> glyphs = ScriptRuntime::NewArray<Ref<GlyphInfo>>(font.glyphs.size());
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const GlyphRecord& g = font.glyphs[i];
        Ref<GlyphInfo> glyph = ScriptRuntime::New<GlyphInfo>();
        glyph->id = g.id;
        glyph->x = g.x;
        glyph->y = g.y;
        glyph->width = g.width;
        glyph->height = g.height;
        glyph->xOffset = g.xOffset;
        glyph->yOffset = g.yOffset;
        glyph->xAdvance = g.xAdvance;
        (*glyphs)[i] = glyph;
    }
    asset->AddGlyphInfo(glyphs);
    Ref<KerningTable> kerning = ScriptRuntime::New<KerningTable>();
    for (const KerningRecord& pair : font.kerning)
        kerning->AddKerningPair(pair.left, pair.right, pair.offset);
    kerning->SortKerningPairs();
    asset->AddKerningInfo(kerning);

    FontCreationSetting& settings = asset->fontCreationSettings;
    settings.fontSourcePath = String(o.fontFile.substr(o.fontFile.find_last_of('/') + 1));
    settings.fontSizingMode = 0;
    settings.fontSize = o.pointSize;
    settings.fontPadding = o.padding;
    settings.fontPackingMode = 0;
    settings.fontAtlasWidth = font.atlasWidth;
    settings.fontAtlasHeight = font.atlasHeight;
    settings.fontCharacterSet = int32_t(font.glyphs.size());
    settings.fontStyle = 0;
    settings.fontStyleModifier = float(o.spread);
    settings.fontRenderMode = o.upscale;
    settings.fontKerning = !font.kerning.empty();
    return asset;
}

bool WriteFontAssetFile(const Options& o, const GeneratedFont& font, const std::string& shaderText, std::string& error)
{
    std::string name = o.name;
    if (name.empty())
    {
        name = o.outputFile.substr(o.outputFile.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
    }
    ZamoScript* script = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LumitextFont>());
    Ref<LumitextFont> asset = MakeFontAsset(o, name, font);
    Texture2D* atlas = asset ? MakeAtlas(name + " Atlas", font) : nullptr;
    if (!script || !asset || !atlas)
    {
        error = "the font asset's objects cannot be made";
        if (script)
            DestroySingleObject(script);
        if (asset)
            ReravUveruv::Object::DestroyImmediate(asset);
        return false;
    }

    SerializedFileWriter writer;
    ReferenceStandIns standIns;
    Shader* shader = standIns.Make<Shader>(writer, 0, kShaderPath);
    Korvo::Material* material = MakeContentMaterial((name + " Material").c_str(), *shader);
    SaveMaterialTexture(*material, TextProtocol::kPropertyNames[0], atlas);
    auto& floats = material->GetSavedProperties().m_Floats;
    floats[Vistrel::FastPropertyName("_FieldSpread")] = float(o.spread);
    floats[Vistrel::FastPropertyName("_AtlasWidth")] = float(font.atlasWidth);
    floats[Vistrel::FastPropertyName("_AtlasHeight")] = float(font.atlasHeight);
    floats[Vistrel::FastPropertyName("_RegularWeight")] = asset->normalWeight;
    floats[Vistrel::FastPropertyName("_BoldWeight")] = asset->boldWeight;
    asset->atlas = ReravUveruv::CastTo<ReravUveruv::Texture2D>(Scripting::ScriptingWrapperFor(atlas));
    asset->material = ReravUveruv::CastTo<ReravUveruv::Material>(Scripting::ScriptingWrapperFor(material));
    ::TextAsset* leading = MakeText(TextProtocol::Resource::kLeadingCharacters, LeadingCharactersText());
    ::TextAsset* following = MakeText(TextProtocol::Resource::kFollowingCharacters, FollowingCharactersText());

    writer.AddObject(*script, kScriptPath);
    const int scriptType = writer.AddScriptType(0, kScriptPath);
    writer.AddObject(*static_cast<::Object*>(asset->GetCachedPtr()), kFontPath, scriptType);
    writer.AddObject(*atlas, kAtlasPath);
    bool ok = AddBakedShader(writer, kShaderPath, TextProtocol::kShaderName, shaderText);
    writer.AddObject(*material, kMaterialPath);
    writer.AddObject(*leading, kLeadingPath);
    writer.AddObject(*following, kFollowingPath);
    if (!ok)
        error = "the kit's shader does not bake";
    else if (!writer.WriteToFile(o.outputFile))
    {
        error = "'" + o.outputFile + "' cannot be written";
        ok = false;
    }
    asset->atlas = nullptr;
    asset->material = nullptr;
    ReravUveruv::Object::DestroyImmediate(asset);
    for (::Object* object : std::initializer_list<::Object*>{material, atlas, leading, following, script})
        DestroySingleObject(object);
    return ok;
}
}
