// The text kit's font descriptors over fontconfig (the DejaVu fonts of Debian's fonts-dejavu-core):
// installed families match with their file, names and traits (the family compared ignoring case),
// unknown families give no descriptor, and the file path is copied only when it fits.

#include "Platform/CoreText/CoreText.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>

namespace
{
CTFontDescriptorRef Match(const std::string& family, uint32_t traits)
{
    CTFontDescriptorAttributes wanted;
    wanted.hasFamily = true;
    wanted.family = family;
    wanted.hasTraits = true;
    wanted.symbolicTraits = traits;
    CTFontDescriptorRef request = CTFontDescriptorCreateWithAttributes(wanted);
    EXPECT_NE(request, nullptr);
    CTFontDescriptorRef match = CTFontDescriptorCreateMatchingFontDescriptor(request);
    CFRelease(request);
    return match;
}

std::string FileName(CTFontDescriptorRef descriptor)
{
    char path[256];
    if (!CTFontDescriptorGetFileSystemRepresentation(descriptor, path, sizeof path))
        return std::string();
    const std::string whole = path;
    return whole.substr(whole.rfind('/') + 1);
}
} // namespace

TEST(CoreTextTest, InstalledFamiliesMatchWithTheirTraits)
{
    const struct
    {
        const char* family;
        uint32_t traits;
        const char* file;
        const char* style;
    } kCases[] = {
        {"DejaVu Sans", 0, "DejaVuSans.ttf", "Book"},
        {"DejaVu Sans", kCTFontBoldTrait, "DejaVuSans-Bold.ttf", "Bold"},
        {"DejaVu Sans Mono", kCTFontBoldTrait, "DejaVuSansMono-Bold.ttf", "Bold"},
        {"dejavu sans", kCTFontBoldTrait, "DejaVuSans-Bold.ttf", "Bold"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.traits);
        CTFontDescriptorRef match = Match(c.family, c.traits);
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(FileName(match), c.file);
        std::string family, style, name;
        ASSERT_TRUE(CTFontDescriptorCopyStringAttribute(match, kCTFontFamilyNameAttribute, family));
        EXPECT_EQ(strcasecmp(family.c_str(), c.family), 0);
        ASSERT_TRUE(CTFontDescriptorCopyStringAttribute(match, kCTFontStyleNameAttribute, style));
        EXPECT_EQ(style, c.style);
        ASSERT_TRUE(CTFontDescriptorCopyStringAttribute(match, kCTFontNameAttribute, name));
        EXPECT_EQ(name.rfind("DejaVuSans", 0), 0u) << name;
        uint32_t traits = 99;
        ASSERT_TRUE(CTFontDescriptorCopySymbolicTraits(match, traits));
        EXPECT_EQ(traits, c.traits);
        CFRelease(match);
    }
}

TEST(CoreTextTest, UnknownFamiliesGiveNoDescriptor)
{
    for (const char* family : {"Arial", "Helvetica", "No Such Family", "DejaVu", ""})
        EXPECT_EQ(Match(family, 0), nullptr) << family;
    CTFontDescriptorAttributes nameless;
    EXPECT_EQ(CTFontDescriptorCreateWithAttributes(nameless), nullptr);
    EXPECT_EQ(CTFontDescriptorCreateMatchingFontDescriptor(nullptr), nullptr);
    CFRelease(nullptr);
}

TEST(CoreTextTest, PathIsCopiedOnlyWhenItFits)
{
    CTFontDescriptorAttributes attributes;
    attributes.hasFamily = true;
    attributes.family = "F";
    CTFontDescriptorRef noURL = CTFontDescriptorCreateWithAttributes(attributes);
    char buffer[256] = "stale";
    EXPECT_FALSE(CTFontDescriptorGetFileSystemRepresentation(noURL, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    std::string style;
    EXPECT_FALSE(CTFontDescriptorCopyStringAttribute(noURL, kCTFontStyleNameAttribute, style));
    uint32_t traits = 0;
    EXPECT_FALSE(CTFontDescriptorCopySymbolicTraits(noURL, traits));
    CFRelease(noURL);

    attributes.hasURL = true;
    for (size_t length : {size_t(1), size_t(255), size_t(256), size_t(1000)})
    {
        attributes.path = "/" + std::string(length - 1, 'p');
        CTFontDescriptorRef descriptor = CTFontDescriptorCreateWithAttributes(attributes);
        const bool fits = CTFontDescriptorGetFileSystemRepresentation(descriptor, buffer, sizeof buffer);
        EXPECT_EQ(fits, length <= 255) << length;
        EXPECT_EQ(std::string(buffer), fits ? attributes.path : std::string()) << length;
        CFRelease(descriptor);
    }
}

TEST(CoreTextTest, AnInstalledMatcherAnswersInsteadOfFontconfig)
{
    class OneFont : public CTFontMatcher
    {
    public:
        bool Match(const std::string& family, uint32_t traits, CTFontDescriptorAttributes& match) override
        {
            lastFamily = family;
            lastTraits = traits;
            match.hasFamily = true;
            match.family = "Substitute";
            return true;
        }
        std::string lastFamily;
        uint32_t lastTraits = 0;
    } matcher;
    SetCTFontMatcher(&matcher);
    CTFontDescriptorRef match = Match("Anything", kCTFontItalicTrait);
    SetCTFontMatcher(nullptr);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(matcher.lastFamily, "Anything");
    EXPECT_EQ(matcher.lastTraits, kCTFontItalicTrait);
    std::string family;
    EXPECT_TRUE(CTFontDescriptorCopyStringAttribute(match, kCTFontFamilyNameAttribute, family));
    EXPECT_EQ(family, "Substitute");
    CFRelease(match);
    EXPECT_EQ(&GetCTFontMatcher(), &GetFontconfigMatcher());
}
