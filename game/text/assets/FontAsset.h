#pragma once
// The kit's font asset: the face record, the glyphs of a distance-field atlas, the kerning table, the
// atlas and the default material, and the style settings. ReadFontDefinition builds the run-time
// maps (glyph by code, kerning pair by key, the two line-breaking sets); they are never stored and
// are replaced whole by each build, so a reader holding an old map keeps a consistent one.

#include "game/text/records/TextUtilities.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
using ScriptRuntime::Array;
using ScriptRuntime::List;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Values in font units of the atlas (texels at pointSize).
class FaceInfo : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FaceInfo, ScriptingObject)
public:
    String name; // not read at run time
    float pointSize;
    float padding;
    float lineHeight;
    float baseline; // not read at run time
    float ascender;
    float descender;
    float centerLine; // not read at run time
    float scriptOffsetA;
    float scriptOffsetB;
    float scriptSizeRatio;
    float underlineOffset;
    float underlineThickness; // not read at run time
    float tabWidth;
    int32_t characterCount;
    float atlasWidth;
    float atlasHeight;
};

class GlyphInfo : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GlyphInfo, ScriptingObject)
public:
    int32_t id;
    float x, y, width, height; // the rectangle in the atlas, y from the top
    float xOffset, yOffset, xAdvance;

    Ref<GlyphInfo> Clone() const;
};

class KerningPair : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(KerningPair, ScriptingObject)
public:
    int32_t leftCharacter;
    int32_t rightCharacter;
    float xAdvanceOffset;

    static Ref<KerningPair> New(int32_t left, int32_t right, float offset);
};

struct KerningPairKey
{
    int32_t leftCharacter;
    int32_t rightCharacter;
    int32_t key; // left + (right << 16), wrapping

    KerningPairKey(int32_t left, int32_t right)
        : leftCharacter(left), rightCharacter(right), key(int32_t(uint32_t(left) + (uint32_t(right) << 16)))
    {
    }
};

class KerningTable : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(KerningTable, ScriptingObject)
public:
    Ref<List<Ref<KerningPair>>> kerningPairs;

    void Init();
    // Appends a copy of the last pair, or (0, 0, 0) when there is none.
    void AddKerningPair();
    // -1 and nothing changed when the pair exists; else appended and 0.
    int32_t AddKerningPair(int32_t left, int32_t right, float offset);
    void RemoveKerningPair(int32_t left, int32_t right);
    // An index outside the list changes nothing.
    void RemoveKerningPair(int32_t index);
    // Stable, by left then right character.
    void SortKerningPairs();
};

class LineBreakingTable : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LineBreakingTable, ScriptingObject)
public:
    using CharacterSet = std::unordered_map<int32_t, char16_t>;
    CharacterSet leadingCharacters;
    CharacterSet followingCharacters;
};

struct FontCreationSetting
{
    String fontSourcePath;
    int32_t fontSizingMode;
    int32_t fontSize;
    int32_t fontPadding;
    int32_t fontPackingMode;
    int32_t fontAtlasWidth;
    int32_t fontAtlasHeight;
    int32_t fontCharacterSet;
    int32_t fontStyle;
    float fontStyleModifier;
    int32_t fontRenderMode;
    bool fontKerning;
};

class LumitextFont : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(LumitextFont, ReravUveruv::ScriptableObject)
public:
    using CharacterDictionary = std::unordered_map<int32_t, Ref<GlyphInfo>>;
    using KerningDictionary = std::unordered_map<int32_t, Ref<KerningPair>>;

    int32_t fontAssetType; // not read at run time
    Ref<FaceInfo> m_fontInfo;
    int32_t fontHashCode;
    Ref<ReravUveruv::Texture2D> atlas;
    Ref<ReravUveruv::Material> material;
    int32_t materialHashCode;
    Ref<List<Ref<GlyphInfo>>> m_glyphInfoList;
    Ref<KerningTable> m_kerningInfo;
    Ref<KerningPair> m_kerningPair;
    Ref<LineBreakingTable> m_lineBreakingInfo;
    FontCreationSetting fontCreationSettings;
    bool propertiesChanged;
    Ref<Array<int32_t>> characterSet;
    float normalWeight;
    float boldWeight;
    float boldSpacing;
    uint8_t italicSlant;
    uint8_t tabSize;
    uint8_t previousTabSize;

    void Init();
    void OnEnable();
    void OnDisable() {}
    void OnValidate();

    void ReadFontDefinition();
    void AddFaceInfo(Ref<FaceInfo> face) { m_fontInfo = face; }
    void AddGlyphInfo(Ref<Array<Ref<GlyphInfo>>> glyphs);
    void AddKerningInfo(Ref<KerningTable> table) { m_kerningInfo = table; }
    // Each UTF-16 unit of the text once (first occurrence kept); empty for none.
    static LineBreakingTable::CharacterSet GetCharacters(Ref<ReravUveruv::TextAsset> textResource);

    Ref<FaceInfo> get_fontInfo() const { return m_fontInfo; }
    // Null until ReadFontDefinition has run.
    std::shared_ptr<const CharacterDictionary> get_characterDictionary() const { return m_characterDictionary; }
    std::shared_ptr<const KerningDictionary> get_kerningDictionary() const { return m_kerningDictionary; }
    Ref<KerningTable> get_kerningInfo() const { return m_kerningInfo; }
    Ref<LineBreakingTable> get_lineBreakingInfo() const { return m_lineBreakingInfo; }

    // An atlas texel position as texture coordinates: x / atlasWidth and 1 - y / atlasHeight (rows
    // from the top); (0, 0) when the face's atlas has no width or height.
    ReravUveruv::Vector2 TexelToUV(float x, float y) const;

private:
    std::shared_ptr<const CharacterDictionary> m_characterDictionary;
    std::shared_ptr<const KerningDictionary> m_kerningDictionary;
};

void RegisterFontAssetClasses(ScriptRuntime::ImageBuilder& image);
}
