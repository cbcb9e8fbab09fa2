#pragma once
// The process-wide cache of system fonts: face keys (family, style) to a font file and face index.
// It only grows: a key, once resolved or known to be missing, is never asked of the platform
// again, and each font file is read at most once (every scalable face in it entered under its own
// family and style; the first face registered for a key wins). Main thread only.

#include "Runtime/TextRendering/DynamicFontData.h"
#include "PlatformDependent/iPhonePlayer/iPhoneFonts.h"

#include <map>
#include <set>
#include <string>

namespace TextRenderingPrivate
{
// A system face location; an empty path records a key that was not found.
struct OSFont
{
    std::string path;
    int index = 0;

    OSFont() = default;
    OSFont(const std::string& inPath, int inIndex) : path(inPath), index(inIndex) {}
    bool operator!=(const OSFont& other) const { return index != other.index || path != other.path; }
    bool operator==(const OSFont& other) const { return !(*this != other); }
};

typedef std::map<FontRef, OSFont> OSFontMap;

extern OSFontMap* gOSFontMap;
extern std::set<std::string>* gParsedFonts;

struct DynamicFontMap
{
    static void StaticInitialize();
    static void StaticDestroy();
};

void ReadFontFileAndAddToCache(const std::string& path);
// The face's family, style name and flags and the file's face count; false when it cannot be
// opened or has no family name.
bool GetFontMetadata(const std::string& path, std::string& family, std::string& styleName, long& styleFlags,
                     long& faceFlags, int faceIndex, int& faceCount);
void AddFontToOSFontCache(const FontRef& key, const OSFont& location);
OSFont HandleFontNotFound(const FontRef& key);
OSFont HandleSubstituteFontThatShouldHaveBeenRead(const FontRef& key, const FontDescription& description);
} // namespace TextRenderingPrivate
