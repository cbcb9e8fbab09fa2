#include "Runtime/TextRendering/OSFontCache.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace TextRenderingPrivate
{
OSFontMap* gOSFontMap = nullptr;
std::set<std::string>* gParsedFonts = nullptr;

void DynamicFontMap::StaticInitialize()
{
    if (gOSFontMap == nullptr)
        gOSFontMap = KORVO_NEW(OSFontMap, kMemFont)();
    if (gParsedFonts == nullptr)
        gParsedFonts = KORVO_NEW(std::set<std::string>, kMemFont)();
}

void DynamicFontMap::StaticDestroy()
{
    if (gOSFontMap != nullptr)
        KORVO_DELETE(gOSFontMap, kMemFont);
    if (gParsedFonts != nullptr)
        KORVO_DELETE(gParsedFonts, kMemFont);
}

bool GetFontMetadata(const std::string& path, std::string& family, std::string& styleName, long& styleFlags,
                     long& faceFlags, int faceIndex, int& faceCount)
{
    FT_Face face = nullptr;
    if (FT_New_Face(GetFreeTypeLibrary(), path.c_str(), faceIndex, &face) != 0 || face == nullptr)
        return false;
    faceCount = int(face->num_faces);
    const bool named = face->family_name != nullptr;
    if (named)
    {
        family = face->family_name;
        styleName = face->style_name != nullptr ? face->style_name : "";
        styleFlags = face->style_flags;
        faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return named;
}

void ReadFontFileAndAddToCache(const std::string& path)
{
    int faceCount = 1;
    for (int i = 0; i < faceCount; ++i)
    {
        std::string family, styleName;
        long styleFlags = 0, faceFlags = 0;
        if (!GetFontMetadata(path, family, styleName, styleFlags, faceFlags, i, faceCount))
            continue;
        if ((faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
            continue;
        const unsigned style = ((styleFlags & FT_STYLE_FLAG_BOLD) ? kStyleFlagBold : 0u) |
                               ((styleFlags & FT_STYLE_FLAG_ITALIC) ? kStyleFlagItalic : 0u);
        AddFontToOSFontCache(FontRef(family, style), OSFont(path, i));
    }
}

void AddFontToOSFontCache(const FontRef& key, const OSFont& location)
{
    DynamicFontMap::StaticInitialize();
    gOSFontMap->insert(std::make_pair(key, location));
}

OSFont HandleFontNotFound(const FontRef& key)
{
    DynamicFontMap::StaticInitialize();
    (*gOSFontMap)[key] = OSFont();
    return OSFont();
}

OSFont HandleSubstituteFontThatShouldHaveBeenRead(const FontRef& key, const FontDescription& description)
{
    DynamicFontMap::StaticInitialize();
    const FontRef substitute(description.familyName,
                             (description.bold ? kStyleFlagBold : 0u) + (description.italic ? kStyleFlagItalic : 0u));
    auto found = gOSFontMap->find(substitute);
    if (found == gOSFontMap->end())
    {
        (*gOSFontMap)[substitute] = OSFont();
        (*gOSFontMap)[key] = OSFont();
        return OSFont();
    }
    const OSFont location = found->second;
    (*gOSFontMap)[key] = location;
    return location;
}

FT_Face DynamicFontData::GetFaceForFontRefFromOSFonts(const FontRef& key)
{
    DynamicFontMap::StaticInitialize();
    OSFont answer;
    auto known = gOSFontMap->find(key);
    if (known != gOSFontMap->end())
        answer = known->second;
    else
    {
        const FontDescription d = PlatformResolveFontByFamilyName(key.family, (key.style & kStyleFlagBold) != 0,
                                                                  (key.style & kStyleFlagItalic) != 0);
        if (d.path.empty())
            answer = HandleFontNotFound(key);
        else if (gParsedFonts->count(d.path) == 0)
        {
            ReadFontFileAndAddToCache(d.path);
            gParsedFonts->insert(d.path);
            if (d.familyName == key.family)
            {
                auto entered = gOSFontMap->find(key);
                answer = entered != gOSFontMap->end() ? entered->second : HandleFontNotFound(key);
            }
            else
                answer = HandleSubstituteFontThatShouldHaveBeenRead(key, d);
        }
        else if (d.familyName == key.family)
            answer = HandleFontNotFound(key); // the file was read and has no face for this key
        else
            answer = HandleSubstituteFontThatShouldHaveBeenRead(key, d);
    }
    if (answer.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(GetFreeTypeLibrary(), answer.path.c_str(), answer.index, &face) != 0)
        face = nullptr;
    m_Faces[key] = face;
    return face;
}
} // namespace TextRenderingPrivate
