#include "Platform/CoreText/CoreText.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

struct CTFontDescriptor
{
    CTFontDescriptorAttributes attributes;
};

namespace
{
std::string PatternString(FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(value);
}

class FontconfigMatcher : public CTFontMatcher
{
public:
    bool Match(const std::string& family, uint32_t symbolicTraits, CTFontDescriptorAttributes& match) override
    {
        // The library's configuration is made on first use and released when the process ends.
        static const bool s_ReleasedAtExit = (std::atexit(&FcFini), true);
        (void)s_ReleasedAtExit;
        FcConfig* config = FcConfigGetCurrent();
        if (config == nullptr)
            return false;
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr)
            return false;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, (symbolicTraits & kCTFontBoldTrait) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, (symbolicTraits & kCTFontItalicTrait) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* best = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (best == nullptr)
            return false;

        // Fontconfig always answers with some font; only one of the requested family counts.
        std::string matchedFamily;
        for (int i = 0;; ++i)
        {
            FcChar8* value = nullptr;
            if (FcPatternGetString(best, FC_FAMILY, i, &value) != FcResultMatch)
                break;
            if (value != nullptr && strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0)
            {
                matchedFamily = reinterpret_cast<const char*>(value);
                break;
            }
        }
        const std::string file = PatternString(best, FC_FILE);
        if (matchedFamily.empty() || file.empty())
        {
            FcPatternDestroy(best);
            return false;
        }

        match = CTFontDescriptorAttributes();
        match.hasFamily = true;
        match.family = matchedFamily;
        match.hasURL = true;
        match.path = file;
        std::string name = PatternString(best, FC_POSTSCRIPT_NAME);
        if (name.empty())
            name = PatternString(best, FC_FULLNAME);
        match.hasName = !name.empty();
        match.name = name;
        match.styleName = PatternString(best, FC_STYLE);
        match.hasStyleName = !match.styleName.empty();
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(best, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(best, FC_SLANT, 0, &slant);
        match.hasTraits = true;
        match.symbolicTraits = (weight >= FC_WEIGHT_BOLD ? kCTFontBoldTrait : 0u) |
                               (slant != FC_SLANT_ROMAN ? kCTFontItalicTrait : 0u);
        FcPatternDestroy(best);
        return true;
    }
};

CTFontMatcher* s_Matcher = nullptr;
} // namespace

CTFontMatcher& GetFontconfigMatcher()
{
    static FontconfigMatcher s_Fontconfig;
    return s_Fontconfig;
}

void SetCTFontMatcher(CTFontMatcher* matcher) { s_Matcher = matcher; }

CTFontMatcher& GetCTFontMatcher() { return s_Matcher != nullptr ? *s_Matcher : GetFontconfigMatcher(); }

CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(const CTFontDescriptorAttributes& attributes)
{
    if (!attributes.hasFamily)
        return nullptr;
    return new CTFontDescriptor{attributes};
}

CTFontDescriptorRef CTFontDescriptorCreateMatchingFontDescriptor(CTFontDescriptorRef descriptor)
{
    if (descriptor == nullptr || !descriptor->attributes.hasFamily)
        return nullptr;
    const uint32_t traits = descriptor->attributes.hasTraits ? descriptor->attributes.symbolicTraits : 0u;
    CTFontDescriptorAttributes match;
    if (!GetCTFontMatcher().Match(descriptor->attributes.family, traits, match))
        return nullptr;
    return new CTFontDescriptor{match};
}

bool CTFontDescriptorCopyStringAttribute(CTFontDescriptorRef descriptor, CTFontStringAttribute key, std::string& out)
{
    if (descriptor == nullptr)
        return false;
    const CTFontDescriptorAttributes& a = descriptor->attributes;
    switch (key)
    {
    case kCTFontFamilyNameAttribute:
        if (!a.hasFamily)
            return false;
        out = a.family;
        return true;
    case kCTFontNameAttribute:
        if (!a.hasName)
            return false;
        out = a.name;
        return true;
    case kCTFontStyleNameAttribute:
        if (!a.hasStyleName)
            return false;
        out = a.styleName;
        return true;
    }
    return false;
}

bool CTFontDescriptorCopySymbolicTraits(CTFontDescriptorRef descriptor, uint32_t& out)
{
    if (descriptor == nullptr || !descriptor->attributes.hasTraits)
        return false;
    out = descriptor->attributes.symbolicTraits;
    return true;
}

bool CTFontDescriptorGetFileSystemRepresentation(CTFontDescriptorRef descriptor, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    if (descriptor == nullptr || !descriptor->attributes.hasURL)
        return false;
    const std::string& path = descriptor->attributes.path;
    if (path.size() + 1 > size)
        return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

void CFRelease(CTFontDescriptorRef descriptor) { delete descriptor; }
