// The font asset's glyph, kerning and line-breaking tables, the name hash, and the plain records.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"
#include "game/text/records/TextRecords.h"
#include "game/text/records/TextUtilities.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace TextKitTests
{
namespace
{
using namespace Game::Text;
namespace TextProtocol = Game::Protocol::Text;

class FontAssetTest : public TextKitTest
{
protected:
    static Ref<GlyphInfo> Glyph(const Ref<LumitextFont>& font, int32_t id)
    {
        auto map = font->get_characterDictionary();
        if (!map)
            return nullptr;
        auto it = map->find(id);
        return it == map->end() ? nullptr : it->second;
    }
};

TEST_F(FontAssetTest, DefaultsAndAFreshAssetHaveNoMapsUntilEnabled)
{
    Ref<LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
    EXPECT_EQ(0.0f, font->normalWeight);
    EXPECT_EQ(0.75f, font->boldWeight);
    EXPECT_EQ(7.0f, font->boldSpacing);
    EXPECT_EQ(35, font->italicSlant);
    EXPECT_EQ(10, font->tabSize);
    EXPECT_EQ(0, font->previousTabSize);
    // No face record: enabling builds nothing.
    EXPECT_EQ(nullptr, font->get_characterDictionary());
    font->OnEnable();
    EXPECT_EQ(nullptr, font->get_characterDictionary());
    EXPECT_TRUE(font->get_kerningInfo() != nullptr);
    EXPECT_EQ(0, font->get_kerningInfo()->kerningPairs->Count());
}

TEST_F(FontAssetTest, SynthesizedSpaceNoBreakSpaceLineFeedAndTab)
{
    Ref<LumitextFont> font = MakeFont({{65, 20, 25, 22}});
    font->OnEnable();
    Ref<GlyphInfo> space = Glyph(font, 32);
    ASSERT_TRUE(space != nullptr);
    EXPECT_FLOAT_EQ(30.0f / 5, space->width);
    EXPECT_FLOAT_EQ(40 * 0.25f, space->xAdvance);
    EXPECT_FLOAT_EQ(30, space->yOffset);
    EXPECT_FLOAT_EQ(40, space->height);
    Ref<GlyphInfo> noBreak = Glyph(font, 160);
    ASSERT_TRUE(noBreak != nullptr);
    EXPECT_NE(space.Get(), noBreak.Get()) << "a copy, not the same glyph";
    EXPECT_EQ(space->xAdvance, noBreak->xAdvance);
    Ref<GlyphInfo> lineFeed = Glyph(font, 10);
    ASSERT_TRUE(lineFeed != nullptr);
    EXPECT_EQ(10, lineFeed->width);
    EXPECT_EQ(0, lineFeed->xAdvance);
    EXPECT_EQ(lineFeed.Get(), Glyph(font, 13).Get()) << "CR is the synthesized LF when LF was missing";
    EXPECT_FLOAT_EQ(10 * 10, font->get_fontInfo()->tabWidth);
}

TEST_F(FontAssetTest, AFontWithASpaceKeepsItsAdvanceAndALineFeedWithoutCarriageReturnLeaves13Unmapped)
{
    Ref<LumitextFont> font = MakeFont({{32, 3, 9, 8}, {10, 0, 0, 0}});
    font->OnEnable();
    Ref<GlyphInfo> space = Glyph(font, 32);
    EXPECT_EQ(8, space->xAdvance);
    EXPECT_EQ(8, space->width);
    EXPECT_EQ(30, space->yOffset);
    EXPECT_EQ(40, space->height);
    EXPECT_EQ(nullptr, Glyph(font, 13));
}

TEST_F(FontAssetTest, TabWidthsFollowTheTabSizeAndOnValidateRebuilds)
{
    struct Case
    {
        uint8_t tabSize;
        float width, advance;
    };
    // No space in the font: ascender 25 and point size 32 give a space of width 5 and advance 8.
    for (const Case c : {Case{10, 77, 80}, Case{1, 5, 8}, Case{0, -3, 0}})
    {
        SCOPED_TRACE(int(c.tabSize));
        Ref<LumitextFont> font = MakeFont({{65, 1, 1, 1}});
        font->get_fontInfo()->ascender = 25;
        font->get_fontInfo()->pointSize = 32;
        font->OnEnable();
        font->tabSize = 3;
        font->OnValidate();
        font->tabSize = c.tabSize;
        font->OnValidate();
        EXPECT_EQ(c.tabSize, font->previousTabSize);
        Ref<GlyphInfo> tab = Glyph(font, 9);
        ASSERT_TRUE(tab != nullptr);
        EXPECT_FLOAT_EQ(c.width, tab->width);
        EXPECT_FLOAT_EQ(c.advance, tab->xAdvance);
        EXPECT_FLOAT_EQ(c.advance, font->get_fontInfo()->tabWidth);
        if (c.tabSize == 1)
        {
            Ref<GlyphInfo> space = Glyph(font, 32);
            EXPECT_EQ(space->width, tab->width);
            EXPECT_EQ(space->height, tab->height);
            EXPECT_EQ(space->xAdvance, tab->xAdvance);
        }
    }
}

TEST_F(FontAssetTest, OnValidateWithTheSameTabSizeBuildsNothing)
{
    Ref<LumitextFont> font = MakeFont({{65, 1, 1, 1}});
    font->previousTabSize = font->tabSize;
    font->OnValidate();
    EXPECT_EQ(nullptr, font->get_characterDictionary());
}

TEST_F(FontAssetTest, TheFirstGlyphOfAnIdWinsAndAddGlyphInfoPadsAndSortsStably)
{
    Ref<LumitextFont> font = MakeFont({{66, 1, 1, 1}, {65, 2, 2, 2}, {66, 3, 3, 3}, {64, 4, 4, 4}});
    EXPECT_EQ(4, font->get_fontInfo()->characterCount);
    ASSERT_TRUE(font->characterSet != nullptr);
    EXPECT_EQ((std::vector<int32_t>{66, 65, 66, 64}), std::vector<int32_t>(font->characterSet->begin(), font->characterSet->end()));
    const auto& list = font->m_glyphInfoList;
    ASSERT_EQ(4, list->Count());
    std::vector<std::pair<int32_t, float>> order;
    for (int32_t i = 0; i < list->Count(); ++i)
        order.push_back({(*list)[i]->id, (*list)[i]->width});
    EXPECT_EQ((std::vector<std::pair<int32_t, float>>{{64, 4}, {65, 2}, {66, 1}, {66, 3}}), order);
    EXPECT_EQ(5, (*list)[0]->yOffset) << "the face padding is added to yOffset";
    font->OnEnable();
    EXPECT_EQ(1, Glyph(font, 66)->width);
}

TEST_F(FontAssetTest, KerningKeysWrapAndARepeatedPairIsLoggedOnceWithBothCodes)
{
    EXPECT_EQ(65 + (86 << 16), KerningPairKey(65, 86).key);
    EXPECT_EQ(int32_t(uint32_t(0x7fff) + (uint32_t(0x12345) << 16)), KerningPairKey(0x7fff, 0x12345).key);

    Ref<LumitextFont> font = MakeFont({{65, 1, 1, 1}});
    Ref<KerningTable> table = ScriptRuntime::New<KerningTable>();
    table->kerningPairs->Add(KerningPair::New(65, 86, -2));
    table->kerningPairs->Add(KerningPair::New(65, 86, -5));
    table->kerningPairs->Add(KerningPair::New(86, 65, 1));
    font->AddKerningInfo(table);
    font->OnEnable();
    auto kerning = font->get_kerningDictionary();
    ASSERT_TRUE(kerning != nullptr);
    EXPECT_EQ(2u, kerning->size());
    EXPECT_EQ(-2, kerning->at(KerningPairKey(65, 86).key)->xAdvanceOffset);
    const std::vector<std::string> lines = log->Messages(3);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("65"));
    EXPECT_NE(std::string::npos, lines[0].find("86"));
    EXPECT_LT(lines[0].find("65"), lines[0].find("86"));
}

TEST_F(FontAssetTest, KerningTableAddRemoveAndStableSort)
{
    Ref<KerningTable> table = ScriptRuntime::New<KerningTable>();
    table->AddKerningPair();
    ASSERT_EQ(1, table->kerningPairs->Count());
    EXPECT_EQ(0, (*table->kerningPairs)[0]->leftCharacter);
    table->RemoveKerningPair(0);
    EXPECT_EQ(0, table->AddKerningPair(1, 2, 0.5f));
    EXPECT_EQ(-1, table->AddKerningPair(1, 2, 0.5f));
    EXPECT_EQ(1, table->kerningPairs->Count());
    table->AddKerningPair();
    EXPECT_EQ(2, table->kerningPairs->Count());
    EXPECT_EQ(0.5f, (*table->kerningPairs)[1]->xAdvanceOffset) << "a copy of the last pair";
    table->RemoveKerningPair(1, 2);
    EXPECT_EQ(1, table->kerningPairs->Count());
    table->RemoveKerningPair(9, 9);
    table->RemoveKerningPair(7);
    EXPECT_EQ(1, table->kerningPairs->Count());

    Ref<KerningTable> sorted = ScriptRuntime::New<KerningTable>();
    for (auto [l, r] : {std::pair{2, 1}, std::pair{1, 3}, std::pair{1, 2}})
        sorted->AddKerningPair(l, r, float(l * 10 + r));
    sorted->SortKerningPairs();
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int32_t i = 0; i < sorted->kerningPairs->Count(); ++i)
        order.push_back({(*sorted->kerningPairs)[i]->leftCharacter, (*sorted->kerningPairs)[i]->rightCharacter});
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 3}, {2, 1}}), order);
}

TEST_F(FontAssetTest, LineBreakingSetsComeFromTheTwoTextResourcesAndStayEmptyWithoutThem)
{
    Ref<LumitextFont> font = MakeFont({{65, 1, 1, 1}});
    font->OnEnable();
    EXPECT_TRUE(font->get_lineBreakingInfo()->leadingCharacters.empty());
    EXPECT_TRUE(font->get_lineBreakingInfo()->followingCharacters.empty());

    AddTextResource(TextProtocol::Resource::kLeadingCharacters, "([{([");
    font->ReadFontDefinition();
    const auto& leading = font->get_lineBreakingInfo()->leadingCharacters;
    EXPECT_EQ(3u, leading.size());
    EXPECT_EQ(u'[', leading.at('['));
    EXPECT_TRUE(font->get_lineBreakingInfo()->followingCharacters.empty());
}

TEST_F(FontAssetTest, NameHashesOfTheAssetAndItsMaterial)
{
    EXPECT_EQ(96354, LMT_TextUtilities::GetSimpleHashCode(String("abc")));
    EXPECT_EQ(0, LMT_TextUtilities::GetSimpleHashCode(String("")));
    EXPECT_EQ(0, LMT_TextUtilities::GetSimpleHashCode(String()));
    Ref<LumitextFont> font = MakeFont({{65, 1, 1, 1}}, "abc");
    font->material = MakeMaterial("red");
    font->OnEnable();
    EXPECT_EQ(96354, font->fontHashCode);
    EXPECT_EQ(112785, font->materialHashCode);
}

TEST_F(FontAssetTest, AnAtlasOfZeroSizeLoadsWithAWarningAndGivesZeroTextureCoordinates)
{
    Ref<LumitextFont> font = MakeFont({{65, 10, 10, 10}});
    EXPECT_EQ(ReravUveruv::Vector2(0.5f, 0.5f), font->TexelToUV(128, 64));
    font->get_fontInfo()->atlasWidth = 0;
    font->OnEnable();
    EXPECT_TRUE(font->get_characterDictionary() != nullptr);
    EXPECT_TRUE(log->Take(2, "zero width or height"));
    EXPECT_EQ(ReravUveruv::Vector2(0, 0), font->TexelToUV(128, 64));
}

// [SECTION] Records
TEST(TextRecords, ASpriteRecordWordsAndExtentsText)
{
    LMT_CharacterInfo sprite;
    sprite.type = 1;
    sprite.character = char16_t(kSpriteCharacterBase + 3);
    EXPECT_EQ(0xE003, int(sprite.character));

    LMT_CharacterInfo characters[3];
    characters[0].character = u'a';
    characters[1].character = u'b';
    characters[2].character = u'c';
    LMT_WordInfo word;
    word.firstCharacterIndex = word.lastCharacterIndex = 1;
    EXPECT_EQ("b", word.GetWord(characters, 3).ToUTF8());
    word.firstCharacterIndex = 0;
    word.lastCharacterIndex = 2;
    EXPECT_EQ("abc", word.GetWord(characters, 3).ToUTF8());
    word.firstCharacterIndex = 2;
    word.lastCharacterIndex = 1;
    EXPECT_EQ("", word.GetWord(characters, 3).ToUTF8());
    word.lastCharacterIndex = 9;
    EXPECT_EQ("c", word.GetWord(characters, 3).ToUTF8()) << "indices past the records are left out";

    EXPECT_EQ("Min (1.00, -2.50)   Max (3.25, 4.00)", Extents({1, -2.5f}, {3.25f, 4}).ToString());
    // The field order is the interface: the first fields sit where the copies expect them.
    EXPECT_EQ(0u, offsetof(LMT_CharacterInfo, character));
    EXPECT_LT(offsetof(LMT_CharacterInfo, vertex_TL), offsetof(LMT_CharacterInfo, topLeft));
    EXPECT_LT(offsetof(LMT_LineInfo, maxScale), offsetof(LMT_LineInfo, lineExtents));
    EXPECT_LT(offsetof(WordWrapState, lineInfo), offsetof(WordWrapState, meshExtents));
}
}
}
