// The system font cache: families the platform does not know (asked once), files read once, font
// collections entering each face, substitutes, a style the file lacks, non-scalable faces, and
// the real resolution through fontconfig.

#include "tests/Runtime/TextRendering/FontTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using TextRenderingPrivate::DynamicFontMap;
using TextRenderingPrivate::Font;
using TextRenderingPrivate::FontRef;
using TextRenderingPrivate::OSFont;
using TextRenderingPrivate::gOSFontMap;
using TextRenderingPrivate::gParsedFonts;

namespace
{
uint32_t Read32(const std::vector<char>& b, size_t at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint16_t Read16(const std::vector<char>& b, size_t at) { return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1])); }
void Put32(std::vector<char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(uint8_t(v >> (24 - 8 * i)));
}

// A collection ("ttcf" 1.0) of whole font files: each font's table directory, then its tables
// (4-byte aligned), with offsets from the start of the collection.
std::vector<char> MakeCollection(const std::vector<std::vector<char>>& fonts)
{
    std::vector<char> out(12 + 4 * fonts.size(), 0);
    std::memcpy(out.data(), "ttcf", 4);
    Put32(out, 4, 0x00010000);
    Put32(out, 8, uint32_t(fonts.size()));
    for (size_t f = 0; f < fonts.size(); ++f)
    {
        const std::vector<char>& font = fonts[f];
        const uint16_t tables = Read16(font, 4);
        const size_t directory = out.size();
        Put32(out, 12 + 4 * f, uint32_t(directory));
        out.insert(out.end(), font.begin(), font.begin() + 12 + 16 * tables);
        for (uint16_t t = 0; t < tables; ++t)
        {
            const size_t record = 12 + 16 * size_t(t);
            const uint32_t offset = Read32(font, record + 8);
            const uint32_t length = Read32(font, record + 12);
            while (out.size() % 4 != 0)
                out.push_back(0);
            Put32(out, directory + record + 8, uint32_t(out.size()));
            out.insert(out.end(), font.begin() + offset, font.begin() + offset + length);
        }
    }
    return out;
}

const char* const kTinyBDF = "STARTFONT 2.1\n"
                             "FONT -misc-tiny-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                             "SIZE 8 75 75\n"
                             "FONTBOUNDINGBOX 8 8 0 0\n"
                             "STARTPROPERTIES 3\n"
                             "FAMILY_NAME \"Tiny\"\n"
                             "FONT_ASCENT 8\n"
                             "FONT_DESCENT 0\n"
                             "ENDPROPERTIES\n"
                             "CHARS 1\n"
                             "STARTCHAR A\n"
                             "ENCODING 65\n"
                             "SWIDTH 500 0\n"
                             "DWIDTH 8 0\n"
                             "BBX 8 8 0 0\n"
                             "BITMAP\n18\n24\n42\n7E\n42\n42\n42\n00\n"
                             "ENDCHAR\n"
                             "ENDFONT\n";

class OSFontCacheTest : public FontFixture
{
protected:
    OSFontCacheTest() : m_Temp(korvotest::MakeTempDir("osfonts")) {}

    // A font without faces of its own, to look system faces up with.
    Font* Seeker() { return MakeDynamicFont("", {"Seeker"}); }
    FT_Face Lookup(Font& font, const std::string& family, unsigned style)
    {
        return font.GetDynamicFontData().GetFaceForFontRefFromOSFonts(FontRef(family, style));
    }
    const OSFont* Entry(const std::string& family, unsigned style)
    {
        auto found = gOSFontMap->find(FontRef(family, style));
        return found != gOSFontMap->end() ? &found->second : nullptr;
    }
    // Start every test's cache empty, after the seekers' loads.
    void Forget()
    {
        DynamicFontMap::StaticDestroy();
        m_Kit.asked.clear();
    }

    std::string m_Temp;
};
} // namespace

TEST_F(OSFontCacheTest, UnknownFamilyIsAskedOnce)
{
    Font* font = Seeker();
    Forget();
    EXPECT_EQ(Lookup(*font, "Nope", 0), nullptr);
    EXPECT_EQ(Lookup(*font, "Nope", 0), nullptr);
    EXPECT_EQ(m_Kit.asked.size(), 1u);
    ASSERT_NE(Entry("Nope", 0), nullptr);
    EXPECT_TRUE(Entry("Nope", 0)->path.empty());
    EXPECT_TRUE(font->GetDynamicFontData().IsEmpty()); // nothing is entered for a missing key
}

TEST_F(OSFontCacheTest, CollectionEntersEveryFaceAndIsReadOnce)
{
    const std::string path = m_Temp + "/pair.ttc";
    fonttest::WriteBytes(path, MakeCollection({fonttest::ReadBytes(fonttest::DejaVuPath("DejaVuSans.ttf")),
                                               fonttest::ReadBytes(fonttest::DejaVuPath("DejaVuSans-Bold.ttf"))}));
    m_Kit.Add("DejaVu Sans", kCTFontBoldTrait, "DejaVu Sans", path, kCTFontBoldTrait);
    m_Kit.Add("DejaVu Sans", 0, "DejaVu Sans", path, 0);
    Font* font = Seeker();
    Forget();

    FT_Face bold = Lookup(*font, "DejaVu Sans", 1);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->face_index, 1);
    EXPECT_TRUE(bold->style_flags & FT_STYLE_FLAG_BOLD);
    ASSERT_NE(Entry("DejaVu Sans", 0), nullptr);
    EXPECT_EQ(*Entry("DejaVu Sans", 0), OSFont(path, 0));
    EXPECT_EQ(*Entry("DejaVu Sans", 1), OSFont(path, 1));
    EXPECT_EQ(gParsedFonts->size(), 1u);

    // The regular face was entered by the same read: the platform is not asked again.
    FT_Face regular = Lookup(*font, "DejaVu Sans", 0);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->face_index, 0);
    EXPECT_FALSE(regular->style_flags & FT_STYLE_FLAG_BOLD);
    EXPECT_EQ(m_Kit.asked.size(), 1u);
    // Both faces are in the font's own set now.
    EXPECT_EQ(font->GetDynamicFontData().GetFaces().size(), 2u);
}

TEST_F(OSFontCacheTest, SubstituteFamilies)
{
    const std::string regular = fonttest::DejaVuPath("DejaVuSans.ttf");
    const std::string bold = fonttest::DejaVuPath("DejaVuSans-Bold.ttf");
    // A is answered with the regular file, whose face is read and entered.
    m_Kit.Add("A", 0, "DejaVu Sans", regular, 0);
    // C is answered with the bold file described as regular: its key was never entered.
    m_Kit.Add("C", 0, "DejaVu Sans", bold, 0);
    Font* font = Seeker();
    Forget();

    EXPECT_NE(Lookup(*font, "A", 0), nullptr);
    EXPECT_EQ(*Entry("A", 0), OSFont(regular, 0));
    EXPECT_EQ(*Entry("DejaVu Sans", 0), OSFont(regular, 0));

    DynamicFontMap::StaticDestroy();
    EXPECT_EQ(Lookup(*font, "C", 0), nullptr);
    EXPECT_TRUE(Entry("C", 0)->path.empty());
    EXPECT_TRUE(Entry("DejaVu Sans", 0)->path.empty());
    EXPECT_EQ(*Entry("DejaVu Sans", 1), OSFont(bold, 0));

    // A substitute whose file was already read answers from the map.
    m_Kit.Add("D", kCTFontBoldTrait, "DejaVu Sans", bold, kCTFontBoldTrait);
    EXPECT_NE(Lookup(*font, "D", 1), nullptr);
    EXPECT_EQ(*Entry("D", 1), OSFont(bold, 0));
    EXPECT_EQ(gParsedFonts->size(), 1u);
}

TEST_F(OSFontCacheTest, StyleTheFileLacksStaysNotFound)
{
    const std::string regular = fonttest::DejaVuPath("DejaVuSans.ttf");
    m_Kit.Add("DejaVu Sans", 0, "DejaVu Sans", regular, 0, true);
    Font* font = MakeDynamicFont("", {"DejaVu Sans"});
    Forget();
    EXPECT_EQ(Lookup(*font, "DejaVu Sans", 1), nullptr);
    ASSERT_NE(Entry("DejaVu Sans", 1), nullptr);
    EXPECT_TRUE(Entry("DejaVu Sans", 1)->path.empty());
    EXPECT_EQ(*Entry("DejaVu Sans", 0), OSFont(regular, 0));
    // Asked again with the file already read: still not found, and the platform's answer is
    // not read a second time.
    DynamicFontMap::StaticInitialize();
    gOSFontMap->erase(FontRef("DejaVu Sans", 1));
    EXPECT_EQ(Lookup(*font, "DejaVu Sans", 1), nullptr);
    EXPECT_EQ(gParsedFonts->size(), 1u);

    // The face chain then takes the regular face for a bold request, widened.
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    EXPECT_NE(font->GetCharacterBitmap(width, height, pitch, vert, advance, 'H', 0, 1.0f, 1), nullptr);
    FT_Face used = font->GetDynamicFontData().GetFaces()[FontRef("DejaVu Sans", 0)];
    ASSERT_NE(used, nullptr);
    EXPECT_FALSE(used->style_flags & FT_STYLE_FLAG_BOLD);
}

TEST_F(OSFontCacheTest, NonScalableFacesAreNeverEntered)
{
    const std::string path = m_Temp + "/tiny.bdf";
    fonttest::WriteBytes(path, std::vector<char>(kTinyBDF, kTinyBDF + std::strlen(kTinyBDF)));
    std::string family, styleName;
    long styleFlags = 0, faceFlags = 0;
    int faceCount = 0;
    ASSERT_TRUE(TextRenderingPrivate::GetFontMetadata(path, family, styleName, styleFlags, faceFlags, 0, faceCount));
    EXPECT_EQ(family, "Tiny");
    EXPECT_EQ(faceCount, 1);
    EXPECT_EQ(faceFlags & FT_FACE_FLAG_SCALABLE, 0);

    m_Kit.Add("Tiny", 0, "Tiny", path, 0);
    Font* font = Seeker();
    Forget();
    EXPECT_EQ(Lookup(*font, "Tiny", 0), nullptr);
    EXPECT_TRUE(Entry("Tiny", 0)->path.empty());
    EXPECT_EQ(gParsedFonts->count(path), 1u);
    EXPECT_FALSE(TextRenderingPrivate::GetFontMetadata(m_Temp + "/absent.ttf", family, styleName, styleFlags,
                                                       faceFlags, 0, faceCount));
}

TEST_F(OSFontCacheTest, FirstFaceRegisteredForAKeyWins)
{
    DynamicFontMap::StaticDestroy();
    TextRenderingPrivate::AddFontToOSFontCache(FontRef("F", 0), OSFont("/first", 0));
    TextRenderingPrivate::AddFontToOSFontCache(FontRef("F", 0), OSFont("/second", 2));
    EXPECT_EQ(*Entry("F", 0), OSFont("/first", 0));
    EXPECT_TRUE(TextRenderingPrivate::HandleFontNotFound(FontRef("F", 0)).path.empty());
    EXPECT_TRUE(Entry("F", 0)->path.empty());
    EXPECT_TRUE(OSFont("/a", 0) != OSFont("/a", 1));
    EXPECT_TRUE(OSFont("/a", 0) != OSFont("/b", 0));
    EXPECT_FALSE(OSFont("/a", 0) != OSFont("/a", 0));
}

TEST_F(OSFontCacheTest, FontconfigResolvesInstalledFamiliesOnly)
{
    SetCTFontMatcher(nullptr);
    Font* font = Seeker();
    DynamicFontMap::StaticDestroy();
    FT_Face bold = Lookup(*font, "DejaVu Sans", 1);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->style_flags & FT_STYLE_FLAG_BOLD);
    const std::string path = Entry("DejaVu Sans", 1)->path;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(Lookup(*font, "Arial", 0), nullptr);
    EXPECT_TRUE(Entry("Arial", 0)->path.empty());
    // No name of the global fallback list is installed here.
    for (const std::string& name : TextRenderingPrivate::GetFallbacks())
        EXPECT_TRUE(PlatformResolveFontByFamilyName(name, false, false).path.empty()) << name;
}
