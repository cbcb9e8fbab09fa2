// The dynamic glyph atlas: packing with synthetic glyph boxes (first cell, cell sizes, rotation,
// repacking, pages), the glyph key (own size as 0, sizes above 500), refilling and growing when
// full, the size limit, one rebuilt notification per outermost rebuild, measuring, glyphs that
// cannot be rasterised, the CPU-image path, and DejaVu Sans end to end against a committed atlas.

#include "tests/Runtime/TextRendering/TextTestFont.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/TextRendering/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

using TextRenderingPrivate::Font;
using texttest::Box;

namespace
{
Box Square(unsigned side, float advance = 10.0f)
{
    Box box;
    box.width = box.height = side;
    box.top = float(side);
    box.advance = advance;
    return box;
}

int s_Rebuilt = 0;
void CountRebuilt(Font&) { ++s_Rebuilt; }

class FontAtlasTest : public TextFixture
{
protected:
    FontAtlasTest()
    {
        s_Rebuilt = 0;
        TextRenderingPrivate::SetTextureRebuiltObserverForTests(&CountRebuilt);
    }
    // The load's notification is not counted.
    Font* MakeTextFont(int size = 16)
    {
        Font* font = TextFixture::MakeTextFont(size);
        s_Rebuilt = 0;
        return font;
    }
    // Glyphs A to P fill one 128 page each (a 121 x 121 cell).
    void BigGlyphs()
    {
        for (unsigned c = 'A'; c <= 'P'; ++c)
            m_Raster.boxes[c] = Square(120);
    }
    static size_t Records(Font& font) { return font.GetCharacterRects().size(); }
};
} // namespace

TEST_F(FontAtlasTest, NewFontStartsWithFourPagesAndPacksTheFirstGlyphAtTheOrigin)
{
    Font* font = MakeTextFont(16);
    EXPECT_EQ(font->GetAtlasWidth(), 256u);
    EXPECT_EQ(font->GetAtlasHeight(), 256u);
    EXPECT_EQ(font->GetPageSide(), 128u);
    EXPECT_EQ(font->GetPageIndex(), 0u);
    Texture2D* texture = static_cast<Texture2D*>(font->GetTexturePPtr().Resolve());
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataFormat(), 1);
    EXPECT_TRUE(texture->IsUnreloadable());
    // The clear: the whole atlas of zeros.
    ASSERT_EQ(m_Uploads->uploads.size(), 1u);
    EXPECT_EQ(m_Uploads->uploads[0].width, 256);
    EXPECT_EQ(m_Uploads->uploads[0].bytes, std::vector<uint8_t>(256 * 256, 0));

    m_Raster.boxes['X'] = Square(10);
    m_Raster.boxes['X'].height = 12;
    m_Raster.boxes[' '] = Box();
    ASSERT_TRUE(Cache(*font, "X X"));
    ASSERT_EQ(Records(*font), 2u) << "X once, the space once";
    const std::vector<Font::IntRect>& cells = font->GetPlacedCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[0].y, 0);
    EXPECT_EQ(cells[0].width, 11) << "spacing 1, padding 0";
    EXPECT_EQ(cells[0].height, 13);
    EXPECT_EQ(cells[1].width, 1) << "the space";
    EXPECT_EQ(cells[1].height, 1);
    const Font::CharacterInfo& x = font->GetCharacterRects()[0];
    EXPECT_EQ(x.index, 'X');
    EXPECT_FLOAT_EQ(x.uv.x, 0.0f);
    EXPECT_FLOAT_EQ(x.uv.y, 12.0f / 256.0f) << "the top edge";
    EXPECT_FLOAT_EQ(x.uv.width, 10.0f / 256.0f);
    EXPECT_FLOAT_EQ(x.uv.height, -12.0f / 256.0f);
    EXPECT_FALSE(x.flipped);
    ASSERT_EQ(m_Uploads->uploads.size(), 2u) << "the space has no pixels";
    EXPECT_EQ(m_Uploads->uploads[1].x, 0);
    EXPECT_EQ(m_Uploads->uploads[1].y, 0);
    EXPECT_EQ(m_Uploads->uploads[1].width, 10);
    EXPECT_EQ(m_Uploads->uploads[1].height, 12);
}

TEST_F(FontAtlasTest, ControlCodesAreNeverRasterised)
{
    Font* font = MakeTextFont();
    std::vector<UTF16Char> text = {'\n', '\t', 0, 1, 31, 'A', 0x1F};
    ASSERT_TRUE(font->CacheFontForText(text.data(), int(text.size()), 0, 1.0f, 0));
    ASSERT_EQ(m_Raster.calls.size(), 1u);
    EXPECT_EQ(m_Raster.calls[0].character, unsigned('A'));
    EXPECT_EQ(Records(*font), 1u);
    EXPECT_FALSE(Font::HasCharacterDynamic(31));
    EXPECT_TRUE(Font::HasCharacterDynamic(32));
}

TEST_F(FontAtlasTest, WideGlyphsAreStoredRotatedAndRowsArePacked)
{
    Font* font = MakeTextFont();
    Box wide;
    wide.width = 5;
    wide.height = 3;
    wide.pattern = true;
    m_Raster.boxes['W'] = wide;
    m_Raster.extraPitch = 4;
    ASSERT_TRUE(Cache(*font, "W"));
    const Font::CharacterInfo& w = font->GetCharacterRects()[0];
    EXPECT_TRUE(w.flipped);
    EXPECT_FLOAT_EQ(w.uv.width, 3.0f / 256.0f) << "the rotated cell";
    EXPECT_FLOAT_EQ(w.uv.height, -5.0f / 256.0f);
    EXPECT_EQ(font->GetPlacedCells()[0].width, 4);
    EXPECT_EQ(font->GetPlacedCells()[0].height, 6);
    const texttest::UploadKeepingDevice::Upload& up = m_Uploads->uploads.back();
    ASSERT_EQ(up.width, 3);
    ASSERT_EQ(up.height, 5);
    // Source (row r, column c) lands at row 4 - c, column 2 - r.
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 5; ++c)
            EXPECT_EQ(up.bytes[(4 - c) * 3 + (2 - r)], uint8_t(r * 16 + c)) << r << "," << c;

    Box tall;
    tall.width = 2;
    tall.height = 3;
    tall.pattern = true;
    m_Raster.boxes['T'] = tall;
    ASSERT_TRUE(Cache(*font, "T"));
    const std::vector<uint8_t> packed = {0, 1, 16, 17, 32, 33};
    EXPECT_EQ(m_Uploads->uploads.back().bytes, packed) << "a pitch wider than the glyph is packed";
    EXPECT_FALSE(font->GetCharacterRects()[1].flipped);
}

TEST_F(FontAtlasTest, GlyphKeysNormaliseTheSize)
{
    Font* font = MakeTextFont(16);
    m_Raster.boxes['A'] = Square(8);
    ASSERT_TRUE(Cache(*font, "A", 16));
    EXPECT_EQ(font->GetCharacterRects()[0].size, 0) << "the font's own size";
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    ASSERT_TRUE(Cache(*font, "A", 0));
    EXPECT_EQ(m_Raster.calls.size(), 1u);

    ASSERT_TRUE(Cache(*font, "A", 600));
    ASSERT_EQ(Records(*font), 2u);
    EXPECT_EQ(font->GetCharacterRects()[1].size, 500);
    EXPECT_EQ(m_Raster.calls.back().size, 500);
    EXPECT_TRUE(font->HasCharacterInTexture('A', 500, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 800, 0));
    ASSERT_TRUE(Cache(*font, "A", 700));
    EXPECT_EQ(m_Raster.calls.size(), 2u);

    // A style is its own glyph; the font's default style is rasterised but not stored.
    font->SetDefaultStyle(2);
    ASSERT_TRUE(Cache(*font, "A", 0, 1));
    EXPECT_EQ(m_Raster.calls.back().style, 3u);
    EXPECT_EQ(font->GetCharacterRects().back().style, 1u);
}

TEST_F(FontAtlasTest, RepeatedCharactersAreRasterisedOnce)
{
    Font* font = MakeTextFont(16);
    m_Raster.boxes['A'] = Square(8);
    m_Raster.boxes['B'] = Square(8);
    m_Raster.boxes[0x81] = Square(8);
    // 'A' and U+0081 share a slot of the pass's memo.
    ASSERT_TRUE(Cache(*font, "ABAB\xc2\x81" "A\xc2\x81" "BA", 20));
    EXPECT_EQ(m_Raster.calls.size(), 3u);
    ASSERT_EQ(Records(*font), 3u);
    ASSERT_TRUE(Cache(*font, "AAAA", 24));
    EXPECT_EQ(m_Raster.calls.size(), 4u) << "another size is another glyph";

    NextFrame();
    ASSERT_TRUE(Cache(*font, "ABA\xc2\x81", 20));
    EXPECT_EQ(m_Raster.calls.size(), 4u);
    EXPECT_EQ(Records(*font), 4u);
}

TEST_F(FontAtlasTest, AFullAtlasRefillsAtItsSizeWhenFewGlyphsAreInUse)
{
    BigGlyphs();
    Font* font = MakeTextFont(16);
    ASSERT_TRUE(Cache(*font, "ABCD"));
    EXPECT_EQ(font->GetPageIndex(), 3u);
    EXPECT_EQ(s_Rebuilt, 0);
    NextFrame();
    ASSERT_TRUE(Cache(*font, "E"));
    EXPECT_EQ(font->GetAtlasWidth(), 256u);
    EXPECT_EQ(font->GetAtlasHeight(), 256u);
    ASSERT_EQ(Records(*font), 1u) << "only the glyph in use";
    EXPECT_EQ(font->GetCharacterRects()[0].index, 'E');
    EXPECT_EQ(s_Rebuilt, 1);
}

TEST_F(FontAtlasTest, AFullAtlasGrowsOneSideAtATime)
{
    BigGlyphs();
    Font* font = MakeTextFont(16);
    ASSERT_TRUE(Cache(*font, "ABCD"));
    ASSERT_TRUE(Cache(*font, "E"));
    EXPECT_EQ(font->GetAtlasWidth(), 256u);
    EXPECT_EQ(font->GetAtlasHeight(), 512u);
    EXPECT_EQ(Records(*font), 5u);
    Texture2D* texture = static_cast<Texture2D*>(font->GetTexturePPtr().Resolve());
    EXPECT_EQ(texture->GetDataHeight(), 512);
    ASSERT_TRUE(Cache(*font, "FGHI"));
    EXPECT_EQ(font->GetAtlasWidth(), 512u);
    EXPECT_EQ(font->GetAtlasHeight(), 512u);
    EXPECT_EQ(Records(*font), 9u);
    EXPECT_EQ(s_Rebuilt, 2);
    for (const char* c = "ABCDEFGHI"; *c; ++c)
        EXPECT_TRUE(font->HasCharacterInTexture(unsigned(*c), 0, 0)) << *c;
}

TEST_F(FontAtlasTest, GrowingBeyondTheLimitFailsWithNoRecords)
{
    BigGlyphs();
    GetGraphicsCaps().maxTextureSize = 256;
    Font* font = MakeTextFont(16);
    ASSERT_TRUE(Cache(*font, "ABCD"));
    EXPECT_FALSE(Cache(*font, "E"));
    EXPECT_EQ(Count("Failed to update dynamic font (Synthetic) texture; all the needed characters do not fit onto a "
                    "single texture (max size 256). Try using less text or a smaller font size."),
              1);
    EXPECT_EQ(Records(*font), 0u);
    EXPECT_EQ(font->GetAtlasWidth(), 256u);
    EXPECT_EQ(font->GetAtlasHeight(), 256u);
    EXPECT_EQ(s_Rebuilt, 0);

    // The limit is at most 4096 whatever the device allows.
    GetGraphicsCaps().maxTextureSize = 16384;
    m_Raster.boxes['Z'] = Square(3000);
    Font* big = MakeTextFont(16);
    EXPECT_FALSE(Cache(*big, "Z"));
    EXPECT_EQ(Count("(max size 4096)"), 1);
}

TEST_F(FontAtlasTest, TwoTextsThatFitAloneRebuildOnceWithBoth)
{
    BigGlyphs();
    Font* font = MakeTextFont(16);
    ASSERT_TRUE(Cache(*font, "ABC"));
    ASSERT_TRUE(Cache(*font, "DEF"));
    EXPECT_EQ(s_Rebuilt, 1);
    for (const char* c = "ABCDEF"; *c; ++c)
        EXPECT_TRUE(font->HasCharacterInTexture(unsigned(*c), 0, 0)) << *c;
    EXPECT_EQ(Records(*font), 6u);
}

namespace
{
Font* s_Nested = nullptr;
int s_DepthSeen = 0;
void RebuildWhileMeshesAreMade()
{
    s_DepthSeen = std::max(s_DepthSeen, Font::GetRebuildDepth());
    // The first regeneration asks for glyphs that do not fit: a nested rebuild.
    static const std::vector<UTF16Char> more = texttest::U16("IJKLMNOP");
    Font* font = s_Nested;
    s_Nested = nullptr;
    if (font != nullptr)
    {
        EXPECT_TRUE(font->CacheFontForText(more.data(), int(more.size()), 0, 1.0f, 0));
    }
}
} // namespace

TEST_F(FontAtlasTest, ARebuildDuringMeshRegenerationNotifiesOnceAtTheOutermostLevel)
{
    BigGlyphs();
    Font* font = MakeTextFont(16);
    TextRenderingPrivate::TextMeshHooks hooks;
    hooks.flushTextMeshCache = &RebuildWhileMeshesAreMade;
    TextRenderingPrivate::SetTextMeshHooks(hooks);
    ASSERT_TRUE(Cache(*font, "ABCD"));
    s_Nested = font;
    s_DepthSeen = 0;
    ASSERT_TRUE(Cache(*font, "EFGH"));
    EXPECT_EQ(s_DepthSeen, 2) << "the nested rebuild ran inside the outer one";
    EXPECT_EQ(s_Rebuilt, 1);
    EXPECT_EQ(Font::GetRebuildDepth(), 0);
    EXPECT_TRUE(font->HasCharacterInTexture('P', 0, 0));
}

TEST_F(FontAtlasTest, RebuildAsksForTheCharactersOfItsRecords)
{
    BigGlyphs();
    Font* font = MakeTextFont(16);
    font->SetAsciiStartOffset(32);
    ASSERT_TRUE(Cache(*font, "ABCD"));
    EXPECT_EQ(font->GetCharacterRects()[0].index, 'A' - 32);
    m_Raster.calls.clear();
    ASSERT_TRUE(Cache(*font, "E"));
    std::string asked;
    for (const texttest::SyntheticRasterizer::Call& call : m_Raster.calls)
        asked.push_back(char(call.character));
    EXPECT_EQ(asked, "EEABCD") << "the text, then the glyphs in use, by character";
}

TEST_F(FontAtlasTest, CharactersThatFitWithinAWidth)
{
    Font* font = MakeTextFont(16);
    m_Raster.boxes['a'] = Square(4, 5);
    m_Raster.boxes['b'] = Square(4, 6);
    m_Raster.boxes['c'] = Square(4, 7);
    m_Raster.boxes['z'] = Square(4, 0);
    struct Case
    {
        const char* text;
        float width;
        int fit;
    };
    const Case kCases[] = {{"abc", 11, 2}, {"abc", 20, 3}, {"abc", 18, 3}, {"abc", 4, 0}, {"azc", 100, -1}, {"", 10, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(font->GetNumCharactersThatFitWithinWidth(UTF16String(c.text), c.width, 0, 0), c.fit) << c.text;
}

TEST_F(FontAtlasTest, GlyphsThatCannotBeRasterisedAreRecordedEmpty)
{
    Font* font = MakeTextFont(16);
    Box broken = Square(8);
    broken.fails = true;
    m_Raster.boxes['Q'] = broken;
    ASSERT_TRUE(Cache(*font, "Q"));
    ASSERT_EQ(Records(*font), 1u);
    EXPECT_EQ(font->GetCharacterRects()[0].advance, 0.0f);
    EXPECT_EQ(font->GetPlacedCells()[0].width, 1);
    EXPECT_EQ(m_Uploads->uploads.size(), 1u) << "nothing uploaded beyond the clear";
    ASSERT_TRUE(Cache(*font, "Q"));
    EXPECT_EQ(m_Raster.calls.size(), 1u) << "not asked for again";

    // Without an atlas texture nothing is cached.
    Font* bare = MakeFont();
    bare->SetConvertCase(Font::kDynamicFont);
    bare->SetFontSize(16);
    bare->GetFontNames() = {"Synthetic"};
    bare->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(Cache(*bare, "AB"));
    EXPECT_EQ(Records(*bare), 0u);

    // Static fonts have nothing to cache.
    Font* baked = MakeFont();
    EXPECT_TRUE(Cache(*baked, "AB"));
}

TEST_F(FontAtlasTest, TheCPUImageCapabilityWritesTheImageAndUploadsItOnce)
{
    GetGraphicsCaps().dynamicFontTexturesUseCPUImage = true;
    Font* font = MakeTextFont(16);
    Texture2D* texture = static_cast<Texture2D*>(font->GetTexturePPtr().Resolve());
    EXPECT_TRUE(texture->GetIsReadable());
    m_Uploads->uploads.clear();
    m_Uploads->SetLogging(true);
    m_Raster.boxes['A'] = Square(3);
    ASSERT_TRUE(Cache(*font, "A"));
    EXPECT_TRUE(m_Uploads->uploads.empty()) << "no sub-uploads";
    EXPECT_EQ(m_Uploads->Log().Count("UploadTexture2D"), 1u);
    ImageReference image;
    ASSERT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
    EXPECT_EQ(image.GetImageData()[0], uint8_t('A'));
    EXPECT_EQ(image.GetImageData()[2 * image.GetRowBytes() + 2], uint8_t('A'));
    EXPECT_EQ(image.GetImageData()[3], 0);
    GetGraphicsCaps().dynamicFontTexturesUseCPUImage = false;
}

TEST_F(FontAtlasTest, LoadAllFontsEmptiesEveryAtlasAndRemakesTheMeshes)
{
    Font* a = MakeTextFont(16);
    Font* b = MakeTextFont(16);
    ASSERT_TRUE(Cache(*a, "xy"));
    ASSERT_TRUE(Cache(*b, "z"));
    static int s_Flushes = 0;
    s_Flushes = 0;
    TextRenderingPrivate::TextMeshHooks hooks;
    hooks.flushTextMeshCache = [] { ++s_Flushes; };
    TextRenderingPrivate::SetTextMeshHooks(hooks);
    Font::LoadAllFonts();
    EXPECT_EQ(Records(*a), 0u);
    EXPECT_EQ(Records(*b), 0u);
    EXPECT_EQ(s_Flushes, 1);
    EXPECT_EQ(s_Rebuilt, 0) << "no notification";
}

// [SECTION] End to end with DejaVu Sans

namespace
{
std::string AtlasImagePath()
{
    return korvotest::SourceDir() + "/tests/Runtime/TextRendering/GlyphImages/atlas_quick_brown_fox.pgm";
}

bool ReadPGM(const std::string& path, unsigned& width, unsigned& height, std::vector<uint8_t>& pixels)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || maxValue != 255)
        return false;
    in.get();
    pixels.resize(size_t(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return size_t(in.gcount()) == pixels.size();
}

bool IsFreeType212()
{
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(TextRenderingPrivate::GetFreeTypeLibrary(), &major, &minor, &patch);
    return major == 2 && minor == 12;
}
} // namespace

TEST_F(FontAtlasTest, DejaVuSansAtlasOfAPangram)
{
    TextRenderingPrivate::SetGlyphRasterizer(nullptr);
    Font* font = MakeFont();
    font->SetName("DejaVu");
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(16);
    font->GetFontNames() = {"Body"};
    font->GetFontData() = fonttest::ReadBytes(fonttest::DejaVuPath("DejaVuSans.ttf"));
    font->SetTexture(PPtr<Texture>(Make<Texture2D>()));
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Uploads->uploads.clear();
    ASSERT_TRUE(Cache(*font, "The quick brown fox 0123 \xC3\x85\xC3\x89"));
    const std::vector<uint8_t> atlas = m_Uploads->Atlas(256, 256);

    std::ostringstream rects;
    for (const Font::CharacterInfo& info : font->GetCharacterRects())
        rects << info.index << " " << info.uv.x * 256 << " " << info.uv.y * 256 << " " << info.uv.width * 256 << " "
              << info.uv.height * 256 << " | " << info.vert.x << " " << info.vert.y << " " << info.vert.width << " "
              << info.vert.height << " | " << info.advance << (info.flipped ? " F" : "") << "\n";
    if (std::getenv("KORVO_WRITE_GLYPH_IMAGES") != nullptr)
    {
        std::ofstream out(AtlasImagePath(), std::ios::binary);
        out << "P5 256 256 255\n";
        out.write(reinterpret_cast<const char*>(atlas.data()), std::streamsize(atlas.size()));
        std::ofstream(AtlasImagePath() + ".txt") << rects.str();
    }
    const std::string expectedRects = korvotest::ReadFileBytes(AtlasImagePath() + ".txt");
    unsigned width = 0, height = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadPGM(AtlasImagePath(), width, height, expected));
    ASSERT_EQ(width, 256u);
    if (IsFreeType212())
    {
        EXPECT_EQ(atlas, expected);
        EXPECT_EQ(rects.str(), expectedRects);
    }
    // Whatever the FreeType version: the glyphs in text order, space and duplicates once.
    std::vector<int> indices;
    for (const Font::CharacterInfo& info : font->GetCharacterRects())
        indices.push_back(info.index);
    const std::vector<int> kOrder = {'T', 'h', 'e', ' ', 'q', 'u', 'i', 'c', 'k', 'b', 'r', 'o', 'w', 'n',
                                     'f', 'x', '0', '1', '2', '3', 0xC5, 0xC9};
    EXPECT_EQ(indices, kOrder);
    const Font::CharacterInfo& first = font->GetCharacterRects()[0];
    EXPECT_FLOAT_EQ(first.uv.x, 0.0f);
}

namespace
{
// Everything a later call or a layout reads of the atlas.
void ExpectSameAtlas(Font& a, Font& b, const std::string& where)
{
    EXPECT_EQ(a.GetAtlasWidth(), b.GetAtlasWidth()) << where;
    EXPECT_EQ(a.GetAtlasHeight(), b.GetAtlasHeight()) << where;
    EXPECT_EQ(a.GetPageIndex(), b.GetPageIndex()) << where;
    ASSERT_EQ(a.GetPlacedCells().size(), b.GetPlacedCells().size()) << where;
    for (size_t i = 0; i < a.GetPlacedCells().size(); ++i)
        EXPECT_EQ(0, std::memcmp(&a.GetPlacedCells()[i], &b.GetPlacedCells()[i], sizeof(a.GetPlacedCells()[i])))
            << where << " cell " << i;
    const std::vector<Font::CharacterInfo>& ra = a.GetCharacterRects();
    const std::vector<Font::CharacterInfo>& rb = b.GetCharacterRects();
    ASSERT_EQ(ra.size(), rb.size()) << where;
    for (size_t i = 0; i < ra.size(); ++i)
    {
        EXPECT_EQ(ra[i].index, rb[i].index) << where << " record " << i;
        EXPECT_EQ(ra[i].size, rb[i].size) << where << " record " << i;
        EXPECT_EQ(ra[i].style, rb[i].style) << where << " record " << i;
        EXPECT_EQ(0, std::memcmp(&ra[i].uv, &rb[i].uv, sizeof(ra[i].uv))) << where << " record " << i;
        EXPECT_EQ(ra[i].flipped, rb[i].flipped) << where << " record " << i;
    }
}
} // namespace

// A field's call that takes over the glyphs its last call met in the text both start with leaves
// the atlas exactly as a call that checks every position: the shared glyphs count as used in the
// frame (another text's rebuild keeps them), a size tag in the shared part sizes the pages of a
// rebuild the new part sets off, an emptied atlas and a new font size (its own size mapped to 0)
// check everything again, and markup that changes or turns invalid takes over only before it.
TEST_F(FontAtlasTest, GlyphsTakenOverFromAnEarlierCallLeaveTheAtlasAsAFullCheck)
{
    BigGlyphs();
    Font* checked = MakeTextFont(16);
    Font* plain = MakeTextFont(16);
    struct Step
    {
        const char* what;
        std::string field;
        int size = 0;
        bool nextFrame = false, emptyAtlas = false, newFontSize = false;
        std::string other = ""; // another text in the same frame, after the field
        bool takesOver = true; // the last call's record serves (the font may still refuse it)
    };
    const std::string kStart = "ab<size=16>a</size>x<size=60>y</size>cd";
    const Step kSteps[] = {
        {"first", kStart, 0, false, false, false, "", false},
        {"a key at the end", kStart + "e"},
        {"the same text", kStart + "e"},
        {"a new frame, then another text rebuilds", kStart + "ef", 0, true, false, false, "ABCDE"},
        {"after that rebuild", kStart + "efg", 0, true},
        {"a rebuild after the shared part", kStart + "efgFGHIJ", 0, true},
        {"after a rebuild of its own", kStart + "efgFGHIJh", 0, false, false, false, "", false},
        {"the atlas emptied", kStart + "efgFGHIJhi", 0, false, true},
        // The last call's record holds one of the two a's: both were size 0 then.
        {"the font's own size changed", kStart + "efgFGHIJhij", 0, false, false, true},
        {"another call size", kStart + "efgFGHIJhij", 24, false, false, false, "", false},
        {"a change in a tag", "ab<size=17>a</size>x<size=60>y</size>cdz", 24},
        {"a tag made invalid", "ab<size=17>a</size>x<size=60>y</sizecdz", 24},
        {"and valid again", "ab<size=17>a</size>x<size=60>y</size>cdz", 24},
    };
    Font::CheckedGlyphs last, record;
    std::vector<UTF16Char> lastText;
    TextRenderingPrivate::TextFormatChanges lastChanges;
    int lastSize = 0;
    for (const Step& step : kSteps)
    {
        if (step.nextFrame)
            NextFrame();
        if (step.emptyAtlas)
        {
            ASSERT_TRUE(checked->ResetCachedTexture());
            ASSERT_TRUE(plain->ResetCachedTexture());
        }
        if (step.newFontSize)
        {
            checked->SetFontSize(20);
            plain->SetFontSize(20);
        }
        const std::vector<UTF16Char> text = texttest::U16(step.field);
        TextRenderingPrivate::TextFormatChanges changes;
        TextRenderingPrivate::GetFormatString(text.data(), int(text.size()), changes);
        // The positions before the first differing character or format change.
        size_t same = 0;
        while (same < text.size() && same < lastText.size() && text[same] == lastText[same])
            ++same;
        for (size_t i = 0; i < changes.size() || i < lastChanges.size(); ++i)
            if (i >= changes.size() || i >= lastChanges.size() ||
                std::memcmp(&changes[i], &lastChanges[i], sizeof(changes[i])) != 0)
            {
                if (i < changes.size())
                    same = std::min(same, size_t(changes[i].position));
                if (i < lastChanges.size())
                    same = std::min(same, size_t(lastChanges[i].position));
                break;
            }
        if (step.size != lastSize)
            same = 0;
        EXPECT_EQ(step.takesOver, same > 0 && last.complete) << step.what;
        const int rebuiltBefore = s_Rebuilt;
        const size_t rastersBefore = m_Raster.calls.size();
        ASSERT_TRUE(plain->CacheFontForText(text.data(), int(text.size()), step.size, 1.0f, 0, changes)) << step.what;
        const int plainRebuilds = s_Rebuilt - rebuiltBefore;
        const size_t plainRasters = m_Raster.calls.size() - rastersBefore;
        ASSERT_TRUE(checked->CacheFontForText(text.data(), int(text.size()), step.size, 1.0f, 0, changes, &last,
                                              int(same), &record))
            << step.what;
        EXPECT_EQ(s_Rebuilt - rebuiltBefore - plainRebuilds, plainRebuilds) << step.what;
        EXPECT_EQ(m_Raster.calls.size() - rastersBefore - plainRasters, plainRasters) << step.what;
        if (!step.other.empty())
        {
            ASSERT_TRUE(Cache(*plain, step.other));
            ASSERT_TRUE(Cache(*checked, step.other));
        }
        ExpectSameAtlas(*checked, *plain, step.what);
        last = record;
        lastText = text;
        lastChanges = changes;
        lastSize = step.size;
    }
}
