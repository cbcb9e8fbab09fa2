#pragma once
// The FreeType faces of a dynamic font and the process-wide FreeType library.
//
// A font's face set maps a face key (family name, style bits) to a face handle; a null handle
// records that the face could not be opened. Faces for a character are tried in this order: the
// font's own names (and the name with " Bold" / " Italic" taken out as style bits), each through
// the font's faces, the faces its fallback fonts already opened, then the system fonts
// (OSFontCache.h); then the global fallback family list. Main thread only.

#include "Runtime/TextRendering/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
struct FontRef
{
    std::string family;
    unsigned style = 0;

    FontRef() = default;
    FontRef(const std::string& inFamily, unsigned inStyle) : family(inFamily), style(inStyle) {}
    bool operator<(const FontRef& other) const
    {
        const int order = family.compare(other.family);
        return order != 0 ? order < 0 : style < other.style;
    }
    bool operator==(const FontRef& other) const { return family == other.family && style == other.style; }
};

class DynamicFontData
{
public:
    typedef std::map<FontRef, FT_Face> FaceMap;

    DynamicFontData() = default;
    ~DynamicFontData();
    DynamicFontData(const DynamicFontData&) = delete;
    DynamicFontData& operator=(const DynamicFontData&) = delete;

    FT_Face GetFaceForFontRef(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks);
    FT_Face GetFaceForCharacterIfAvailableInFont(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks,
                                                 unsigned character);
    FT_Face GetFaceForCharacter(const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbacks,
                                unsigned style, unsigned character);
    bool GetFontMetricsForFace(const std::vector<std::string>& names, int fontSize,
                               const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);
    // The system face for the key, entered in this set (OSFontCache.cpp).
    FT_Face GetFaceForFontRefFromOSFonts(const FontRef& key);

    FaceMap& GetFaces() { return m_Faces; }
    bool IsEmpty() const { return m_Faces.empty(); }

private:
    FaceMap m_Faces;
};

// FreeType load flags of a font rendering mode (0 and 3: no hinting, 1: hinted, 2: monochrome).
FT_Int32 GetLoadTarget(int mode);
// The global fallback families, built on first use.
const std::vector<std::string>& GetFallbacks();
void ClearFallbacks();

// The library, created with the engine's memory hooks by the Font class initialisation.
FT_Library GetFreeTypeLibrary();
void InitializeFreeTypeLibrary();
void CleanupFreeTypeLibrary();

FT_Error Korvo_FT_Init_FreeType(FT_Library* library, const FT_MemoryRec_& memory);
FT_Error Korvo_FT_Done_FreeType(FT_Library library);
void* FTAlloc(FT_Memory memory, long size);
void FTFree(FT_Memory memory, void* block);
void* FTRealloc(FT_Memory memory, long currentSize, long newSize, void* block);

// Where the copy of the memory record comes from: the text label's allocator unless a test
// installs one that fails (null restores it).
typedef void* (*FreeTypeRecordAllocator)(size_t size);
void SetFreeTypeRecordAllocatorForTests(FreeTypeRecordAllocator allocator);
} // namespace TextRenderingPrivate
