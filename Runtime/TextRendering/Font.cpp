#include "Runtime/TextRendering/Font.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/OSFontCache.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

namespace TextRenderingPrivate
{
KORVO_IMPLEMENT_CLASS_INIT(Font, false, &Font::InitializeClass, nullptr, &Font::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Font)

namespace
{
const size_t kAsciiTableSize = 256;

} // namespace

int CurrentFontFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font::Font(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextRendering::Font(label, mode), m_AsciiCharacters(kAsciiTableSize)
{
    m_DynamicFontData = KORVO_NEW(DynamicFontData, kMemFont)();
    ResetPackingData();
}

Font::~Font()
{
    ThreadedCleanup();
}

void Font::ThreadedCleanup()
{
    if (m_DynamicFontData != nullptr)
        KORVO_DELETE(m_DynamicFontData, kMemFont);
}

void Font::InitializeClass()
{
    RegisterAllowNameConversion("CharacterInfo", "width", "advance");
    // The global font lists: the system-font tables and the fallback family list.
    DynamicFontMap::StaticInitialize();
    GetFallbacks();
    InitializeFreeTypeLibrary();
    LinkTextRenderingModule();
}

void Font::CleanupClass()
{
    CleanupFreeTypeLibrary();
    DynamicFontMap::StaticDestroy();
    ClearFallbacks();
}

void Font::Reset()
{
    Super::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// [SECTION] Glyph lookup

unsigned Font::GetGlyphNo(unsigned character) const
{
    // Only ASCII letters change case; the code stays whole.
    if (m_ConvertCase == 2 && character >= 'A' && character <= 'Z')
        character += 'a' - 'A';
    else if (m_ConvertCase == 1 && character >= 'a' && character <= 'z')
        character -= 'a' - 'A';
    return character - unsigned(m_AsciiStartOffset);
}

void Font::NormalizeRequest(int& size, unsigned& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

const Font::CharacterInfo* Font::FindCharacter(unsigned glyph, int size, unsigned style) const
{
    if (glyph < kAsciiTableSize && size == 0 && style == 0)
    {
        const CharacterInfo& entry = m_AsciiCharacters[glyph];
        // A dynamic font's empty glyph (advance 0) is a record too, so it is not rasterised again.
        if (entry.advance != 0.0f || (IsDynamic() && entry.entered))
            return &entry;
    }
    CharacterInfo key;
    key.index = int(glyph);
    key.size = size;
    key.style = style;
    auto found = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), key);
    if (found != m_SortedCharacters.end() && !(key < *found))
        return &*found;
    return nullptr;
}

void Font::GetCharacterRenderInfo(unsigned character, int size, unsigned style, Rectf& vert, Rectf& uv,
                                  bool& flipped) const
{
    NormalizeRequest(size, style);
    const unsigned glyph = GetGlyphNo(character);
    vert = Rectf();
    uv = Rectf();
    flipped = false;
    if (glyph < kAsciiTableSize && size == 0 && style == 0)
    {
        // An absent entry is all zero: it yields zero rectangles as it is.
        const CharacterInfo& entry = m_AsciiCharacters[glyph];
        vert = entry.vert;
        uv = entry.uv;
        flipped = entry.flipped;
        return;
    }
    if (const CharacterInfo* info = FindCharacter(glyph, size, style))
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
    }
}

bool Font::HasCharacter(unsigned character, int size, unsigned style)
{
    if (IsDynamic())
        return HasCharacterDynamic(character);
    return HasCharacterInTexture(character, size, style);
}

bool Font::HasCharacterInTexture(unsigned character, int size, unsigned style)
{
    NormalizeRequest(size, style);
    const CharacterInfo* info = FindCharacter(GetGlyphNo(character), size, style);
    if (info == nullptr)
        return false;
    const_cast<CharacterInfo*>(info)->lastUsedInFrame = CurrentFontFrame();
    return true;
}

float Font::GetLineHeight(int size) const
{
    if (size == 0 || m_FontSize == 0)
        return m_LineSpacing;
    return m_LineSpacing * float(size < int(kMaxFontSize) ? size : int(kMaxFontSize)) / float(m_FontSize);
}

float Font::GetCharacterAdvance(unsigned character, int size, unsigned style) const
{
    NormalizeRequest(size, style);
    const CharacterInfo* info = FindCharacter(GetGlyphNo(character), size, style);
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

PPtr<Texture> Font::GetTexture() const
{
    if (m_Texture.Resolve() != nullptr)
        return m_Texture;
    if (Korvo::Material* material = m_DefaultMaterial.Resolve())
        return PPtr<Texture>(material->GetTexture(Vistrel::FastPropertyName("_MainTex")));
    return PPtr<Texture>();
}

void Font::AddToLookup(const CharacterInfo& info)
{
    // Compared unsigned: a negative glyph number is no index into the table.
    if (unsigned(info.index) < kAsciiTableSize && info.size == 0 && info.style == 0)
    {
        m_AsciiCharacters[unsigned(info.index)] = info;
        m_AsciiCharacters[unsigned(info.index)].entered = true;
        return;
    }
    auto at = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), info);
    if (at != m_SortedCharacters.end() && !(info < *at))
        return; // the first record of a key wins
    m_SortedCharacters.insert(at, info);
}

void Font::CacheRects()
{
    ++m_LayoutGeneration;
    m_SortedCharacters.clear();
    m_AsciiCharacters.assign(kAsciiTableSize, CharacterInfo());
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        if (info.index == -1)
            info.index = int(i);
        AddToLookup(info);
    }
}

// [SECTION] Loading

void Font::ConvertLegacyGrid()
{
    Texture* texture = GetTexture().Resolve();
    const int dataWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    const float scale = dataWidth > 0 ? -m_PixelScale / float(dataWidth) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = CharacterRect(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        info.advance /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_PixelScale < 0.0f)
        ConvertLegacyGrid();
    CacheRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        SetupDynamicFont();
        ResetCachedTexture();
        if (mode == 0 || (int(mode) & 1) != 0)
            InvokeFontTextureRebuiltCallback();
    }
    if ((int(mode) & 1) == 0)
        ApplyToMeshes();
}

} // namespace TextRenderingPrivate
