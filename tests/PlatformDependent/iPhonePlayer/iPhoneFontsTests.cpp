// The platform font resolution over the text kit: traits go out and come back as bold and italic,
// the names are read, a path longer than 255 bytes comes back empty, an unknown family gives an
// empty description.

#include "PlatformDependent/iPhonePlayer/iPhoneFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class Kit : public CTFontMatcher
{
public:
    bool Match(const std::string& family, uint32_t traits, CTFontDescriptorAttributes& match) override
    {
        asked.push_back(traits);
        if (family != "Known")
            return false;
        match = answer;
        return true;
    }
    CTFontDescriptorAttributes answer;
    std::vector<uint32_t> asked;
};

class iPhoneFontsTest : public ::testing::Test
{
protected:
    iPhoneFontsTest()
    {
        m_Kit.answer.hasFamily = true;
        m_Kit.answer.family = "Known Family";
        m_Kit.answer.hasName = true;
        m_Kit.answer.name = "Known-BoldItalic";
        m_Kit.answer.hasStyleName = true;
        m_Kit.answer.styleName = "Bold Italic";
        m_Kit.answer.hasURL = true;
        m_Kit.answer.path = "/fonts/known.ttf";
        m_Kit.answer.hasTraits = true;
        m_Kit.answer.symbolicTraits = kCTFontBoldTrait | kCTFontItalicTrait;
        SetCTFontMatcher(&m_Kit);
    }
    ~iPhoneFontsTest() override { SetCTFontMatcher(nullptr); }
    Kit m_Kit;
};
} // namespace

TEST_F(iPhoneFontsTest, ResolvesAFamilyWithItsTraits)
{
    const FontDescription d = PlatformResolveFontByFamilyName("Known", true, false);
    EXPECT_EQ(d.path, "/fonts/known.ttf");
    EXPECT_EQ(d.familyName, "Known Family");
    EXPECT_EQ(d.fontName, "Known-BoldItalic");
    EXPECT_EQ(d.styleName, "Bold Italic");
    EXPECT_TRUE(d.bold);
    EXPECT_TRUE(d.italic);
    PlatformResolveFontByFamilyName("Known", false, true);
    PlatformResolveFontByFamilyName("Known", true, true);
    PlatformResolveFontByFamilyName("Known", false, false);
    EXPECT_EQ(m_Kit.asked, (std::vector<uint32_t>{2, 1, 3, 0}));
}

TEST_F(iPhoneFontsTest, MissingPartsComeBackEmpty)
{
    const FontDescription unknown = PlatformResolveFontByFamilyName("Unknown", false, false);
    EXPECT_TRUE(unknown.path.empty());
    EXPECT_TRUE(unknown.familyName.empty());
    EXPECT_FALSE(unknown.bold || unknown.italic);

    m_Kit.answer.path = "/" + std::string(255, 'x');
    const FontDescription tooLong = PlatformResolveFontByFamilyName("Known", false, false);
    EXPECT_TRUE(tooLong.path.empty());
    EXPECT_EQ(tooLong.familyName, "Known Family");
    m_Kit.answer.path = "/" + std::string(254, 'x');
    EXPECT_EQ(PlatformResolveFontByFamilyName("Known", false, false).path.size(), 255u);

    m_Kit.answer.hasTraits = false;
    m_Kit.answer.hasStyleName = false;
    m_Kit.answer.hasURL = false;
    const FontDescription bare = PlatformResolveFontByFamilyName("Known", true, true);
    EXPECT_FALSE(bare.bold || bare.italic);
    EXPECT_TRUE(bare.styleName.empty());
    EXPECT_TRUE(bare.path.empty());
    EXPECT_TRUE(CTFontGetStringAttribute(nullptr, kCTFontFamilyNameAttribute).empty());
}
