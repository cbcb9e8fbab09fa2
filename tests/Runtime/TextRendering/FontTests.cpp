// The font asset: its stored form through every transferer (field order, meta flags, the dynamic
// font's empty records, the reference walk), the older versions (the line spacing of version 1,
// the grid fonts of version 3, "width" read as "advance"), the glyph lookup tables (case
// conversion, the start offset, size normalisation, duplicate and out-of-range glyph numbers),
// the texture fallback and the errors a load logs.

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "tests/Runtime/TextRendering/FontTestFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
template <bool kSwap, class T>
dynamic_array<uint8_t> WriteStream(T& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    data.Transfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    writer.GetCachedWriter().CompleteWriting();
    bytes.resize_uninitialized(end);
    return bytes;
}

template <bool kSwap, class T>
bool ReadStream(T& data, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    data.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

template <class T>
void ProxyTree(T& data, TypeTree& tree)
{
    ProxyTransfer proxy(tree, 0, &data, int(sizeof data));
    proxy.Transfer(data, "Base");
}

void SafeRead(Font& font, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    font.VirtualRedirectTransfer(reader);
}

bool Same(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The children of the root, one "name type flags" line each.
std::vector<std::string> TopFields(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (it.GetNode().m_Level == 1)
            fields.push_back(std::string(it.Name()) + " " + it.Type().c_str() + " " +
                             ((it.GetNode().m_MetaFlag & 1) ? "1" : "0"));
    }
    return fields;
}

std::vector<std::string> ChildrenOf(const TypeTree& tree, const char* type)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (std::strcmp(it.Type().c_str(), type) != 0)
            continue;
        const int level = it.GetNode().m_Level;
        for (size_t j = i + 1; j < tree.GetNodeCount(); ++j)
        {
            const TypeTreeIterator child(&tree, j);
            if (child.GetNode().m_Level <= level)
                break;
            if (child.GetNode().m_Level == level + 1)
                names.push_back(std::string(child.Name()) + ":" + child.Type().c_str());
        }
        break;
    }
    return names;
}

Font::CharacterInfo Glyph(int index, float advance, int size = 0, unsigned style = 0)
{
    Font::CharacterInfo info;
    info.index = index;
    info.advance = advance;
    info.size = size;
    info.style = style;
    info.uv = Font::CharacterRect(0.25f, 0.5f, 0.125f, 0.0625f);
    info.vert = Font::CharacterRect(1.0f, 2.0f, 3.0f, -4.0f);
    return info;
}

// A font of another version as stored: the fields the version had, a grid when asked, and the
// character records' advance under the old name "width" when asked.
struct StoredCharacter
{
    int index = 0;
    Font::CharacterRect uv, vert;
    float advance = 0.0f;
    bool flipped = false;
    bool oldName = false;
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(advance, oldName ? "width" : "advance");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

struct StoredFont
{
    int version = 4;
    std::string name = "Old";
    int asciiStartOffset = 0;
    float tracking = 1.0f;
    float lineSpacing = 16.0f;
    int characterSpacing = 1;
    int characterPadding = 0;
    int convertCase = 0;
    PPtr<Korvo::Material> material;
    std::vector<StoredCharacter> rects;
    PPtr<Texture> texture;
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, float>> kerning;
    float pixelScale = 1.0f;
    bool gridFont = false;
    int columns = 0;
    int rows = 0;
    std::vector<std::pair<int, float>> perCharacterKerning;
    float fontSize = 16.0f;

    static const char* GetTypeString() { return "Font"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(tracking, "m_Tracking");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(characterSpacing, "m_CharacterSpacing");
        transfer.Transfer(characterPadding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(rects, "m_CharacterRects");
        transfer.Transfer(texture, "m_Texture");
        transfer.TransferWithTypeString(kerning, "m_KerningValues", "map");
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Align();
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            if (gridFont)
            {
                transfer.Transfer(columns, "m_FontCountX");
                transfer.Transfer(rows, "m_FontCountY");
                transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
            }
        }
        transfer.Transfer(fontSize, "m_FontSize");
    }
};

class FontAssetTest : public FontFixture
{
protected:
    // The stored font read through the tolerant reader with its own tree, then awakened.
    Font* LoadStored(StoredFont& stored)
    {
        TypeTree tree;
        ProxyTree(stored, tree);
        const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
        Font* font = MakeFont();
        SafeRead(*font, tree, bytes);
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return font;
    }

    // A static font with records, kerning out of order, names, a fallback, a material and a texture.
    Font* MakeStaticFont()
    {
        Font* font = MakeFont();
        font->SetName("Baked");
        font->SetFontSize(12);
        font->SetAscent(9.5f);
        font->SetFontRenderingMode(1);
        font->SetDefaultStyle(2);
        font->SetMaterial(Make<Korvo::Material>());
        font->SetTexture(PPtr<Texture>(Make<Texture2D>()));
        font->GetCharacterRects() = {Glyph('A', 7.0f), Glyph(300, 9.0f), Glyph('b', 5.0f)};
        font->GetCharacterRects()[1].flipped = true;
        font->GetKerningValues() = {{{'b', 'A'}, -1.0f}, {{'A', 'V'}, -2.0f}, {{'A', 'T'}, -0.5f}};
        font->GetFontNames() = {"Baked", "Second"};
        font->GetFallbackFonts() = {PPtr<Font>(MakeFont())};
        font->GetFontData() = {'x', 'y', 'z'};
        return font;
    }
};
} // namespace

TEST_F(FontAssetTest, TypeTreeHasTheStoredFieldsInOrderWithTheirMetaFlags)
{
    Font* font = MakeFont();
    TypeTree tree;
    GenerateTypeTree(*font, &tree);
    EXPECT_STREQ(TypeTreeIterator(&tree, 0).Type().c_str(), "Font");
    EXPECT_EQ(TopFields(tree), (std::vector<std::string>{
                                   "m_Name string 1", "m_AsciiStartOffset int 0", "m_Tracking float 0",
                                   "m_LineSpacing float 0", "m_CharacterSpacing int 0", "m_CharacterPadding int 0",
                                   "m_ConvertCase int 0", "m_DefaultMaterial PPtr<Material> 0",
                                   "m_CharacterRects vector 0", "m_Texture PPtr<Texture> 1",
                                   "m_KerningValues map 1", "m_PixelScale float 1", "m_FontData vector 1",
                                   "m_FontSize float 1", "m_Ascent float 1", "m_DefaultStyle unsigned int 1",
                                   "m_FontNames vector 1", "m_FallbackFonts vector 1", "m_FontRenderingMode int 0"}));
    EXPECT_EQ(ChildrenOf(tree, "CharacterInfo"), (std::vector<std::string>{"index:int", "uv:Rectf", "vert:Rectf",
                                                                           "advance:float", "flipped:bool"}));
    EXPECT_EQ(ChildrenOf(tree, "Rectf"),
              (std::vector<std::string>{"x:float", "y:float", "width:float", "height:float"}));
    // Kerning pairs are (u16, u16) then the offset.
    std::vector<std::string> pair = ChildrenOf(tree, "pair");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], "first:pair");
    EXPECT_EQ(pair[1], "second:float");
}

TEST_F(FontAssetTest, StaticFontReadsBackThroughEveryReader)
{
    Font* font = MakeStaticFont();
    const dynamic_array<uint8_t> bytes = WriteStream<false>(*font);

    Font* streamed = MakeFont();
    ASSERT_TRUE(ReadStream<false>(*streamed, bytes));
    // The font as read (its kerning sorted) writes the same bytes for every reader.
    const dynamic_array<uint8_t> reference = WriteStream<false>(*streamed);
    EXPECT_EQ(reference.size(), bytes.size());
    EXPECT_EQ(streamed->GetFontSize(), 12);
    EXPECT_EQ(streamed->GetCharacterRects().size(), 3u);
    EXPECT_TRUE(streamed->GetCharacterRects()[1].flipped);
    EXPECT_EQ(streamed->GetFontNames(), (std::vector<std::string>{"Baked", "Second"}));
    EXPECT_EQ(streamed->GetTexturePPtr(), font->GetTexturePPtr());
    // Sorted on load: lookups binary-search the pairs.
    const Font::KerningValues sorted = {{{'A', 'T'}, -0.5f}, {{'A', 'V'}, -2.0f}, {{'b', 'A'}, -1.0f}};
    EXPECT_EQ(streamed->GetKerningValues(), sorted);

    const dynamic_array<uint8_t> swapped = WriteStream<true>(*font);
    EXPECT_FALSE(Same(swapped, bytes));
    Font* fromSwapped = MakeFont();
    ASSERT_TRUE(ReadStream<true>(*fromSwapped, swapped));
    EXPECT_TRUE(Same(WriteStream<false>(*fromSwapped), reference));

    TypeTree tree;
    GenerateTypeTree(*font, &tree);
    Font* tolerant = MakeFont();
    SafeRead(*tolerant, tree, bytes);
    EXPECT_TRUE(Same(WriteStream<false>(*tolerant), reference));
    Font* again = MakeFont();
    ASSERT_TRUE(ReadStream<false>(*again, reference));
    EXPECT_TRUE(Same(WriteStream<false>(*again), reference));
}

TEST_F(FontAssetTest, ReferenceWalkVisitsMaterialTextureAndFallbacks)
{
    class Collect : public GenerateIDFunctor
    {
    public:
        int GenerateInstanceID(int id, TransferMetaFlags) override
        {
            seen.push_back(id);
            return id;
        }
        std::vector<int> seen;
    } collect;
    Font* font = MakeStaticFont();
    font->GetFallbackFonts().push_back(PPtr<Font>(MakeFont()));
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&collect);
    font->VirtualRedirectTransfer(remap);
    EXPECT_EQ(collect.seen, (std::vector<int>{font->GetMaterial().GetInstanceID(), font->GetTexturePPtr().GetInstanceID(),
                                              font->GetFallbackFonts()[0].GetInstanceID(),
                                              font->GetFallbackFonts()[1].GetInstanceID()}));
}

TEST_F(FontAssetTest, DynamicFontWritesNoRecordsAndDropsStoredOnes)
{
    Font* dynamicFont = MakeFont();
    dynamicFont->SetConvertCase(Font::kDynamicFont);
    Font* empty = MakeFont();
    empty->SetConvertCase(Font::kDynamicFont);
    dynamicFont->GetCharacterRects() = {Glyph('A', 7.0f), Glyph('B', 8.0f)};
    EXPECT_TRUE(Same(WriteStream<false>(*dynamicFont), WriteStream<false>(*empty)));

    // Records stored in a dynamic font's bytes (by another writer) are read and discarded.
    StoredFont stored;
    stored.convertCase = Font::kDynamicFont;
    stored.rects.resize(2);
    stored.rects[0].index = 'A';
    stored.rects[0].advance = 3.0f;
    Font* loaded = LoadStored(stored);
    EXPECT_TRUE(loaded->IsDynamic());
    EXPECT_TRUE(loaded->GetCharacterRects().empty());
    EXPECT_EQ(loaded->GetCharacterAdvance('A', 0, 0), 0.0f);
}

TEST_F(FontAssetTest, StoredFontSizeIsTruncatedAndBounded)
{
    const struct
    {
        float stored;
        int size;
    } kCases[] = {{12.7f, 12}, {-3.9f, -3}, {0.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                  {1e20f, INT_MAX}, {-1e20f, INT_MIN}};
    for (const auto& c : kCases)
        EXPECT_EQ(TextRenderingPrivate::FontSizeFromStored(c.stored), c.size) << c.stored;
    StoredFont stored;
    stored.fontSize = 20.9f;
    EXPECT_EQ(LoadStored(stored)->GetFontSize(), 20);
}

TEST_F(FontAssetTest, OlderVersionsConvert)
{
    StoredFont v1;
    v1.version = 1;
    v1.lineSpacing = 15.0f;
    EXPECT_FLOAT_EQ(LoadStored(v1)->GetLineSpacing(), 16.0f);
    StoredFont v2;
    v2.version = 2;
    v2.lineSpacing = 15.0f;
    EXPECT_FLOAT_EQ(LoadStored(v2)->GetLineSpacing(), 15.0f);

    // The old name of the advance.
    StoredFont named;
    named.rects.resize(1);
    named.rects[0].index = 'W';
    named.rects[0].advance = 11.0f;
    named.rects[0].oldName = true;
    EXPECT_FLOAT_EQ(LoadStored(named)->GetCharacterAdvance('W', 0, 0), 11.0f);
}

TEST_F(FontAssetTest, GridFontOfVersion3ConvertsToPixelRects)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 256, kTexFormatAlpha8, 0, 1, 1));
    StoredFont stored;
    stored.version = 3;
    stored.texture = PPtr<Texture>(texture);
    stored.gridFont = true;
    stored.columns = 16;
    stored.rows = 16;
    stored.lineSpacing = 1.0f;
    stored.asciiStartOffset = 32;
    stored.perCharacterKerning = {{'A', 0.5f}, {'B', 0.25f}, {'A', 0.75f}};
    Font* font = LoadStored(stored);
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 16.0f);
    ASSERT_EQ(font->GetCharacterRects().size(), 256u);
    const Font::CharacterInfo& a = font->GetCharacterRects()['A' - 32];
    EXPECT_EQ(a.vert, Rectf(0.0f, 0.0f, 16.0f, -16.0f));
    EXPECT_FLOAT_EQ(a.advance, 12.0f); // the last matching entry, times 16
    EXPECT_FLOAT_EQ(font->GetCharacterRects()[0].advance, 16.0f);
    // Cell 33 is column 1 of row 2.
    EXPECT_FLOAT_EQ(a.uv.x, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(a.uv.y, 1.0f - 2.0f / 16.0f - 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(a.uv.width, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(a.uv.height, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 12.0f);

    // Without a texture the scale is 1.
    StoredFont bare = stored;
    bare.texture = PPtr<Texture>();
    Font* unscaled = LoadStored(bare);
    EXPECT_FLOAT_EQ(unscaled->GetPixelScale(), 1.0f);
    EXPECT_EQ(unscaled->GetCharacterRects()[0].vert, Rectf(0.0f, 0.0f, 1.0f, -1.0f));
}

TEST_F(FontAssetTest, OutOfRangeGridIsRefusedBeforeAllocating)
{
    const int kCases[][2] = {{100000, 100000}, {65536, 2}, {0, 16}, {16, -1}, {INT_MAX, INT_MAX}};
    for (const auto& c : kCases)
    {
        Messages().clear();
        StoredFont stored;
        stored.version = 3;
        stored.gridFont = true;
        stored.columns = c[0];
        stored.rows = c[1];
        Font* font = LoadStored(stored);
        EXPECT_TRUE(font->GetCharacterRects().empty()) << c[0] << " x " << c[1];
        EXPECT_EQ(Count("cells is out of range"), 1) << c[0] << " x " << c[1];
        EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0f);
    }
}

TEST_F(FontAssetTest, LookupTablesOfAStaticFont)
{
    Font* font = MakeFont();
    // Position 3 has index -1 and takes its position; -2 and -5 are glyph numbers above 255.
    font->GetCharacterRects() = {Glyph('A', 7.0f), Glyph(300, 9.0f), Glyph(300, 4.0f), Glyph(-1, 6.0f),
                                 Glyph(-5, 2.0f), Glyph(-2, 1.5f), Glyph(255, 3.0f)};
    font->CacheRects();
    EXPECT_EQ(font->GetCharacterRects()[3].index, 3);
    EXPECT_EQ(font->GetCharacterRects()[5].index, -2);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 7.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(300, 0, 0), 9.0f); // the first of two records
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(3, 0, 0), 6.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(255, 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(unsigned(-5), 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(unsigned(-2), 0, 0), 1.5f);
    EXPECT_EQ(font->GetCharacterAdvance('B', 0, 0), 0.0f);
    EXPECT_TRUE(font->HasCharacter('A', 0, 0));
    EXPECT_FALSE(font->HasCharacter('B', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture(300, 0, 0));

    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(1.0f, 2.0f, 3.0f, -4.0f));
    EXPECT_EQ(uv, Rectf(0.25f, 0.5f, 0.125f, 0.0625f));
    EXPECT_FALSE(flipped);
    font->GetCharacterRenderInfo('B', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
    font->GetCharacterRenderInfo(1000, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());

    font->SetTracking(2.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 14.0f);
}

TEST_F(FontAssetTest, CaseConversionFoldsAsciiLettersAndKeepsTheWholeCode)
{
    Font* font = MakeFont();
    font->GetCharacterRects() = {Glyph('A', 7.0f), Glyph('a', 5.0f), Glyph(0xE9, 8.0f), Glyph(0x161, 9.0f)};
    font->CacheRects();
    const struct
    {
        int convertCase;
        unsigned character;
        float advance;
    } kCases[] = {
        {1, 'a', 7.0f},     {1, 'A', 7.0f},   {2, 'A', 5.0f},     {2, 'a', 5.0f},    {0, 'a', 5.0f},
        {1, 0xE9, 8.0f},    {2, 0xE9, 8.0f},  {1, 0x161, 9.0f},   {2, 0x161, 9.0f},  {1, 0x141, 0.0f},
    };
    for (const auto& c : kCases)
    {
        font->SetConvertCase(c.convertCase);
        EXPECT_FLOAT_EQ(font->GetCharacterAdvance(c.character, 0, 0), c.advance)
            << "case " << c.convertCase << " code " << c.character;
    }
    font->SetConvertCase(0);
    font->SetAsciiStartOffset(32);
    EXPECT_EQ(font->GetGlyphNo(' '), 0u);
    EXPECT_EQ(font->GetGlyphNo('A'), 33u);
}

TEST_F(FontAssetTest, SizesNormaliseForDynamicFonts)
{
    Font* font = MakeFont();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(16);
    font->GetCharacterRects() = {Glyph('A', 7.0f), Glyph('A', 9.0f, 500), Glyph('A', 4.0f, 0, 1),
                                 Glyph('A', 3.0f, -4)};
    font->CacheRects();
    const struct
    {
        int size;
        unsigned style;
        float advance;
    } kCases[] = {{0, 0, 7.0f}, {16, 0, 7.0f}, {800, 0, 9.0f}, {500, 0, 9.0f}, {16, 1, 4.0f},
                  {-4, 0, 3.0f}, {20, 0, 0.0f}, {0, 2, 0.0f}};
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', c.size, c.style), c.advance) << c.size << "/" << c.style;
    EXPECT_EQ(Count("only supported for dynamic fonts"), 0);
    EXPECT_TRUE(font->HasCharacter('A', 300, 3)); // a dynamic font has every printable code
    EXPECT_FALSE(font->HasCharacter('\n', 0, 0));
}

TEST_F(FontAssetTest, StaticFontAnswersOverridesAsTheDefaultAndLogs)
{
    Font* font = MakeFont();
    font->SetFontSize(12);
    font->GetCharacterRects() = {Glyph('A', 7.0f), Glyph('A', 9.0f, 0, 1)};
    font->CacheRects();
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 1), 7.0f);
    EXPECT_EQ(Count("Font size and style overrides are only supported for dynamic fonts."), 1);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 20, 0), 7.0f);
    EXPECT_EQ(Count("Font size and style overrides are only supported for dynamic fonts."), 2);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 12, 0), 7.0f); // its own size counts as 0
    EXPECT_EQ(Count("Font size and style overrides are only supported for dynamic fonts."), 2);
}

TEST_F(FontAssetTest, TextureFallsBackToTheMaterialsMainTexture)
{
    Font* font = MakeFont();
    EXPECT_TRUE(font->GetTexture().IsNull());
    Korvo::Material* material = Make<Korvo::Material>();
    Texture2D* mainTex = Make<Texture2D>();
    material->GetSavedProperties().m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Texture = mainTex;
    font->SetMaterial(material);
    EXPECT_EQ(font->GetTexture().GetInstanceID(), mainTex->GetInstanceID());
    Texture2D* own = Make<Texture2D>();
    font->SetTexture(PPtr<Texture>(own));
    EXPECT_EQ(font->GetTexture().GetInstanceID(), own->GetInstanceID());
}

TEST_F(FontAssetTest, DynamicFontLoadErrors)
{
    Font* unnamed = MakeDynamicFont("");
    EXPECT_EQ(Count("Font does not contain font names!"), 1);
    EXPECT_EQ(unnamed->GetFontNames(), (std::vector<std::string>{"Arial"}));

    Font* corrupt = MakeFont();
    corrupt->SetConvertCase(Font::kDynamicFont);
    corrupt->SetFontSize(16);
    corrupt->GetFontNames() = {"Broken"};
    corrupt->GetFontData() = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    corrupt->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Count("Failed to load font from memory"), 1);
    EXPECT_TRUE(corrupt->GetDynamicFontData().IsEmpty());
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    EXPECT_EQ(corrupt->GetCharacterBitmap(width, height, pitch, vert, advance, 'A', 0, 1.0f, 0), nullptr);
    EXPECT_TRUE(corrupt->GetCharacterRects().empty());
}
