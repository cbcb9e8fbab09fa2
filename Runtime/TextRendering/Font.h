#pragma once
// Font (class 128): the engine's font asset. A static font is a baked texture with one glyph
// record per character; a dynamic font (m_ConvertCase -2) holds font-file bytes, or only family
// names, from which glyphs are rasterised with FreeType (DynamicFontData.h, OSFontCache.h).
//
// Glyph records are found through two tables rebuilt by CacheRects: glyph numbers 0-255 at the
// font's own size and style by direct index, everything else by binary search of a sorted vector.
// A request's size equal to the font's size counts as 0 and sizes above 500 as 500; static fonts
// answer every request at size 0 and style 0. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextRenderingFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Texture2D;

namespace TextRenderingPrivate
{
class DynamicFontData;
class Font;

// Where the atlas takes its glyph images from: FreeType through the font's faces unless a test
// installs synthetic glyphs. The outputs are those of Font::GetCharacterBitmap.
class GlyphRasterizer
{
public:
    virtual ~GlyphRasterizer() = default;
    virtual const uint8_t* Rasterize(Font& font, unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert,
                                     float& advance, unsigned character, int size, float scale, unsigned style) = 0;
};
// Null restores the FreeType rasteriser.
void SetGlyphRasterizer(GlyphRasterizer* rasterizer);

// What the atlas calls after a rebuild so that text built with old glyph rectangles is made again:
// the text mesh cache's flush and the regeneration of one 3D text mesh (class 102). Unset hooks
// are skipped.
struct TextMeshHooks
{
    void (*flushTextMeshCache)() = nullptr;
    void (*applyToTextMesh)(Object& textMesh) = nullptr;
};
void SetTextMeshHooks(const TextMeshHooks& hooks);
// The frame glyphs are marked used in: the time manager's frame count (0 without one).
int CurrentFontFrame();
// Tests: observes every rebuilt notification (null removes it).
void SetTextureRebuiltObserverForTests(void (*observer)(Font& font));

enum FontStyle : unsigned
{
    kStyleDefault = 0,
    kStyleFlagBold = 1,
    kStyleFlagItalic = 2,
};

class Font : public TextRendering::Font
{
    KORVO_DECLARE_OBJECT(Font, TextRendering::Font, 128)
    KORVO_DECLARE_SERIALIZE
public:
    static const int kDynamicFont = -2;
    static const int kMaxFontSize = 500;
    // The largest legacy grid that is converted (columns x rows).
    static const int kMaxGridCells = 65536;

    // A rectangle stored as "Rectf" (x, y, width, height).
    struct CharacterRect : public Rectf
    {
        CharacterRect() = default;
        CharacterRect(float x, float y, float width, float height) : Rectf(x, y, width, height) {}
        static const char* GetTypeString() { return "Rectf"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
            transfer.Transfer(width, "width");
            transfer.Transfer(height, "height");
        }
    };

    struct CharacterInfo
    {
        int index = 0; // glyph number: character code minus m_AsciiStartOffset
        CharacterRect uv;
        CharacterRect vert;
        float advance = 0.0f;
        int size = 0;             // not stored
        unsigned style = 0;       // not stored
        int lastUsedInFrame = 0;  // not stored
        bool flipped = false;
        bool entered = false;     // not stored: set on the entries of the ASCII table

        static const char* GetTypeString() { return "CharacterInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(index, "index");
            transfer.Transfer(uv, "uv");
            transfer.Transfer(vert, "vert");
            transfer.Transfer(advance, "advance");
            transfer.Transfer(flipped, "flipped");
            transfer.Align();
        }
        // By glyph number (unsigned), then size, then style.
        bool operator<(const CharacterInfo& other) const
        {
            if (unsigned(index) != unsigned(other.index))
                return unsigned(index) < unsigned(other.index);
            if (size != other.size)
                return size < other.size;
            return style < other.style;
        }
    };

    typedef std::pair<uint16_t, uint16_t> KerningChars;
    typedef std::pair<KerningChars, float> KerningValue;
    typedef std::vector<KerningValue> KerningValues;
    struct KerningCompare
    {
        bool operator()(const KerningValue& a, const KerningValue& b) const { return a.first < b.first; }
        bool operator()(const KerningValue& a, const KerningChars& b) const { return a.first < b; }
        bool operator()(const KerningChars& a, const KerningValue& b) const { return a < b.first; }
    };

    Font(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Font() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] Class life
    static void InitializeClass();
    static void CleanupClass();
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Closes the faces.
    void ThreadedCleanup();

    // [SECTION] Glyph lookup
    unsigned GetGlyphNo(unsigned character) const;
    // Zero rectangles and not flipped when there is no record.
    void GetCharacterRenderInfo(unsigned character, int size, unsigned style, Rectf& vert, Rectf& uv,
                                bool& flipped) const;
    bool HasCharacter(unsigned character, int size, unsigned style);
    // Marks a found record as used in the current frame.
    bool HasCharacterInTexture(unsigned character, int size, unsigned style);
    static bool HasCharacterDynamic(unsigned character) { return character > 31; }
    // advance x m_Tracking; 0 without a record.
    float GetCharacterAdvance(unsigned character, int size, unsigned style) const;
    PPtr<Texture> GetTexture() const override;
    // Rebuilds both lookup tables from m_CharacterRects.
    void CacheRects();

    // [SECTION] Dynamic fonts
    // Opens the embedded face and fills the ascent and line spacing from the faces when unset.
    void SetupDynamicFont();
    // The 8-bit coverage of one glyph (null when no face has it or it is empty; the outputs are set
    // whenever a face was found). The bitmap is overwritten by the next call.
    uint8_t* GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert, float& advance,
                                unsigned character, int size, float scale, unsigned style);
    // [SECTION] Dynamic glyph atlas (FontAtlas.cpp)
    // A cell of the current page and a free corner; corners are ordered by x + y, then x.
    struct IntRect
    {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct TexturePosition
    {
        int x = 0, y = 0;
        bool operator<(const TexturePosition& other) const
        {
            if (x + y != other.x + other.y)
                return x + y < other.x + other.y;
            return x < other.x;
        }
    };
    typedef std::set<TexturePosition> TexturePositionSet;

    // The glyphs one CacheFontForText call checked: each character, size and style of the text (the
    // format stack's, before the font's own size is mapped) with the position it was first met at
    // (some again later; sizes that map alike may count once). Complete only when the call checked
    // the whole text and built no new atlas.
    struct CheckedGlyphs
    {
        struct Glyph
        {
            int position = 0;
            unsigned character = 0;
            int size = 0;
            unsigned style = 0;
        };
        std::vector<Glyph> glyphs;
        int fontSize = 0; // the font's own size then
        bool complete = false;
    };
    // Makes every glyph of the text (in the sizes and styles its changes give) available in the
    // atlas, rebuilding it when it is full. False only when the atlas could not be built.
    bool CacheFontForText(const UTF16Char* characters, int length, int size, float scale, unsigned style,
                          const TextFormatChanges& changes);
    bool CacheFontForText(const UTF16Char* characters, int length, int size, float scale, unsigned style)
    {
        return CacheFontForText(characters, length, size, scale, style, TextFormatChanges());
    }
    // The same, where the positions before sameBefore read the same characters and format changes
    // as those of the complete call `before` (with the same size and style): its glyphs met there
    // are checked once each instead of every position; when one of them is no longer in the atlas,
    // the whole text is checked. `record` (optional) receives what this call checked.
    bool CacheFontForText(const UTF16Char* characters, int length, int size, float scale, unsigned style,
                          const TextFormatChanges& changes, const CheckedGlyphs* before, int sameBefore,
                          CheckedGlyphs* record);
    // Characters of the text whose advances (at size and style) stay within width; -1 when one of
    // them has no advance.
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width, int size, unsigned style);
    // Empties the atlas: no glyph records remain. False when it is too large or has no usable
    // texture.
    bool ResetCachedTexture();
    // Every loaded font empties its atlas; then the text meshes are made again.
    static void LoadAllFonts();
    unsigned GetAtlasWidth() const { return m_TexWidth; }
    unsigned GetAtlasHeight() const { return m_TexHeight; }
    unsigned GetPageSide() const { return m_PixelsPerPage; }
    unsigned GetPageIndex() const { return m_CurrentPage; }
    const std::vector<IntRect>& GetPlacedCells() const { return m_IntRects; }
    // Nesting depth of rebuilds in progress (regenerating meshes may rebuild again).
    static int GetRebuildDepth();
    // Regenerates the text meshes built with this font.
    static void ApplyToMeshes();
    // Tells the script side that every glyph rectangle handed out before is stale.
    void InvokeFontTextureRebuiltCallback();
    DynamicFontData& GetDynamicFontData() { return *m_DynamicFontData; }

    // [SECTION] Fields
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int value) { m_ConvertCase = value; ++m_LayoutGeneration; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int value) { m_AsciiStartOffset = value; ++m_LayoutGeneration; }
    int GetFontSize() const override { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; ++m_LayoutGeneration; }
    float GetLineSpacing() const override { return m_LineSpacing; }
    // The line spacing scaled from the font's size to `size` (capped at the largest size); the
    // spacing itself when either size is 0.
    float GetLineHeight(int size) const;
    void SetLineSpacing(float value) { m_LineSpacing = value; ++m_LayoutGeneration; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float value) { m_Ascent = value; ++m_LayoutGeneration; }
    float GetTracking() const { return m_Tracking; }
    void SetTracking(float value) { m_Tracking = value; ++m_LayoutGeneration; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float value) { m_PixelScale = value; ++m_LayoutGeneration; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    unsigned GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned style) { m_DefaultStyle = style; ++m_LayoutGeneration; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; ++m_LayoutGeneration; }
    PPtr<Korvo::Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Korvo::Material> material) { m_DefaultMaterial = material; }
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    // The mutable accessors count as changes of the layout data.
    std::vector<CharacterInfo>& GetCharacterRects()
    {
        ++m_LayoutGeneration;
        return m_CharacterRects;
    }
    KerningValues& GetKerningValues()
    {
        ++m_LayoutGeneration;
        return m_KerningValues;
    }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    std::vector<char>& GetFontData()
    {
        ++m_LayoutGeneration;
        return m_FontData;
    }
    std::vector<std::string>& GetFontNames()
    {
        ++m_LayoutGeneration;
        return m_FontNames;
    }
    std::vector<PPtr<Font>>& GetFallbackFonts()
    {
        ++m_LayoutGeneration;
        return m_FallbackFonts;
    }
    // Changes whenever what a layout reads from the font may have changed: a setter, a mutable
    // accessor, the glyph records rebuilt (a load, an emptied atlas). New glyph records alone leave
    // it: they change no earlier look-up.
    uint32_t GetLayoutGeneration() const { return m_LayoutGeneration; }

private:
    // The request as looked up: size and style after normalisation.
    void NormalizeRequest(int& size, unsigned& style) const;
    // The record of a normalised request, or null.
    const CharacterInfo* FindCharacter(unsigned glyph, int size, unsigned style) const;
    void AddToLookup(const CharacterInfo& info);
    // Version 3 and older: the grid cells and their per-character advances.
    template <class TransferFunction>
    void TransferLegacyGrid(TransferFunction& transfer);
    void ConvertLegacyGrid();
    // [SECTION] Atlas internals
    bool AddCharacterToTexture(unsigned character, int size, float scale, unsigned style);
    bool IsRectFree(const IntRect& cell) const;
    void ResetPackingData();
    void GrowTexture(int maxSize);
    // The text's characters (size and style -1), then every glyph used in the current frame.
    void CollectAllUsedCharacters(const UTF16Char* characters, int count, std::vector<UTF16Char>& outCharacters,
                                  std::vector<int>& outSizes, std::vector<int>& outStyles) const;
    // Writes a packed glyph image into the atlas at (x, y).
    void WriteToAtlas(::Texture2D& texture, const uint8_t* pixels, int x, int y, int width, int height);

    float m_LineSpacing = 0.1f;
    uint32_t m_LayoutGeneration = 0;
    int m_FontSize = 0;
    PPtr<Korvo::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_Tracking = 1.0f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_AsciiStartOffset = 0;
    int m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_SortedCharacters;
    std::vector<CharacterInfo> m_AsciiCharacters;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    // Packing data: placed cells and free corners of the current page, where the next search
    // starts, the atlas size, the side of its square pages and the page being filled.
    std::vector<IntRect> m_IntRects;
    TexturePositionSet m_TexturePositions;
    TexturePositionSet::iterator m_CurrentTexturePosition;
    unsigned m_TexWidth = 256;
    unsigned m_TexHeight = 256;
    unsigned m_PixelsPerPage = 1;
    unsigned m_CurrentPage = 0;
    unsigned m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int m_FontRenderingMode = 0;
    DynamicFontData* m_DynamicFontData = nullptr;
};

// A stored font size (a float) as the integer size: truncated toward zero, NaN as 0, clamped to
// the int range.
inline int FontSizeFromStored(float stored)
{
    if (!(stored == stored))
        return 0;
    if (stored >= 2147483520.0f)
        return 2147483647;
    if (stored <= -2147483648.0f)
        return int(-2147483647 - 1);
    return int(stored);
}

template <class TransferFunction>
void Font::TransferLegacyGrid(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int columns = 0, rows = 0;
    transfer.Transfer(columns, "m_FontCountX");
    transfer.Transfer(rows, "m_FontCountY");
    std::vector<std::pair<int, float>> perCharacterKerning;
    transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
    if constexpr (TransferFunction::IsReading())
    {
        // A grid is refused before anything is allocated for it when its size is out of range.
        if (columns <= 0 || rows <= 0 || int64_t(columns) * int64_t(rows) > kMaxGridCells)
        {
            ErrorString("Font grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " cells is out of range; the grid is not converted.");
            return;
        }
        m_PixelScale = -float(columns);
        const int cells = columns * rows;
        m_CharacterRects.reserve(m_CharacterRects.size() + size_t(cells));
        for (int i = 0; i < cells; ++i)
        {
            CharacterInfo info;
            info.index = i;
            const uint16_t column = uint16_t(i % columns);
            const uint16_t row = uint16_t(i / columns);
            info.uv = CharacterRect(float(column) / float(columns),
                                    1.0f - float(row) / float(rows) - 1.0f / float(rows), 1.0f / float(columns),
                                    1.0f / float(rows));
            info.vert = CharacterRect(0.0f, 0.0f, 1.0f, -1.0f);
            info.advance = 1.0f;
            for (const std::pair<int, float>& kerning : perCharacterKerning)
                if (int64_t(kerning.first) - int64_t(m_AsciiStartOffset) == int64_t(i))
                    info.advance = kerning.second;
            m_CharacterRects.push_back(info);
        }
    }
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A dynamic font's records are the glyphs of its atlas, which is rebuilt after loading.
    if (IsDynamic())
    {
        std::vector<CharacterInfo> scratch;
        transfer.Transfer(scratch, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.TransferWithTypeString(m_KerningValues, "m_KerningValues", "map", 1);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsOldVersion(1))
            m_LineSpacing += 1.0f;
    }
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(3))
        TransferLegacyGrid(transfer);
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if constexpr (TransferFunction::IsReading())
        m_FontSize = FontSizeFromStored(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    // Kerning is looked up by binary search.
    if constexpr (TransferFunction::IsReading())
        std::stable_sort(m_KerningValues.begin(), m_KerningValues.end(), KerningCompare());
}

void RegisterClass_Font();
} // namespace TextRenderingPrivate
