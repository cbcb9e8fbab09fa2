#include "PlatformDependent/iPhonePlayer/iPhoneFonts.h"

FontDescription PlatformResolveFontByFamilyName(const std::string& family, bool bold, bool italic)
{
    CTFontDescriptorAttributes attributes;
    attributes.hasFamily = true;
    attributes.family = family;
    attributes.hasTraits = true;
    attributes.symbolicTraits = (italic ? kCTFontItalicTrait : 0u) + (bold ? kCTFontBoldTrait : 0u);
    CTFontDescriptorRef descriptor = CTFontDescriptorCreateWithAttributes(attributes);
    if (descriptor == nullptr)
        return FontDescription();
    CTFontDescriptorRef match = CTFontDescriptorCreateMatchingFontDescriptor(descriptor);
    if (match == nullptr)
    {
        CFRelease(descriptor);
        return FontDescription();
    }
    FontDescription description = ExtractFontDescriptorData(match);
    CFRelease(match);
    CFRelease(descriptor);
    return description;
}

FontDescription ExtractFontDescriptorData(CTFontDescriptorRef descriptor)
{
    FontDescription description;
    char path[256];
    if (CTFontDescriptorGetFileSystemRepresentation(descriptor, path, sizeof path))
        description.path = path;
    description.familyName = CTFontGetStringAttribute(descriptor, kCTFontFamilyNameAttribute);
    description.fontName = CTFontGetStringAttribute(descriptor, kCTFontNameAttribute);
    description.styleName = CTFontGetStringAttribute(descriptor, kCTFontStyleNameAttribute);
    uint32_t traits = 0;
    if (CTFontDescriptorCopySymbolicTraits(descriptor, traits))
    {
        description.italic = (traits & kCTFontItalicTrait) != 0;
        description.bold = (traits & kCTFontBoldTrait) != 0;
    }
    return description;
}

std::string CTFontGetStringAttribute(CTFontDescriptorRef descriptor, CTFontStringAttribute key)
{
    std::string value;
    if (!CTFontDescriptorCopyStringAttribute(descriptor, key, value))
        return std::string();
    return value;
}
