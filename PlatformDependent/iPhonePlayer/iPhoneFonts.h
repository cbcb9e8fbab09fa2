#pragma once
// The platform's font resolution: a family name with bold and italic traits to the best installed
// font, read through the text kit's descriptors (Platform/CoreText). Main thread only.

#include "Platform/CoreText/CoreText.h"

#include <string>

struct FontDescription
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    std::string path; // empty when nothing matched
    bool bold = false;
    bool italic = false;
};

// All empty and false when no installed font has the family.
FontDescription PlatformResolveFontByFamilyName(const std::string& family, bool bold, bool italic);
// The path is empty when the descriptor has no file or its path is longer than 255 bytes.
FontDescription ExtractFontDescriptorData(CTFontDescriptorRef descriptor);
// The empty string when the descriptor lacks the attribute.
std::string CTFontGetStringAttribute(CTFontDescriptorRef descriptor, CTFontStringAttribute key);
