// The dynamic glyph atlas of a font: glyphs rasterised on demand and packed into square pages of
// a one-byte-per-pixel texture. When a glyph finds no place the atlas is emptied and refilled with
// the glyphs in use this frame, doubling one side when they fill most of it.

#include "Runtime/TextRendering/Font.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace TextRenderingPrivate
{
namespace
{
const int kMaxAtlasSize = 4096;
// Clearing buffers up to this size live on the stack.
const size_t kStackClearBytes = 16 * 1024;

class FreeTypeRasterizer : public GlyphRasterizer
{
public:
    const uint8_t* Rasterize(Font& font, unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert,
                             float& advance, unsigned character, int size, float scale, unsigned style) override
    {
        return font.GetCharacterBitmap(width, height, pitch, vert, advance, character, size, scale, style);
    }
};
FreeTypeRasterizer s_FreeTypeRasterizer;
GlyphRasterizer* s_Rasterizer = &s_FreeTypeRasterizer;
TextMeshHooks s_TextMeshHooks;
void (*s_RebuiltObserver)(Font&) = nullptr;
int s_RebuildDepth = 0;

unsigned NextPowerOfTwo(unsigned v)
{
    if (v == 0)
        return 0;
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// 8 x the font size as a page side, bounded so that a huge stored size cannot overflow.
unsigned PageSideFor(int64_t size)
{
    if (size <= 0)
        return 0;
    return NextPowerOfTwo(unsigned(std::min<int64_t>(size, kMaxAtlasSize)));
}

bool UseCPUImage() { return GetGraphicsCaps().dynamicFontTexturesUseCPUImage; }

Texture2D* AtlasTexture(const PPtr<Texture>& reference)
{
    Texture* texture = reference.Resolve();
    if (texture == nullptr || texture->GetClassID() != Texture2D::GetClassIDStatic())
        return nullptr;
    return static_cast<Texture2D*>(texture);
}

// Frees the collected lists of a rebuild on every way out.
struct CollectedLists
{
    std::vector<UTF16Char> characters;
    std::vector<int> sizes;
    std::vector<int> styles;
};
} // namespace

void SetGlyphRasterizer(GlyphRasterizer* rasterizer)
{
    s_Rasterizer = rasterizer != nullptr ? rasterizer : &s_FreeTypeRasterizer;
}

void SetTextMeshHooks(const TextMeshHooks& hooks) { s_TextMeshHooks = hooks; }

void SetTextureRebuiltObserverForTests(void (*observer)(Font& font)) { s_RebuiltObserver = observer; }

int Font::GetRebuildDepth() { return s_RebuildDepth; }

// [SECTION] Caching the glyphs of a text

bool Font::CacheFontForText(const UTF16Char* characters, int length, int size, float scale, unsigned style,
                            const TextFormatChanges& changes)
{
    return CacheFontForText(characters, length, size, scale, style, changes, nullptr, 0, nullptr);
}

bool Font::CacheFontForText(const UTF16Char* characters, int length, int size, float scale, unsigned style,
                            const TextFormatChanges& changes, const CheckedGlyphs* before, int sameBefore,
                            CheckedGlyphs* record)
{
    if (record != nullptr)
    {
        record->glyphs.clear();
        record->complete = false;
    }
    if (!IsDynamic())
        return true;
    if (m_Texture.Resolve() == nullptr && !ResetCachedTexture())
        return false;

    CollectedLists collected;
    const UTF16Char* chars = characters;
    int count = characters != nullptr ? std::max(length, 0) : 0;
    bool rebuildPass = false;
    bool rebuilt = false;
    bool added = false;
    if (before == nullptr || !before->complete || before->fontSize != m_FontSize)
        sameBefore = 0;
    sameBefore = std::clamp(sameBefore, 0, count);
    // The glyphs recorded so far, direct-mapped by character: a glyph whose slot another took may be
    // recorded twice, which only checks it twice.
    struct RecordedSlot
    {
        unsigned character;
        int size;
        unsigned style;
    };
    // Filled only when glyphs are recorded.
    RecordedSlot recorded[256];
    if (record != nullptr)
        std::fill(std::begin(recorded), std::end(recorded), RecordedSlot{~0u, 0, 0});
    auto recordGlyph = [&](int position, unsigned character, int glyphSize, unsigned glyphStyle) {
        RecordedSlot& slot = recorded[character % 256];
        if (slot.character == character && slot.size == glyphSize && slot.style == glyphStyle)
            return;
        slot = RecordedSlot{character, glyphSize, glyphStyle};
        record->glyphs.push_back(CheckedGlyphs::Glyph{position, character, glyphSize, glyphStyle});
    };
    int prefixMaxSize = 0;
    auto normalize = [this](int& glyphSize) {
        if (glyphSize == m_FontSize)
            glyphSize = 0;
        if (glyphSize > kMaxFontSize)
            glyphSize = kMaxFontSize;
    };
    if (sameBefore > 0)
    {
        for (const CheckedGlyphs::Glyph& g : before->glyphs)
        {
            if (g.position >= sameBefore)
                continue;
            int glyphSize = g.size;
            normalize(glyphSize);
            prefixMaxSize = std::max(prefixMaxSize, glyphSize);
            if (HasCharacterDynamic(g.character) && !HasCharacterInTexture(g.character, glyphSize, g.style))
            {
                sameBefore = 0;
                break;
            }
            if (record != nullptr)
                recordGlyph(g.position, g.character, g.size, g.style);
        }
        if (sameBefore == 0 && record != nullptr)
        {
            record->glyphs.clear();
            std::fill(std::begin(recorded), std::end(recorded), RecordedSlot{~0u, 0, 0});
        }
    }
    for (;;)
    {
        FormatStack stack(ColorRGBA32(255, 255, 255, 255), size, int(style));
        int maxSize = 0;
        bool full = false;
        // Glyphs already settled in this pass (in the atlas, or not in the font): nothing is ever
        // taken out of the atlas before the next pass, so their checks would answer the same.
        struct Settled
        {
            unsigned character; // the rest is read only where valid is set
            int size;
            unsigned style;
            bool valid = false;
        };
        Settled settled[64];
        size_t nextChange = 0;
        int e = 0;
        if (!rebuildPass && sameBefore > 0)
        {
            // The format changes up to sameBefore, as the walk below meets them; its glyphs are
            // settled, their largest size counted.
            maxSize = prefixMaxSize;
            for (;;)
            {
                while (nextChange < changes.size() && changes[nextChange].position <= e)
                {
                    stack.PushFormat(changes[nextChange]);
                    e += std::max(changes[nextChange].skipCount, 0);
                    ++nextChange;
                }
                if (e >= sameBefore)
                    break;
                const int next = nextChange < changes.size() ? changes[nextChange].position : sameBefore;
                e = std::min(next, sameBefore);
                if (e == sameBefore)
                    break;
            }
        }
        for (; e < count; ++e)
        {
            while (nextChange < changes.size() && changes[nextChange].position <= e)
            {
                stack.PushFormat(changes[nextChange]);
                e += std::max(changes[nextChange].skipCount, 0);
                ++nextChange;
            }
            if (e >= count)
                break;
            const int stackSize = stack.Current().size;
            const unsigned stackStyle = unsigned(stack.Current().style);
            int glyphSize = stackSize;
            unsigned glyphStyle = stackStyle;
            if (rebuildPass && collected.sizes[size_t(e)] != -1)
            {
                glyphSize = collected.sizes[size_t(e)];
                glyphStyle = unsigned(collected.styles[size_t(e)]);
            }
            normalize(glyphSize);
            maxSize = std::max(maxSize, glyphSize);
            const unsigned character = chars[e];
            Settled& memo = settled[character % 64];
            if (memo.valid && memo.character == character && memo.size == glyphSize && memo.style == glyphStyle)
                continue;
            if (HasCharacterDynamic(character) && !HasCharacterInTexture(character, glyphSize, glyphStyle))
            {
                if (!AddCharacterToTexture(character, glyphSize, scale, glyphStyle))
                {
                    full = true;
                    break;
                }
                added = true;
            }
            memo.character = character;
            memo.size = glyphSize;
            memo.style = glyphStyle;
            memo.valid = true;
            if (record != nullptr && !rebuildPass)
                recordGlyph(e, character, stackSize, stackStyle);
        }
        if (!full)
            break;

        // Rebuild: refill with the glyphs in use, larger when they fill most of the atlas.
        if (rebuildPass)
            GrowTexture(maxSize);
        else
        {
            CollectAllUsedCharacters(characters, count, collected.characters, collected.sizes, collected.styles);
            if (double(collected.characters.size()) > 0.8 * double(m_CharacterRects.size()))
                GrowTexture(maxSize);
            chars = collected.characters.data();
            count = int(collected.characters.size());
        }
        if (!ResetCachedTexture())
            return false;
        rebuildPass = true;
        rebuilt = true;
        added = false;
    }

    if (added && UseCPUImage())
        if (Texture2D* texture = AtlasTexture(m_Texture))
            texture->UpdateImageData();
    if (rebuilt)
    {
        collected = CollectedLists();
        ++s_RebuildDepth;
        ApplyToMeshes();
        --s_RebuildDepth;
        if (s_RebuildDepth == 0)
            InvokeFontTextureRebuiltCallback();
    }
    if (record != nullptr)
    {
        record->fontSize = m_FontSize;
        record->complete = !rebuilt;
    }
    return true;
}

void Font::CollectAllUsedCharacters(const UTF16Char* characters, int count, std::vector<UTF16Char>& outCharacters,
                                    std::vector<int>& outSizes, std::vector<int>& outStyles) const
{
    const int frame = CurrentFontFrame();
    size_t used = 0;
    for (const CharacterInfo& info : m_AsciiCharacters)
        used += info.entered && info.lastUsedInFrame == frame ? 1 : 0;
    for (const CharacterInfo& info : m_SortedCharacters)
        used += info.lastUsedInFrame == frame ? 1 : 0;
    outCharacters.clear();
    outSizes.clear();
    outStyles.clear();
    outCharacters.reserve(size_t(count) + used);
    outSizes.reserve(size_t(count) + used);
    outStyles.reserve(size_t(count) + used);
    for (int i = 0; i < count; ++i)
    {
        outCharacters.push_back(characters[i]);
        outSizes.push_back(-1);
        outStyles.push_back(-1);
    }
    // A record's glyph number is its character less the start offset: the character is asked again.
    auto append = [&](const CharacterInfo& info) {
        outCharacters.push_back(UTF16Char(unsigned(info.index) + unsigned(m_AsciiStartOffset)));
        outSizes.push_back(info.size);
        outStyles.push_back(int(info.style));
    };
    for (const CharacterInfo& info : m_AsciiCharacters)
        if (info.entered && info.lastUsedInFrame == frame)
            append(info);
    for (const CharacterInfo& info : m_SortedCharacters)
        if (info.lastUsedInFrame == frame)
            append(info);
}

// [SECTION] Packing

bool Font::IsRectFree(const IntRect& cell) const
{
    if (cell.x < 0 || cell.y < 0)
        return false;
    if (int64_t(cell.x) + cell.width > int64_t(m_PixelsPerPage) || int64_t(cell.y) + cell.height > int64_t(m_PixelsPerPage))
        return false;
    for (const IntRect& placed : m_IntRects)
        if (cell.x < placed.x + placed.width && placed.x < cell.x + cell.width && cell.y < placed.y + placed.height &&
            placed.y < cell.y + cell.height)
            return false;
    return true;
}

void Font::ResetPackingData()
{
    m_TexturePositions.clear();
    m_IntRects.clear();
    m_CurrentTexturePosition = m_TexturePositions.insert(TexturePosition()).first;
}

void Font::GrowTexture(int maxSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_PixelsPerPage = std::min(m_TexWidth, std::max(m_PixelsPerPage, PageSideFor(int64_t(maxSize) * 4)));
}

bool Font::AddCharacterToTexture(unsigned character, int size, float scale, unsigned style)
{
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* pixels =
        s_Rasterizer->Rasterize(*this, width, height, pitch, vert, advance, character, size, scale, style | m_DefaultStyle);
    // A glyph without pixels is placed empty, so that it is not asked for again.
    if (pixels == nullptr && size_t(width) * size_t(height) != 0)
        width = height = 0, advance = 0.0f;
    if (pixels == nullptr || width == 0 || height == 0)
        pixels = nullptr, width = 0, height = 0, pitch = 0;
    if (!std::isfinite(advance))
        advance = 0.0f;
    // A glyph image beyond the largest atlas can never be placed.
    if (width > unsigned(kMaxAtlasSize) || height > unsigned(kMaxAtlasSize))
        return false;

    std::vector<uint8_t> scratch;
    bool flipped = false;
    if (pixels != nullptr && width > height)
    {
        // Rotated a quarter turn: column c, row r goes to row (width - 1 - c), column (height - 1 - r).
        scratch.resize(size_t(width) * height);
        for (unsigned r = 0; r < height; ++r)
            for (unsigned c = 0; c < width; ++c)
                scratch[size_t(width - 1 - c) * height + (height - 1 - r)] = pixels[size_t(r) * pitch + c];
        std::swap(width, height);
        pitch = width;
        pixels = scratch.data();
        flipped = true;
    }
    else if (pixels != nullptr && pitch > width)
    {
        scratch.resize(size_t(width) * height);
        for (unsigned r = 0; r < height; ++r)
            std::memcpy(&scratch[size_t(r) * width], pixels + size_t(r) * pitch, width);
        pitch = width;
        pixels = scratch.data();
    }

    const int padding = m_CharacterPadding;
    vert = Rectf(vert.x - float(padding), vert.y + float(padding), vert.width + float(2 * padding),
                 vert.height - float(2 * padding));

    IntRect cell;
    cell.width = int(width) + m_CharacterSpacing + 2 * padding;
    cell.height = int(height) + m_CharacterSpacing + 2 * padding;
    TexturePositionSet::iterator chosen;
    for (;;)
    {
        const bool fromFirst = m_CurrentTexturePosition == m_TexturePositions.begin();
        bool found = false;
        for (chosen = m_CurrentTexturePosition; chosen != m_TexturePositions.end(); ++chosen)
        {
            cell.x = chosen->x;
            cell.y = chosen->y;
            if (IsRectFree(cell))
            {
                found = true;
                break;
            }
        }
        if (found)
            break;
        if (!fromFirst)
        {
            m_CurrentTexturePosition = m_TexturePositions.begin();
            continue;
        }
        const uint64_t pages = m_PixelsPerPage == 0 ? 0
                                                    : uint64_t(m_TexWidth / m_PixelsPerPage) *
                                                          uint64_t(m_TexHeight / m_PixelsPerPage);
        if (uint64_t(m_CurrentPage) + 1 >= pages)
            return false;
        ++m_CurrentPage;
        ResetPackingData();
    }

    // Slide toward the origin while the cell stays free (never onto coordinate 0).
    for (IntRect moved = cell; moved.x - 1 >= 1;)
    {
        --moved.x;
        if (!IsRectFree(moved))
            break;
        cell.x = moved.x;
    }
    for (IntRect moved = cell; moved.y - 1 >= 1;)
    {
        --moved.y;
        if (!IsRectFree(moved))
            break;
        cell.y = moved.y;
    }
    m_IntRects.push_back(cell);
    m_CurrentTexturePosition = std::next(chosen);
    m_TexturePositions.erase(chosen);
    TexturePosition right, below;
    right.x = cell.x + cell.width;
    right.y = cell.y;
    below.x = cell.x;
    below.y = cell.y + cell.height;
    m_TexturePositions.insert(right);
    m_TexturePositions.insert(below);
    // The walk resumes after the chosen corner, or from the first when it was the last.
    if (m_CurrentTexturePosition == m_TexturePositions.end())
        m_CurrentTexturePosition = m_TexturePositions.begin();

    const unsigned t = m_PixelsPerPage * m_CurrentPage;
    const int X = int(t % m_TexWidth) + cell.x;
    const int Y = int(t / m_TexWidth * m_PixelsPerPage) + cell.y;
    if (pixels != nullptr)
        if (Texture2D* texture = AtlasTexture(m_Texture))
            WriteToAtlas(*texture, pixels, X + padding, Y + padding, int(width), int(height));

    CharacterInfo info;
    info.index = int(character - unsigned(m_AsciiStartOffset));
    info.uv = CharacterRect(float(X) / float(m_TexWidth), float(Y + int(height) + 2 * padding) / float(m_TexHeight),
                            float(int(width) + 2 * padding) / float(m_TexWidth),
                            -float(int(height) + 2 * padding) / float(m_TexHeight));
    info.vert = CharacterRect(vert.x, vert.y, vert.width, vert.height);
    info.advance = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedInFrame = CurrentFontFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    AddToLookup(info);
    return true;
}

void Font::WriteToAtlas(Texture2D& texture, const uint8_t* pixels, int x, int y, int width, int height)
{
    if (UseCPUImage())
    {
        ImageReference image;
        if (!texture.GetWriteImageReference(&image, 0, 0))
            return;
        ImageReference target = image.ClipImage(x, y, width, height);
        target.BlitImage(ImageReference(width, height, width, kTexFormatAlpha8, const_cast<uint8_t*>(pixels)));
        return;
    }
    if (!IsGfxDevice())
        return;
    GetGfxDevice().UploadTextureSubData2D(texture.GetTextureID(), pixels, width * height, 0, x, y, width, height,
                                          kTexFormatAlpha8, texture.GetDeviceColorSpace());
}

// [SECTION] Emptying and rebuilding

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheRects();

    const int limit = std::min(GetGraphicsCaps().maxTextureSize, kMaxAtlasSize);
    if (int64_t(m_TexWidth) > limit || int64_t(m_TexHeight) > limit)
    {
        ErrorString(Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a "
                           "single texture (max size %i). Try using less text or a smaller font size.",
                           GetName(), limit));
        m_TexWidth = m_TexHeight = unsigned(std::max(limit, 1));
        return false;
    }
    Texture2D* texture = AtlasTexture(m_Texture);
    if (texture == nullptr)
        return false;

    const bool cpuImage = UseCPUImage();
    if (cpuImage)
        texture->SetIsReadable(true);
    else
        texture->SetIsUnreloadable(true);
    const GfxDeviceRenderer renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNone;
    const bool apiNeedsInit = renderer == kGfxRendererGLES2 || renderer == kGfxRendererGLES3 ||
                              renderer == kGfxRendererMetal || renderer == kGfxRendererGLCore;
    if (apiNeedsInit || texture->GetDataWidth() != int(m_TexWidth) || texture->GetDataHeight() != int(m_TexHeight) ||
        !texture->IsUploaded())
    {
        if (!texture->InitTexture(int(m_TexWidth), int(m_TexHeight), kTexFormatAlpha8, 0, 1))
            return false;
        texture->UpdateImageData();
    }

    // Cleared to zero coverage.
    const size_t bytes = size_t(m_TexWidth) * m_TexHeight;
    uint8_t stackBuffer[kStackClearBytes];
    std::vector<uint8_t> heapBuffer;
    uint8_t* zeros = stackBuffer;
    if (bytes > kStackClearBytes)
    {
        heapBuffer.assign(bytes, 0);
        zeros = heapBuffer.data();
    }
    else
        std::memset(stackBuffer, 0, bytes);
    if (cpuImage)
    {
        WriteToAtlas(*texture, zeros, 0, 0, int(m_TexWidth), int(m_TexHeight));
        texture->UpdateImageData();
    }
    else
        WriteToAtlas(*texture, zeros, 0, 0, int(m_TexWidth), int(m_TexHeight));

    ResetPackingData();
    m_CurrentPage = 0;
    m_PixelsPerPage = std::min(m_TexWidth, std::max(m_PixelsPerPage, PageSideFor(int64_t(m_FontSize) * 8)));
    return true;
}

void Font::ApplyToMeshes()
{
    if (s_TextMeshHooks.flushTextMeshCache != nullptr)
        s_TextMeshHooks.flushTextMeshCache();
    if (s_TextMeshHooks.applyToTextMesh == nullptr)
        return;
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfType(102, meshes, false);
    for (Object* mesh : meshes)
        s_TextMeshHooks.applyToTextMesh(*mesh);
}

void Font::LoadAllFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(Font::GetClassIDStatic(), fonts, false);
    for (Object* font : fonts)
        static_cast<Font*>(font)->ResetCachedTexture();
    ApplyToMeshes();
}

void Font::InvokeFontTextureRebuiltCallback()
{
    if (s_RebuiltObserver != nullptr)
        s_RebuiltObserver(*this);
    // Only with the script runtime up: the script Font class is told through its static method.
    if (!IsManagerContextAvailable(kZamoManager))
        return;
    TextRenderingScriptingClasses& classes = GetTextRenderingScriptingClasses();
    if (!UseModuleMethod(classes.invokeTextureRebuilt_Internal, "Font.InvokeTextureRebuilt_Internal"))
        return;
    ScriptingInvocation invocation(classes.invokeTextureRebuilt_Internal);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(this));
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}

// [SECTION] Measuring

int Font::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width, int size, unsigned style)
{
    CacheFontForText(text.text, text.length, 0, 1.0f, 0);
    if (text.length <= 0 || text.text == nullptr)
        return 0;
    float sum = 0.0f;
    for (int i = 0; i < text.length; ++i)
    {
        const float advance = GetCharacterAdvance(text.text[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return text.length;
}
} // namespace TextRenderingPrivate
