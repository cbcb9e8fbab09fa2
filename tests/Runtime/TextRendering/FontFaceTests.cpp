// Faces and rasterising: the load flags of each rendering mode, the global fallback list, the
// glyph table of DejaVu Sans at size 16 in modes 0, 1 and 2 and a few glyph bitmaps against
// committed images, monochrome coverage, synthetic bold and italic, the embedded face's names and
// styles, the ascent and line spacing, the order in which faces are tried, the built-in
// "Arial.ttf" as the last face, and the library's memory hooks.

#include "tests/Runtime/TextRendering/FontTestFixture.h"

#include <gtest/gtest.h>

#include FT_MODULE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using TextRenderingPrivate::DynamicFontData;
using TextRenderingPrivate::Font;
using TextRenderingPrivate::FontRef;

namespace
{
struct Raster
{
    const uint8_t* pixels = nullptr;
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = -1.0f;
};

Raster Rasterise(Font& font, unsigned character, int size = 0, float scale = 1.0f, unsigned style = 0)
{
    Raster r;
    r.pixels = font.GetCharacterBitmap(r.width, r.height, r.pitch, r.vert, r.advance, character, size, scale, style);
    return r;
}

std::vector<uint8_t> Packed(const Raster& r)
{
    std::vector<uint8_t> bytes;
    for (unsigned y = 0; y < r.height; ++y)
        bytes.insert(bytes.end(), r.pixels + size_t(y) * r.pitch, r.pixels + size_t(y) * r.pitch + r.width);
    return bytes;
}

bool IsFreeType212()
{
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(TextRenderingPrivate::GetFreeTypeLibrary(), &major, &minor, &patch);
    return major == 2 && minor == 12;
}

std::string ImagePath(const std::string& name)
{
    return korvotest::SourceDir() + "/tests/Runtime/TextRendering/GlyphImages/" + name + ".pgm";
}

// An 8-bit binary PGM: "P5 <width> <height> 255\n" then the rows.
bool ReadPGM(const std::string& path, unsigned& width, unsigned& height, std::vector<uint8_t>& pixels)
{
    const std::string file = korvotest::ReadFileBytes(path);
    std::istringstream in(file);
    std::string magic;
    unsigned maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || maxValue != 255)
        return false;
    in.get();
    pixels.resize(size_t(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return size_t(in.gcount()) == pixels.size();
}

void WritePGM(const std::string& path, unsigned width, unsigned height, const std::vector<uint8_t>& pixels)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5 " << width << " " << height << " 255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

void* FailingRecordAllocator(size_t) { return nullptr; }

class FontFaceTest : public FontFixture
{
protected:
    Font* DejaVu(int mode = 0)
    {
        Font* font = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans.ttf"), {"Body"});
        font->SetFontRenderingMode(mode);
        return font;
    }
};
} // namespace

TEST_F(FontFaceTest, LoadFlagsOfEachRenderingMode)
{
    const int kCases[][2] = {{0, 2}, {1, 0}, {2, 0x20000}, {3, 2}};
    for (const auto& c : kCases)
        EXPECT_EQ(TextRenderingPrivate::GetLoadTarget(c[0]), c[1]) << c[0];
    EXPECT_EQ(Count("Unknown font rendering mode."), 0);
    EXPECT_EQ(TextRenderingPrivate::GetLoadTarget(7), 2);
    EXPECT_EQ(TextRenderingPrivate::GetLoadTarget(-1), 2);
    EXPECT_EQ(Count("Unknown font rendering mode."), 2);
}

TEST_F(FontFaceTest, GlobalFallbackListOrder)
{
    const std::vector<std::string>& list = TextRenderingPrivate::GetFallbacks();
    const std::vector<std::string> expected = {
        "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "Malgun Gothic",
        "MS Gothic", "Nirmala UI", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo",
        "Apple SD Gothic Neo", ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue",
        "Arial Hebrew", "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN",
        ".LastResort", "LastResort"};
    EXPECT_EQ(list, expected);
    EXPECT_EQ(&TextRenderingPrivate::GetFallbacks(), &list);
}

TEST_F(FontFaceTest, GlyphTableOfDejaVuSansAt16)
{
    struct Row
    {
        int mode;
        unsigned character;
        unsigned width, rows;
        float left, top, advance;
    };
    const Row kRows[] = {
        // Measured under FreeType 2.12: width, rows, left, top, advance.
        {0, 'A', 11, 12, 0, 12, 11}, {0, 'g', 9, 13, 0, 9, 10}, {0, 'W', 16, 12, 0, 12, 16},
        {0, 0xE9, 9, 14, 0, 13, 10}, {1, 'A', 11, 12, 0, 12, 11}, {1, 'g', 9, 12, 0, 9, 10},
        {1, 'W', 16, 12, 0, 12, 16}, {1, 0xE9, 9, 13, 0, 13, 10}, {2, 'A', 11, 12, 0, 12, 11},
        {2, 'g', 8, 12, 1, 9, 10},   {2, 'W', 15, 12, 1, 12, 17}, {2, 0xE9, 7, 13, 1, 13, 9},
    };
    const bool exact = IsFreeType212();
    const float tolerance = exact ? 0.0f : 1.0f;
    for (int mode = 0; mode <= 2; ++mode)
    {
        Font* font = DejaVu(mode);
        for (const Row& row : kRows)
        {
            if (row.mode != mode)
                continue;
            const Raster r = Rasterise(*font, row.character);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " U+" << std::hex << row.character);
            ASSERT_NE(r.pixels, nullptr);
            EXPECT_NEAR(float(r.width), float(row.width), tolerance);
            EXPECT_NEAR(float(r.height), float(row.rows), tolerance);
            EXPECT_NEAR(r.vert.x, row.left, tolerance);
            EXPECT_NEAR(r.vert.y, row.top, tolerance);
            EXPECT_NEAR(r.advance, row.advance, tolerance);
            EXPECT_FLOAT_EQ(r.vert.width, float(r.width));
            EXPECT_FLOAT_EQ(r.vert.height, -float(r.height));
        }
    }
}

TEST_F(FontFaceTest, GlyphBitmapsMatchTheCommittedImages)
{
    const struct
    {
        const char* name;
        int mode;
        unsigned character;
    } kImages[] = {{"A_mode0", 0, 'A'}, {"g_mode1", 1, 'g'}, {"W_mode2", 2, 'W'}, {"eacute_mode0", 0, 0xE9}};
    // KORVO_WRITE_GLYPH_IMAGES=1 writes the images anew (under FreeType 2.12 only).
    const bool write = std::getenv("KORVO_WRITE_GLYPH_IMAGES") != nullptr;
    const bool exact = IsFreeType212();
    for (const auto& image : kImages)
    {
        SCOPED_TRACE(image.name);
        Font* font = DejaVu(image.mode);
        const Raster r = Rasterise(*font, image.character);
        ASSERT_NE(r.pixels, nullptr);
        const std::vector<uint8_t> pixels = Packed(r);
        if (write)
            WritePGM(ImagePath(image.name), r.width, r.height, pixels);
        unsigned width = 0, height = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ReadPGM(ImagePath(image.name), width, height, expected));
        if (exact)
        {
            EXPECT_EQ(r.width, width);
            EXPECT_EQ(r.height, height);
            EXPECT_EQ(pixels, expected);
            continue;
        }
        // Another FreeType may differ by a pixel of size and a little coverage.
        EXPECT_NEAR(double(r.width), double(width), 1.0);
        EXPECT_NEAR(double(r.height), double(height), 1.0);
        if (r.width == width && r.height == height)
        {
            double sum = 0.0;
            for (size_t i = 0; i < pixels.size(); ++i)
                sum += std::abs(int(pixels[i]) - int(expected[i]));
            EXPECT_LT(sum / double(pixels.size()), 24.0);
        }
    }
}

TEST_F(FontFaceTest, MonochromeModeGivesOnlyEmptyAndFullCoverage)
{
    Font* font = DejaVu(2);
    for (unsigned character : {unsigned('A'), unsigned('g'), 0xE9u, unsigned('@')})
    {
        const Raster r = Rasterise(*font, character);
        ASSERT_NE(r.pixels, nullptr);
        bool sawEmpty = false, sawFull = false;
        for (uint8_t b : Packed(r))
        {
            ASSERT_TRUE(b == 0 || b == 255) << int(b);
            sawEmpty = sawEmpty || b == 0;
            sawFull = sawFull || b == 255;
        }
        EXPECT_TRUE(sawEmpty && sawFull);
    }
    // Anti-aliased modes have grey levels.
    const std::vector<uint8_t> grey = Packed(Rasterise(*DejaVu(0), 'A'));
    bool sawGrey = false;
    for (uint8_t b : grey)
        sawGrey = sawGrey || (b != 0 && b != 255);
    EXPECT_TRUE(sawGrey);
}

TEST_F(FontFaceTest, SizeAndScaleSetTheNominalHeight)
{
    Font* font = DejaVu(0);
    const Raster own = Rasterise(*font, 'H');
    const Raster twice = Rasterise(*font, 'H', 32);
    const Raster scaled = Rasterise(*font, 'H', 16, 2.0f);
    EXPECT_NEAR(float(twice.height), 2.0f * float(own.height), 1.0f);
    // Scale multiplies the pixels and divides the metrics.
    EXPECT_EQ(scaled.height, twice.height);
    EXPECT_FLOAT_EQ(scaled.vert.height, -float(scaled.height) / 2.0f);
    EXPECT_FLOAT_EQ(scaled.advance, std::floor(twice.advance / 2.0f + 0.5f));

    // A font's own size from its asset is bounded like a requested one.
    Font* huge = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans.ttf"), {"Huge"}, 100000000);
    const Raster bounded = Rasterise(*huge, 'H');
    ASSERT_NE(bounded.pixels, nullptr);
    EXPECT_EQ(bounded.height, Rasterise(*font, 'H', 500).height);
}

TEST_F(FontFaceTest, SyntheticStylesOnlyWhereTheFaceLacksThem)
{
    Font* regular = DejaVu(0);
    const Raster plain = Rasterise(*regular, 'H');
    const Raster bold = Rasterise(*regular, 'H', 0, 1.0f, TextRenderingPrivate::kStyleFlagBold);
    const Raster italic = Rasterise(*regular, 'H', 0, 1.0f, TextRenderingPrivate::kStyleFlagItalic);
    EXPECT_NEAR(float(bold.width), 1.25f * float(plain.width), 1.5f);
    EXPECT_EQ(bold.height, plain.height);
    EXPECT_GT(italic.width, plain.width + 2);
    EXPECT_EQ(italic.height, plain.height);
    EXPECT_GT(bold.advance, plain.advance);

    // A face that is bold itself gets no widening, whatever was asked.
    Font* boldFace = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans-Bold.ttf"), {"Heavy"});
    const Raster asked = Rasterise(*boldFace, 'H', 0, 1.0f, TextRenderingPrivate::kStyleFlagBold);
    const Raster unasked = Rasterise(*boldFace, 'H');
    EXPECT_EQ(asked.width, unasked.width);
    EXPECT_EQ(Packed(asked), Packed(unasked));
    // The transform is set on every call: a regular request after a bold one is not widened.
    EXPECT_EQ(Rasterise(*regular, 'H').width, plain.width);
}

TEST_F(FontFaceTest, EmbeddedFaceNamesAndStyles)
{
    Font* renamed = DejaVu(0);
    EXPECT_EQ(renamed->GetFontNames(), (std::vector<std::string>{"DejaVu Sans", "Body"}));
    EXPECT_EQ(renamed->GetDynamicFontData().GetFaces().size(), 1u);
    EXPECT_EQ(renamed->GetDynamicFontData().GetFaces().count(FontRef("DejaVu Sans", 0)), 1u);

    Font* same = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans.ttf"), {"DejaVu Sans", "Other"});
    EXPECT_EQ(same->GetFontNames(), (std::vector<std::string>{"DejaVu Sans", "Other"}));

    // A bold face is entered under its style and also answers regular requests.
    Font* bold = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans-Bold.ttf"), {"DejaVu Sans"});
    DynamicFontData::FaceMap& faces = bold->GetDynamicFontData().GetFaces();
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_NE(faces[FontRef("DejaVu Sans", 1)], nullptr);
    ASSERT_NE(faces[FontRef("DejaVu Sans", 0)], nullptr);
    EXPECT_NE(faces[FontRef("DejaVu Sans", 0)], faces[FontRef("DejaVu Sans", 1)]);
    EXPECT_TRUE(faces[FontRef("DejaVu Sans", 0)]->style_flags & FT_STYLE_FLAG_BOLD);
    const Raster regularAsk = Rasterise(*bold, 'H');
    ASSERT_NE(regularAsk.pixels, nullptr);
    EXPECT_EQ(regularAsk.width, Rasterise(*bold, 'H', 0, 1.0f, 1).width);
    EXPECT_TRUE(m_Kit.asked.empty()); // the embedded faces answered
}

TEST_F(FontFaceTest, AscentAndLineSpacingComeFromTheFace)
{
    Font* font = DejaVu(0);
    FT_Face face = font->GetDynamicFontData().GetFaces().begin()->second;
    EXPECT_FLOAT_EQ(font->GetAscent(), float(face->ascender) * 16.0f / float(face->units_per_EM));
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), float(face->height) * 16.0f / float(face->units_per_EM));
    EXPECT_NEAR(font->GetAscent(), 14.85f, 0.01f);

    // A stored ascent is kept with the stored line spacing.
    Font* stored = MakeFont();
    stored->SetConvertCase(Font::kDynamicFont);
    stored->SetFontSize(16);
    stored->SetAscent(3.0f);
    stored->SetLineSpacing(4.0f);
    stored->GetFontData() = fonttest::ReadBytes(fonttest::DejaVuPath("DejaVuSans.ttf"));
    stored->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(stored->GetAscent(), 3.0f);
    EXPECT_FLOAT_EQ(stored->GetLineSpacing(), 4.0f);

    // No face anywhere: both stay.
    Font* faceless = MakeDynamicFont("", {"Nowhere"});
    EXPECT_FLOAT_EQ(faceless->GetAscent(), 0.0f);
    EXPECT_FLOAT_EQ(faceless->GetLineSpacing(), 0.1f);
}

TEST_F(FontFaceTest, NamesWithBoldAndItalicAreTriedWithStyleBits)
{
    Font* font = MakeDynamicFont("", {"Helvetica Bold Italic"});
    // Forget what the metrics search asked at load.
    TextRenderingPrivate::DynamicFontMap::StaticDestroy();
    m_Kit.asked.clear();
    const Raster r = Rasterise(*font, 'A');
    EXPECT_EQ(r.pixels, nullptr);
    EXPECT_EQ(r.advance, -1.0f); // no face anywhere: the outputs are untouched
    std::vector<std::pair<std::string, uint32_t>> expected = {
        {"Helvetica Bold Italic", 0}, {"Helvetica", 3}, {"Helvetica", 0}};
    for (const std::string& name : TextRenderingPrivate::GetFallbacks())
        if (name != "Helvetica")
            expected.emplace_back(name, 0);
    EXPECT_EQ(m_Kit.asked, expected);

    // The platform is asked once per key: a second glyph asks nothing.
    m_Kit.asked.clear();
    Rasterise(*font, 'B');
    EXPECT_TRUE(m_Kit.asked.empty());
}

TEST_F(FontFaceTest, FallbackFontsLendTheFacesTheyOpened)
{
    Font* lender = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans-Bold.ttf"), {"Lender"});
    Font* borrower = MakeDynamicFont("", {"DejaVu Sans"});
    borrower->GetFallbackFonts() = {PPtr<Font>(lender)};
    m_Kit.asked.clear();
    const Raster r = Rasterise(*borrower, 'H', 0, 1.0f, TextRenderingPrivate::kStyleFlagBold);
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(Packed(r), Packed(Rasterise(*lender, 'H')));
    EXPECT_TRUE(m_Kit.asked.empty());
    EXPECT_TRUE(borrower->GetDynamicFontData().IsEmpty());
}

TEST_F(FontFaceTest, ACharacterNoFaceHasComesFromTheBuiltinArial)
{
    InstallBuiltinFont();
    Object* builtin = GetBuiltinResourceManager().GetResource(128, "Arial.ttf");
    ASSERT_NE(builtin, nullptr);
    Font& arial = *static_cast<Font*>(builtin);
    EXPECT_TRUE(arial.IsDynamic());
    EXPECT_EQ(arial.GetFontNames(), (std::vector<std::string>{"DejaVu Sans", "Arial"}));
    EXPECT_FALSE(arial.GetTexture().IsNull());

    Font* nameless = MakeDynamicFont("", {"Unknown Family"});
    Font* reference = DejaVu(0);
    const Raster r = Rasterise(*nameless, 'A');
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(Packed(r), Packed(Rasterise(*reference, 'A')));
    // A character the built-in font lacks too gives nothing.
    EXPECT_EQ(Rasterise(*nameless, 0x4E00).pixels, nullptr);
}

TEST_F(FontFaceTest, SpaceHasAnAdvanceAndNoBitmap)
{
    Font* font = DejaVu(0);
    const Raster space = Rasterise(*font, ' ');
    EXPECT_EQ(space.pixels, nullptr);
    EXPECT_EQ(space.width, 0u);
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_EQ(Rasterise(*font, 0x4E00).pixels, nullptr); // no face has it
}

TEST_F(FontFaceTest, FreeTypeUsesTheEngineMemoryHooks)
{
    Font* font = DejaVu(0);
    FT_Face face = font->GetDynamicFontData().GetFaces().begin()->second;
    ASSERT_NE(face->memory, nullptr);
    EXPECT_EQ(face->memory->alloc, &TextRenderingPrivate::FTAlloc);
    EXPECT_EQ(face->memory->free, &TextRenderingPrivate::FTFree);
    EXPECT_EQ(face->memory->realloc, &TextRenderingPrivate::FTRealloc);
    EXPECT_EQ(face->memory->user, nullptr);
    for (long size : {1L, 24L, 4096L})
    {
        void* block = TextRenderingPrivate::FTAlloc(face->memory, size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        block = TextRenderingPrivate::FTRealloc(face->memory, size, size * 3, block);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        TextRenderingPrivate::FTFree(face->memory, block);
    }
    EXPECT_EQ(TextRenderingPrivate::Korvo_FT_Done_FreeType(nullptr), 0);
}

TEST_F(FontFaceTest, LibraryStartFailuresAreLogged)
{
    const FT_MemoryRec_ record = {nullptr, &TextRenderingPrivate::FTAlloc, &TextRenderingPrivate::FTFree,
                                  &TextRenderingPrivate::FTRealloc};
    FT_Library library = nullptr;
    ASSERT_EQ(TextRenderingPrivate::Korvo_FT_Init_FreeType(&library, record), 0);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(TextRenderingPrivate::Korvo_FT_Done_FreeType(library), 0);

    TextRenderingPrivate::SetFreeTypeRecordAllocatorForTests(&FailingRecordAllocator);
    library = nullptr;
    EXPECT_EQ(TextRenderingPrivate::Korvo_FT_Init_FreeType(&library, record), 7);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(Count("FT_Init_FreeType: cannot allocate memory manager"), 1);

    // The class start-up reports it; the process-wide library is made again afterwards.
    TextRenderingPrivate::CleanupFreeTypeLibrary();
    TextRenderingPrivate::InitializeFreeTypeLibrary();
    EXPECT_EQ(Count("Could not initialize FreeType"), 1);
    EXPECT_EQ(TextRenderingPrivate::GetFreeTypeLibrary(), nullptr);
    Font* orphan = MakeDynamicFont(fonttest::DejaVuPath("DejaVuSans.ttf"), {"Orphan"});
    EXPECT_EQ(Count("Failed to load font from memory"), 1);
    EXPECT_EQ(Rasterise(*orphan, 'A').pixels, nullptr);
    TextRenderingPrivate::SetFreeTypeRecordAllocatorForTests(nullptr);
    TextRenderingPrivate::CleanupFreeTypeLibrary();
    TextRenderingPrivate::InitializeFreeTypeLibrary();
    ASSERT_NE(TextRenderingPrivate::GetFreeTypeLibrary(), nullptr);
    EXPECT_NE(Rasterise(*DejaVu(0), 'A').pixels, nullptr);
}
