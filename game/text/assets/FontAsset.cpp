#include "game/text/assets/FontAsset.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/records/TextUtilities.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Game::Text
{
namespace TextProtocol = Game::Protocol::Text;

Ref<GlyphInfo> GlyphInfo::Clone() const
{
    Ref<GlyphInfo> copy = ScriptRuntime::New<GlyphInfo>();
    copy->id = id;
    copy->x = x;
    copy->y = y;
    copy->width = width;
    copy->height = height;
    copy->xOffset = xOffset;
    copy->yOffset = yOffset;
    copy->xAdvance = xAdvance;
    return copy;
}

Ref<KerningPair> KerningPair::New(int32_t left, int32_t right, float offset)
{
    Ref<KerningPair> pair = ScriptRuntime::New<KerningPair>();
    pair->leftCharacter = left;
    pair->rightCharacter = right;
    pair->xAdvanceOffset = offset;
    return pair;
}

// [SECTION] KerningTable
namespace
{
std::vector<Ref<KerningPair>> PairsOf(const Ref<List<Ref<KerningPair>>>& list)
{
    std::vector<Ref<KerningPair>> pairs;
    if (list)
        for (int32_t i = 0; i < list->Count(); ++i)
            pairs.push_back((*list)[i]);
    return pairs;
}
Ref<List<Ref<KerningPair>>> ListOf(const std::vector<Ref<KerningPair>>& pairs)
{
    Ref<List<Ref<KerningPair>>> list = NewScriptList<Ref<KerningPair>>();
    for (const Ref<KerningPair>& pair : pairs)
        list->Add(pair);
    return list;
}
}

void KerningTable::Init() { kerningPairs = NewScriptList<Ref<KerningPair>>(); }

void KerningTable::AddKerningPair()
{
    if (!kerningPairs)
        kerningPairs = NewScriptList<Ref<KerningPair>>();
    const int32_t count = kerningPairs->Count();
    Ref<KerningPair> last = count > 0 ? (*kerningPairs)[count - 1] : nullptr;
    kerningPairs->Add(last ? KerningPair::New(last->leftCharacter, last->rightCharacter, last->xAdvanceOffset)
                           : KerningPair::New(0, 0, 0));
}

int32_t KerningTable::AddKerningPair(int32_t left, int32_t right, float offset)
{
    if (!kerningPairs)
        kerningPairs = NewScriptList<Ref<KerningPair>>();
    for (int32_t i = 0; i < kerningPairs->Count(); ++i)
    {
        const Ref<KerningPair>& pair = (*kerningPairs)[i];
        if (pair && pair->leftCharacter == left && pair->rightCharacter == right)
            return -1;
    }
    kerningPairs->Add(KerningPair::New(left, right, offset));
    return 0;
}

void KerningTable::RemoveKerningPair(int32_t left, int32_t right)
{
    std::vector<Ref<KerningPair>> pairs = PairsOf(kerningPairs);
    auto it = std::find_if(pairs.begin(), pairs.end(), [&](const Ref<KerningPair>& pair) {
        return pair && pair->leftCharacter == left && pair->rightCharacter == right;
    });
    if (it == pairs.end())
        return;
    pairs.erase(it);
    kerningPairs = ListOf(pairs);
}

void KerningTable::RemoveKerningPair(int32_t index)
{
    std::vector<Ref<KerningPair>> pairs = PairsOf(kerningPairs);
    if (index < 0 || size_t(index) >= pairs.size())
        return;
    pairs.erase(pairs.begin() + index);
    kerningPairs = ListOf(pairs);
}

void KerningTable::SortKerningPairs()
{
    std::vector<Ref<KerningPair>> pairs = PairsOf(kerningPairs);
    if (pairs.empty())
        return;
    std::stable_sort(pairs.begin(), pairs.end(), [](const Ref<KerningPair>& a, const Ref<KerningPair>& b) {
        const int64_t al = a ? a->leftCharacter : 0, bl = b ? b->leftCharacter : 0;
        if (al != bl)
            return al < bl;
        return (a ? a->rightCharacter : 0) < (b ? b->rightCharacter : 0);
    });
    kerningPairs = ListOf(pairs);
}

// [SECTION] LumitextFont
void LumitextFont::Init()
{
    m_kerningInfo = ScriptRuntime::New<KerningTable>();
    m_lineBreakingInfo = ScriptRuntime::New<LineBreakingTable>();
    normalWeight = 0.0f;
    boldWeight = 0.75f;
    boldSpacing = 7.0f;
    italicSlant = 35;
    tabSize = 10;
    previousTabSize = 0;
}

void LumitextFont::OnEnable()
{
    if (!m_characterDictionary)
        ReadFontDefinition();
}

void LumitextFont::OnValidate()
{
    if (tabSize != previousTabSize)
    {
        previousTabSize = tabSize;
        ReadFontDefinition();
    }
}

LineBreakingTable::CharacterSet LumitextFont::GetCharacters(Ref<ReravUveruv::TextAsset> textResource)
{
    LineBreakingTable::CharacterSet characters;
    if (!textResource)
        return characters;
    const String text = textResource->get_text();
    for (char16_t unit : text.Units())
        characters.emplace(int32_t(unit), unit);
    return characters;
}

namespace
{
Ref<GlyphInfo> NewGlyph(int32_t id, float x, float y, float width, float height, float xOffset, float yOffset, float xAdvance)
{
    Ref<GlyphInfo> glyph = ScriptRuntime::New<GlyphInfo>();
    glyph->id = id;
    glyph->x = x;
    glyph->y = y;
    glyph->width = width;
    glyph->height = height;
    glyph->xOffset = xOffset;
    glyph->yOffset = yOffset;
    glyph->xAdvance = xAdvance;
    return glyph;
}

Ref<ReravUveruv::TextAsset> LoadText(const char* path)
{
    return ReravUveruv::As<ReravUveruv::TextAsset>(ReravUveruv::Resources::Load(String(path)).Get());
}

bool HasArea(float size) { return std::isfinite(size) && size > 0.0f; }
}

void LumitextFont::ReadFontDefinition()
{
    const Ref<FaceInfo> face = m_fontInfo;
    if (!face)
        return;

    auto characters = std::make_shared<CharacterDictionary>();
    if (m_glyphInfoList)
        for (int32_t i = 0; i < m_glyphInfoList->Count(); ++i)
            if (const Ref<GlyphInfo>& glyph = (*m_glyphInfoList)[i])
                characters->emplace(glyph->id, glyph);

    Ref<GlyphInfo> space;
    if (auto it = characters->find(32); it != characters->end())
    {
        space = it->second;
        space->width = space->xAdvance;
        space->height = face->ascender - face->descender;
        space->yOffset = face->ascender;
    }
    else
    {
        space = NewGlyph(32, 0, 0, face->ascender / 5.0f, face->ascender - face->descender, 0, face->ascender,
                         face->pointSize * 0.25f);
        characters->emplace(32, space);
    }
    if (!characters->count(160))
        characters->emplace(160, space->Clone());
    if (!characters->count(10))
    {
        Ref<GlyphInfo> lineFeed = NewGlyph(10, 0, 0, 10, space->height, 0, space->yOffset, 0);
        characters->emplace(10, lineFeed);
        if (!characters->count(13))
            characters->emplace(13, lineFeed);
    }
    Ref<GlyphInfo> tab;
    if (auto it = characters->find(9); it != characters->end())
        tab = it->second;
    else
    {
        const float tabs = float(tabSize);
        tab = NewGlyph(9, space->x, space->y, space->width * tabs + (space->xAdvance - space->width) * (tabs - 1.0f),
                       space->height, space->xOffset, space->yOffset, space->xAdvance * tabs);
        characters->emplace(9, tab);
    }
    face->tabWidth = tab->xAdvance;
    m_characterDictionary = characters;

    auto kerning = std::make_shared<KerningDictionary>();
    if (m_kerningInfo && m_kerningInfo->kerningPairs)
    {
        const Ref<List<Ref<KerningPair>>>& pairs = m_kerningInfo->kerningPairs;
        for (int32_t i = 0; i < pairs->Count(); ++i)
        {
            const Ref<KerningPair>& pair = (*pairs)[i];
            if (!pair)
                continue;
            const KerningPairKey key(pair->leftCharacter, pair->rightCharacter);
            if (!kerning->emplace(key.key, pair).second)
                KitLog(FormatKitText(TextProtocol::Log::kDuplicateKerningPair,
                                     {std::to_string(key.leftCharacter), std::to_string(key.rightCharacter)}));
        }
    }
    m_kerningDictionary = kerning;

    Ref<LineBreakingTable> lineBreaking = ScriptRuntime::New<LineBreakingTable>();
    if (Ref<ReravUveruv::TextAsset> leading = LoadText(TextProtocol::Resource::kLeadingCharacters))
        lineBreaking->leadingCharacters = GetCharacters(leading);
    if (Ref<ReravUveruv::TextAsset> following = LoadText(TextProtocol::Resource::kFollowingCharacters))
        lineBreaking->followingCharacters = GetCharacters(following);
    m_lineBreakingInfo = lineBreaking;

    const String name = get_name();
    fontHashCode = LMT_TextUtilities::GetSimpleHashCode(name);
    if (!HasArea(face->atlasWidth) || !HasArea(face->atlasHeight))
        KitLogWarning(FormatKitText(TextProtocol::Log::kAtlasWithoutSize, {name.ToUTF8()}), this);
    if (material)
        materialHashCode = LMT_TextUtilities::GetSimpleHashCode(material->get_name());
}

void LumitextFont::AddGlyphInfo(Ref<Array<Ref<GlyphInfo>>> glyphs)
{
    const size_t count = glyphs ? glyphs->GetLength() : 0;
    const float padding = m_fontInfo ? m_fontInfo->padding : 0.0f;
    if (m_fontInfo)
        m_fontInfo->characterCount = int32_t(count);
    characterSet = ScriptRuntime::NewArray<int32_t>(count);
    std::vector<Ref<GlyphInfo>> copies;
    copies.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Ref<GlyphInfo>& in = (*glyphs)[i];
        if (!in)
            continue;
        copies.push_back(NewGlyph(in->id, in->x, in->y, in->width, in->height, in->xOffset, in->yOffset + padding, in->xAdvance));
        (*characterSet)[i] = in->id;
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Ref<GlyphInfo>& a, const Ref<GlyphInfo>& b) { return a->id < b->id; });
    m_glyphInfoList = NewScriptList<Ref<GlyphInfo>>();
    for (const Ref<GlyphInfo>& glyph : copies)
        m_glyphInfoList->Add(glyph);
}

ReravUveruv::Vector2 LumitextFont::TexelToUV(float x, float y) const
{
    if (!m_fontInfo || !HasArea(m_fontInfo->atlasWidth) || !HasArea(m_fontInfo->atlasHeight))
        return ReravUveruv::Vector2(0, 0);
    return ReravUveruv::Vector2(x / m_fontInfo->atlasWidth, 1.0f - y / m_fontInfo->atlasHeight);
}

void RegisterFontAssetClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Lumitext";
    image.Class<FaceInfo>(ns, "FaceInfo")
        .Serializable()
        .Field("name", &FaceInfo::name)
        .Field("pointSize", &FaceInfo::pointSize)
        .Field("padding", &FaceInfo::padding)
        .Field("lineHeight", &FaceInfo::lineHeight)
        .Field("baseline", &FaceInfo::baseline)
        .Field("ascender", &FaceInfo::ascender)
        .Field("descender", &FaceInfo::descender)
        .Field("centerLine", &FaceInfo::centerLine)
        .Field("scriptOffsetA", &FaceInfo::scriptOffsetA)
        .Field("scriptOffsetB", &FaceInfo::scriptOffsetB)
        .Field("scriptSizeRatio", &FaceInfo::scriptSizeRatio)
        .Field("underlineOffset", &FaceInfo::underlineOffset)
        .Field("underlineThickness", &FaceInfo::underlineThickness)
        .Field("tabWidth", &FaceInfo::tabWidth)
        .Field("characterCount", &FaceInfo::characterCount)
        .Field("atlasWidth", &FaceInfo::atlasWidth)
        .Field("atlasHeight", &FaceInfo::atlasHeight);
    image.Class<GlyphInfo>(ns, "GlyphInfo")
        .Serializable()
        .Field("id", &GlyphInfo::id)
        .Field("x", &GlyphInfo::x)
        .Field("y", &GlyphInfo::y)
        .Field("width", &GlyphInfo::width)
        .Field("height", &GlyphInfo::height)
        .Field("xOffset", &GlyphInfo::xOffset)
        .Field("yOffset", &GlyphInfo::yOffset)
        .Field("xAdvance", &GlyphInfo::xAdvance);
    image.Class<KerningPair>(ns, "KerningPair")
        .Serializable()
        .Field("leftCharacter", &KerningPair::leftCharacter)
        .Field("rightCharacter", &KerningPair::rightCharacter)
        .Field("xAdvanceOffset", &KerningPair::xAdvanceOffset);
    image.Class<KerningTable>(ns, "KerningTable")
        .Serializable()
        .Field("kerningPairs", &KerningTable::kerningPairs)
        .Constructor<&KerningTable::Init>();
    image.Class<LineBreakingTable>(ns, "LineBreakingTable");
    image.ValueType<FontCreationSetting>(ns, "FontCreationSetting")
        .Serializable()
        .Field("fontSourcePath", &FontCreationSetting::fontSourcePath)
        .Field("fontSizingMode", &FontCreationSetting::fontSizingMode)
        .Field("fontSize", &FontCreationSetting::fontSize)
        .Field("fontPadding", &FontCreationSetting::fontPadding)
        .Field("fontPackingMode", &FontCreationSetting::fontPackingMode)
        .Field("fontAtlasWidth", &FontCreationSetting::fontAtlasWidth)
        .Field("fontAtlasHeight", &FontCreationSetting::fontAtlasHeight)
        .Field("fontCharacterSet", &FontCreationSetting::fontCharacterSet)
        .Field("fontStyle", &FontCreationSetting::fontStyle)
        .Field("fontStyleModifier", &FontCreationSetting::fontStyleModifier)
        .Field("fontRenderMode", &FontCreationSetting::fontRenderMode)
        .Field("fontKerning", &FontCreationSetting::fontKerning);
    image.Class<LumitextFont>(ns, "LumitextFont")
        .Messages()
        .Field("fontAssetType", &LumitextFont::fontAssetType)
        .Field("m_fontInfo", &LumitextFont::m_fontInfo)
        .Field("fontHashCode", &LumitextFont::fontHashCode)
        .Field("atlas", &LumitextFont::atlas)
        .Field("material", &LumitextFont::material)
        .Field("materialHashCode", &LumitextFont::materialHashCode)
        .Field("m_glyphInfoList", &LumitextFont::m_glyphInfoList)
        .Field("m_kerningInfo", &LumitextFont::m_kerningInfo)
        .Field("m_kerningPair", &LumitextFont::m_kerningPair)
        .Field("fontCreationSettings", &LumitextFont::fontCreationSettings)
        .Field("propertiesChanged", &LumitextFont::propertiesChanged)
        .Field("characterSet", &LumitextFont::characterSet)
        .Field("normalWeight", &LumitextFont::normalWeight)
        .Field("boldWeight", &LumitextFont::boldWeight)
        .Field("boldSpacing", &LumitextFont::boldSpacing)
        .Field("italicSlant", &LumitextFont::italicSlant)
        .Field("tabSize", &LumitextFont::tabSize)
        .Field("previousTabSize", &LumitextFont::previousTabSize)
        .Constructor<&LumitextFont::Init>();
}
}
