#include "Runtime/TextRendering/DynamicFontData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include FT_BITMAP_H
#include FT_MODULE_H

#include <cmath>
#include <cstring>
#include <utility>

static_assert(kMemFont == 34, "FreeType allocates under the text memory label");

namespace TextRenderingPrivate
{
namespace
{
FT_Library g_ftLib = nullptr;
bool g_ftLibInitialized = false;
FT_Bitmap g_bitmap8bpp;
bool g_bitmap8bppInitialized = false;
std::vector<std::string>* gFontFallbacks = nullptr;
// The memory record copy of each library made here, released with it.
std::vector<std::pair<FT_Library, FT_Memory>> s_LibraryMemory;

void* AllocateRecord(size_t size)
{
    return malloc_internal(size, 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
FreeTypeRecordAllocator s_RecordAllocator = &AllocateRecord;

const FT_MemoryRec_ kMemoryRecord = {nullptr, &FTAlloc, &FTFree, &FTRealloc};

bool ContainsAndRemove(std::string& name, const char* word, size_t minimumLength)
{
    if (name.size() < minimumLength)
        return false;
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}

// The transform of the request: synthetic bold widens, synthetic italic slants, each only when
// the face lacks the style.
void SetStyleTransform(FT_Face face, unsigned style)
{
    FT_Matrix matrix;
    const bool synthBold = (style & kStyleFlagBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    const bool synthItalic = (style & kStyleFlagItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    matrix.xx = synthBold ? FT_Fixed(1.25 * 0x10000) : FT_Fixed(0x10000);
    matrix.xy = synthItalic ? FT_Fixed(0.25 * 0x10000) : FT_Fixed(0);
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
}
} // namespace

// [SECTION] Face set

DynamicFontData::~DynamicFontData()
{
    for (auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

FT_Face DynamicFontData::GetFaceForFontRef(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks)
{
    auto own = m_Faces.find(key);
    if (own != m_Faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback.Resolve();
        if (font == nullptr)
            continue;
        FaceMap& faces = font->GetDynamicFontData().GetFaces();
        auto found = faces.find(key);
        if (found != faces.end())
            return found->second;
    }
    return GetFaceForFontRefFromOSFonts(key);
}

FT_Face DynamicFontData::GetFaceForCharacterIfAvailableInFont(const FontRef& key,
                                                             const std::vector<PPtr<Font>>& fallbacks,
                                                             unsigned character)
{
    FT_Face face = GetFaceForFontRef(key, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    if (key.style != 0)
    {
        face = GetFaceForFontRef(FontRef(key.family, 0), fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

FT_Face DynamicFontData::GetFaceForCharacter(const std::vector<std::string>& names,
                                             const std::vector<PPtr<Font>>& fallbacks, unsigned style,
                                             unsigned character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef(name, style), fallbacks, character))
            return face;
        FontRef derived(name, style);
        if (ContainsAndRemove(derived.family, " Bold", 5))
            derived.style |= kStyleFlagBold;
        if (ContainsAndRemove(derived.family, " Italic", 7))
            derived.style |= kStyleFlagItalic;
        if (FT_Face face = GetFaceForCharacterIfAvailableInFont(derived, fallbacks, character))
            return face;
    }
    for (const std::string& name : GetFallbacks())
        if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef(name, style), fallbacks, character))
            return face;
    return nullptr;
}

bool DynamicFontData::GetFontMetricsForFace(const std::vector<std::string>& names, int fontSize,
                                            const std::vector<PPtr<Font>>& fallbacks, float& ascent,
                                            float& lineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = GetFaceForFontRef(FontRef(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(fontSize), 0);
        const float ppem = face->size != nullptr ? float(face->size->metrics.y_ppem) : 0.0f;
        const float unitsPerEm = float(face->units_per_EM);
        ascent = float(face->ascender) * ppem / unitsPerEm;
        lineSpacing = float(face->height) * ppem / unitsPerEm;
        return true;
    }
    return false;
}

// [SECTION] Font: faces and rasterising

void Font::SetupDynamicFont()
{
    if (!m_FontData.empty() && m_DynamicFontData->IsEmpty())
    {
        const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        const FT_Long size = FT_Long(m_FontData.size());
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(GetFreeTypeLibrary(), bytes, size, 0, &face) != 0 || face == nullptr)
            ErrorString("Failed to load font from memory");
        else
        {
            const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const unsigned style = ((face->style_flags & FT_STYLE_FLAG_BOLD) ? kStyleFlagBold : 0u) |
                                   ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? kStyleFlagItalic : 0u);
            DynamicFontData::FaceMap& faces = m_DynamicFontData->GetFaces();
            faces[FontRef(family, style)] = face;
            // A styled face also answers requests for the regular style of its family.
            FT_Face regular = nullptr;
            if (style != 0 && FT_New_Memory_Face(GetFreeTypeLibrary(), bytes, size, 0, &regular) == 0)
                faces[FontRef(family, 0)] = regular;
        }
    }
    if (m_Ascent == 0.0f)
    {
        if (!m_DynamicFontData->GetFontMetricsForFace(m_FontNames, m_FontSize, m_FallbackFonts, m_Ascent,
                                                      m_LineSpacing))
            m_DynamicFontData->GetFontMetricsForFace(GetFallbacks(), m_FontSize, m_FallbackFonts, m_Ascent,
                                                     m_LineSpacing);
    }
}

uint8_t* Font::GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert, float& advance,
                                  unsigned character, int size, float scale, unsigned style)
{
    if (size == 0)
        size = m_FontSize;
    // The font's own size comes from its asset: it is bounded like every requested size.
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    FT_Face face = m_DynamicFontData->GetFaceForCharacter(m_FontNames, m_FallbackFonts, style, character);
    if (face == nullptr)
    {
        Object* builtin = GetBuiltinResourceManager().GetResource(kClassID, "Arial.ttf");
        if (builtin == nullptr || builtin == this)
            return nullptr;
        Font& arial = *static_cast<Font*>(builtin);
        face = arial.GetDynamicFontData().GetFaceForCharacter(arial.m_FontNames, arial.m_FallbackFonts, style,
                                                              character);
        if (face == nullptr)
            return nullptr;
    }

    SetStyleTransform(face, style);
    // The nominal height in 26.6 points at 72 dpi is size x scale pixels; an out-of-range request
    // is bounded before it is converted.
    double height64 = double(size) * double(scale) * 64.0;
    if (!(height64 >= 0.0))
        height64 = 0.0;
    if (height64 > 2147483647.0)
        height64 = 2147483647.0;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(height64), 72, 72) != 0)
        return nullptr;

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return nullptr;
    const FT_Int32 loadFlags = GetLoadTarget(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode((loadFlags >> 16) & 15)) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_bitmap8bppInitialized)
        {
            FT_Bitmap_New(&g_bitmap8bpp);
            g_bitmap8bppInitialized = true;
        }
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &g_bitmap8bpp, 4) != 0)
            return nullptr;
        bitmap = &g_bitmap8bpp;
        const int grays = bitmap->num_grays;
        if (grays != 256 && grays > 1)
        {
            const size_t count = size_t(bitmap->rows) * size_t(bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch);
            for (size_t i = 0; i < count; ++i)
                bitmap->buffer[i] = uint8_t(unsigned(bitmap->buffer[i]) * 255u / unsigned(grays - 1));
        }
    }

    width = bitmap->width;
    height = bitmap->rows;
    pitch = unsigned(bitmap->pitch);
    vert = Rectf(float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale, float(width) / scale,
                 -float(height) / scale);
    advance = std::floor(float(slot->advance.x) / 64.0f / scale + 0.5f);
    if (size_t(width) * size_t(height) == 0)
        return nullptr;
    return bitmap->buffer;
}

// [SECTION] Load flags and fallbacks

FT_Int32 GetLoadTarget(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

const std::vector<std::string>& GetFallbacks()
{
    if (gFontFallbacks == nullptr)
        gFontFallbacks = KORVO_NEW(std::vector<std::string>, kMemFont)();
    if (gFontFallbacks->empty())
    {
        static const char* const kFallbacks[] = {"Arial",        "Arial Unicode MS", "Microsoft Sans Serif",
                                                 "Microsoft YaHei", "Gulim",         "Malgun Gothic",
                                                 "MS Gothic",    "Nirmala UI"};
        for (const char* name : kFallbacks)
            gFontFallbacks->push_back(name);
        for (const char* const* platform = iphone::GetFontFallbacks(); platform != nullptr && *platform != nullptr;
             ++platform)
            gFontFallbacks->push_back(*platform);
        gFontFallbacks->push_back("LastResort");
    }
    return *gFontFallbacks;
}

void ClearFallbacks()
{
    if (gFontFallbacks != nullptr)
        KORVO_DELETE(gFontFallbacks, kMemFont);
}

// [SECTION] The library and its memory hooks

FT_Library GetFreeTypeLibrary() { return g_ftLib; }

void InitializeFreeTypeLibrary()
{
    if (g_ftLibInitialized)
        return;
    if (Korvo_FT_Init_FreeType(&g_ftLib, kMemoryRecord) != 0)
        ErrorString("Could not initialize FreeType");
    g_ftLibInitialized = true;
}

void CleanupFreeTypeLibrary()
{
    if (g_bitmap8bppInitialized)
    {
        FT_Bitmap_Done(g_ftLib, &g_bitmap8bpp);
        g_bitmap8bppInitialized = false;
    }
    if (g_ftLibInitialized)
    {
        Korvo_FT_Done_FreeType(g_ftLib);
        g_ftLib = nullptr;
        g_ftLibInitialized = false;
    }
}

FT_Error Korvo_FT_Init_FreeType(FT_Library* library, const FT_MemoryRec_& memory)
{
    FT_Memory copy = static_cast<FT_Memory>(s_RecordAllocator(sizeof(FT_MemoryRec_)));
    if (copy == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    *copy = memory;
    const FT_Error error = FT_New_Library(copy, library);
    if (error != 0)
    {
        free_alloc_internal(copy, kMemFont);
        return error;
    }
    FT_Add_Default_Modules(*library);
    s_LibraryMemory.emplace_back(*library, copy);
    return 0;
}

FT_Error Korvo_FT_Done_FreeType(FT_Library library)
{
    if (library == nullptr)
        return 0;
    FT_Done_Library(library);
    for (size_t i = 0; i < s_LibraryMemory.size(); ++i)
        if (s_LibraryMemory[i].first == library)
        {
            free_alloc_internal(s_LibraryMemory[i].second, kMemFont);
            s_LibraryMemory.erase(s_LibraryMemory.begin() + std::ptrdiff_t(i));
            break;
        }
    return 0;
}

void SetFreeTypeRecordAllocatorForTests(FreeTypeRecordAllocator allocator)
{
    s_RecordAllocator = allocator != nullptr ? allocator : &AllocateRecord;
}

void* FTAlloc(FT_Memory, long size)
{
    return malloc_internal(size_t(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FTFree(FT_Memory, void* block) { free_alloc_internal(block, kMemFont); }

void* FTRealloc(FT_Memory, long, long newSize, void* block)
{
    return realloc_internal(block, size_t(newSize), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                            __LINE__);
}
} // namespace TextRenderingPrivate
