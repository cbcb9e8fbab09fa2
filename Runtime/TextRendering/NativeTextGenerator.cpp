#include "Runtime/TextRendering/NativeTextGenerator.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace TextRenderingPrivate
{
int TruncateToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return int(-2147483647 - 1);
    return int(v);
}

int RoundHalfUpToInt(float v) { return TruncateToInt(v >= 0.0f ? v + 0.5f : v + 0.5f - 0.99999994f); }

NativeTextGenerator::NativeTextGenerator(const UTF16String& text, Font* font, ColorRGBA32 color, int fontSize,
                                         float scaleFactor, Vector2f extents, bool richText, int fontStyle,
                                         float lineSpacing, int alignment, int tabSize, bool pixelCorrect,
                                         float pixelsPerPoint, float sizeScale, bool generateOutOfBounds,
                                         bool alignByGeometry, UIVertex* vertices, size_t vertexCapacity)
    : m_Text(text), m_Font(font), m_Color(color), m_ScaleFactor(scaleFactor),
      m_Extents(extents), m_RichText(richText), m_FontStyle(fontStyle), m_LineSpacing(lineSpacing),
      m_Alignment(alignment), m_TabSize(tabSize), m_PixelCorrect(pixelCorrect), m_PixelsPerPoint(pixelsPerPoint),
      m_SizeScale(sizeScale), m_GenerateOutOfBounds(generateOutOfBounds), m_AlignByGeometry(alignByGeometry),
      m_Vertices(vertices), m_VertexCapacity(vertices != nullptr ? vertexCapacity : 0),
      m_FontSizePx(RoundHalfUpToInt(float(fontSize == 0 && font != nullptr ? font->GetFontSize() : fontSize) *
                                    sizeScale)),
      m_FormatStack(color, m_FontSizePx, fontStyle)
{
}

float NativeTextGenerator::Snap(float v) const
{
    return m_PixelCorrect ? std::floor(v * m_PixelsPerPoint + 0.5f) / m_PixelsPerPoint : v;
}

float NativeTextGenerator::LineHeight(int size) const { return m_Font->GetLineHeight(size); }

const NativeTextGenerator::GlyphData& NativeTextGenerator::Glyph(unsigned c, int size, unsigned style)
{
    GlyphData& entry = m_CacheGlyphs ? m_GlyphCache[c % GlyphCache::kSize] : m_LookedUpGlyph;
    if (m_CacheGlyphs && entry.valid && entry.character == c && entry.size == size && entry.style == style)
        return entry;
    entry.character = c;
    entry.size = size;
    entry.style = style;
    m_Font->GetCharacterRenderInfo(c, size, style, entry.vert, entry.uv, entry.flipped);
    entry.advance = m_Font->GetCharacterAdvance(c, size, style);
    entry.valid = true;
    return entry;
}

// [SECTION] Setup

bool NativeTextGenerator::Setup()
{
    m_SetUp = false;
    m_Completed = false;
    m_ResumeAt = m_ResumeLineStart = 0;
    m_RecordedLineStart = 0;
    m_ResumePoints.clear();
    if (m_Font == nullptr)
        return false;
    const bool mayResume = m_PreviousPass != nullptr && m_KeepResumePoints;
    if (m_RichText)
        GetFormatString(m_Text, m_Changes);

    m_MaterialCount = 1;
    for (TextFormatChange& change : m_Changes)
    {
        if (change.flags & kFormatSize)
            change.format.size = change.format.size != 0
                                     ? TruncateToInt(float(change.format.size) * m_ScaleFactor * m_SizeScale)
                                     : TruncateToInt(float(m_FontSizePx) * m_ScaleFactor);
        if (change.flags & (kFormatMaterial | kFormatImage))
        {
            if (unsigned(change.format.material) >= unsigned(kMaxMaterials))
            {
                ErrorString(Format("Only %d materials are allowed per TextMesh.", kMaxMaterials));
                change.format.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.format.material + 1);
        }
    }

    bool glyphsCached = false;
    {
        const bool wasDisabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        const UTF16Char space = ' ';
        glyphsCached = m_Font->CacheFontForText(&space, 1, m_FontSizePx, m_PixelsPerPoint, unsigned(m_FontStyle));
        const TextFormatChanges changes = m_Changes;
        const NativeTextGenerator* before = m_PreviousPass;
        if (before != nullptr && (before->m_Font != m_Font || before->m_FontInstanceID != m_Font->GetInstanceID() ||
                                  before->m_FontSizePx != m_FontSizePx || before->m_FontStyle != m_FontStyle))
            before = nullptr;
        // Room for as many glyphs as the last pass met: the record then grows once at most.
        if (m_KeepResumePoints)
            m_CheckedGlyphs.glyphs.reserve(
                std::max<size_t>(32, m_PreviousPass != nullptr ? m_PreviousPass->m_CheckedGlyphs.glyphs.size() : 0));
        glyphsCached =
            m_Font->CacheFontForText(m_Text.text, m_Text.length, m_FontSizePx, m_PixelsPerPoint, unsigned(m_FontStyle),
                                     changes, before != nullptr ? &before->m_CheckedGlyphs : nullptr,
                                     before != nullptr ? SameLeadingPositions(*before) : 0,
                                     m_KeepResumePoints ? &m_CheckedGlyphs : nullptr) &&
            glyphsCached;
        m_PreviousPass = nullptr;
        SetDisableImmediateDestruction(wasDisabled);
    }

    float spaceAdvance = m_Font->GetCharacterAdvance(' ', m_FontSizePx, unsigned(m_FontStyle));
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    m_TabWidth = float(TruncateToInt(float(m_TabSize) * spaceAdvance));
    m_BaseLineHeight = LineHeight(m_FontSizePx);
    m_CurrentLineHeight = m_BaseLineHeight;
    m_ExtraSpacing = m_BaseLineHeight * (m_LineSpacing - 1.0f);

    // Room for the closing line break's quad is needed whatever the text.
    if (m_VertexCapacity < 4)
        return m_Fits = false;
    m_MaxChars = int(std::min<size_t>(size_t(std::max(m_Text.length, 0)), (m_VertexCapacity - 4) / 4));
    if (4 * int64_t(m_MaxChars) + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_MaxChars = kMaxCharacters;
    }
    m_CacheGlyphs = m_GlyphCacheEnabled && m_Font->IsDynamic();
    m_PenX = m_PenY = 0.0f;
    m_Fits = Snap(m_BaseLineHeight) <= m_Extents.y;
    m_FontInstanceID = m_Font->GetInstanceID();
    m_FontGeneration = m_Font->GetLayoutGeneration();
    if (m_CacheGlyphs)
    {
        GlyphCache* cache = m_SharedGlyphs;
        if (cache == nullptr)
        {
            if (!m_OwnGlyphs)
                m_OwnGlyphs = std::make_unique<GlyphCache>();
            cache = m_OwnGlyphs.get();
        }
        // Glyphs read earlier read the same while the font's layout data did not change, and the
        // passes that read them had every glyph of their text put in the atlas first. A pass whose
        // glyphs could not all be put there leaves nothing for the next one.
        if (!glyphsCached || cache->font != m_Font || cache->fontInstanceID != m_FontInstanceID ||
            cache->fontGeneration != m_FontGeneration)
            for (GlyphData& entry : cache->entries)
                entry.valid = false;
        cache->font = glyphsCached ? m_Font : nullptr;
        cache->fontInstanceID = m_FontInstanceID;
        cache->fontGeneration = m_FontGeneration;
        m_GlyphCache = cache->entries;
    }
    // A pass that fits and may go on from the last one takes that one's arrays or makes its own
    // when it starts.
    m_ArraysPending = m_Fits && mayResume;
    if (!m_ArraysPending)
        PrepareArrays();
    m_SetUp = true;
    return m_Fits;
}

void NativeTextGenerator::PrepareArrays()
{
    m_CursorPositions.assign(size_t(m_MaxChars) + 1, Vector2f());
    m_Advances.assign(size_t(m_MaxChars) + 1, 0.0f);
    m_LineHeights.clear();
    m_LineHeights.reserve(size_t(m_MaxChars) + 1);
    m_Indices[0].reserve(6 * (size_t(m_MaxChars) + 1));
    m_ArraysPending = false;
}

// [SECTION] Resuming

bool NativeTextGenerator::SameSettings(const NativeTextGenerator& o) const
{
    // Floats compare by their bits: equal bits lay out equally.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    return m_Font == o.m_Font && m_FontInstanceID == o.m_FontInstanceID && m_FontGeneration == o.m_FontGeneration &&
           same(m_Color, o.m_Color) && same(m_ScaleFactor, o.m_ScaleFactor) && same(m_Extents, o.m_Extents) &&
           m_RichText == o.m_RichText && m_FontStyle == o.m_FontStyle && same(m_LineSpacing, o.m_LineSpacing) &&
           m_Alignment == o.m_Alignment && m_TabSize == o.m_TabSize && m_PixelCorrect == o.m_PixelCorrect &&
           same(m_PixelsPerPoint, o.m_PixelsPerPoint) && same(m_SizeScale, o.m_SizeScale) &&
           m_GenerateOutOfBounds == o.m_GenerateOutOfBounds && m_AlignByGeometry == o.m_AlignByGeometry &&
           m_FontSizePx == o.m_FontSizePx && same(m_TabWidth, o.m_TabWidth) &&
           same(m_BaseLineHeight, o.m_BaseLineHeight) && same(m_ExtraSpacing, o.m_ExtraSpacing);
}

static_assert(sizeof(TextFormatChange) == 3 * sizeof(int) + sizeof(TextFormat) &&
                  sizeof(TextFormat) == 4 * sizeof(int) + 4 * sizeof(float),
              "format changes compare byte for byte");

int NativeTextGenerator::SameLeadingPositions(const NativeTextGenerator& previous) const
{
    const int length = std::min(std::max(m_Text.length, 0), std::max(previous.m_Text.length, 0));
    int same = CommonPrefixLength(m_Text.text, previous.m_Text.text, length);
    // Both apply the same changes before the first one that differs (they are in position order).
    size_t i = 0;
    const size_t common = std::min(m_Changes.size(), previous.m_Changes.size());
    while (i < common && m_Changes[i].position < same &&
           std::memcmp(&m_Changes[i], &previous.m_Changes[i], sizeof(TextFormatChange)) == 0)
        ++i;
    if (i < m_Changes.size())
        same = std::min(same, std::max(m_Changes[i].position, 0));
    if (i < previous.m_Changes.size())
        same = std::min(same, std::max(previous.m_Changes[i].position, 0));
    return same;
}

bool NativeTextGenerator::CanResumeAt(const NativeTextGenerator& previous, const ResumePoint& point) const
{
    if (point.pos > m_MaxChars || point.pos > previous.m_MaxChars)
        return false;
    if (std::memcmp(m_Text.text, previous.m_Text.text, size_t(point.pos) * sizeof(UTF16Char)) != 0)
        return false;
    // The changes the pass applied before the point are the same, and no other starts before it.
    if (m_Changes.size() < point.nextChange ||
        (point.nextChange > 0 && std::memcmp(m_Changes.data(), previous.m_Changes.data(),
                                             point.nextChange * sizeof(TextFormatChange)) != 0))
        return false;
    return point.nextChange == m_Changes.size() || m_Changes[point.nextChange].position >= point.pos;
}

int NativeTextGenerator::ResumeFrom(NativeTextGenerator& previous)
{
    if (!m_SetUp || !m_KeepResumePoints || !previous.m_Completed || !previous.m_KeepResumePoints ||
        !SameSettings(previous))
        return 0;
    size_t found = previous.m_ResumePoints.size();
    while (found > 0 && !CanResumeAt(previous, previous.m_ResumePoints[found - 1]))
        --found;
    if (found == 0)
        return 0;
    const ResumePoint& point = previous.m_ResumePoints[found - 1];

    m_PenX = point.penX;
    m_PenY = point.penY;
    m_CurrentLineHeight = point.currentLineHeight;
    m_LineWidth = point.lineWidth;
    m_WordWidth = point.wordWidth;
    m_WordStartX = point.wordStartX;
    m_MaxLineWidth = point.maxLineWidth;
    m_WordStart = point.wordStart;
    m_LineStart = point.lineStart;
    m_LastWordEnd = point.lastWordEnd;
    m_SpaceRun = point.spaceRun;
    m_PrevChar = point.prevChar;
    m_Fits = point.fits;
    m_NextChange = point.nextChange;
    m_VertexCount = point.vertexCount;
    m_FormatStack = point.formatStack;
    // Previous's results are taken over and cut back to the point (previous is not read again).
    const size_t lineStart = size_t(point.lineStart), pos = size_t(point.pos);
    m_Lines.swap(previous.m_Lines);
    m_Lines.resize(point.lineCount);
    m_LineHeights.swap(previous.m_LineHeights);
    m_LineHeights.resize(point.lineHeightCount);
    m_LineHeights.reserve(size_t(m_MaxChars) + 1);
    for (int m = 0; m < kMaxMaterials; ++m)
    {
        m_Indices[m].swap(previous.m_Indices[m]);
        m_Indices[m].resize(point.indexCounts[m]);
    }
    m_Indices[0].reserve(6 * (size_t(m_MaxChars) + 1));
    // Up to the point as previous had them, zero after it, as Setup left them.
    const size_t size = size_t(m_MaxChars) + 1;
    auto takeOver = [pos, size](auto& mine, auto& theirs) {
        using Value = typename std::decay_t<decltype(mine)>::value_type;
        mine.swap(theirs);
        const size_t kept = std::min(mine.size(), size);
        mine.resize(size, Value());
        std::fill(mine.begin() + std::ptrdiff_t(std::min(pos, kept)), mine.begin() + std::ptrdiff_t(kept), Value());
    };
    takeOver(m_CursorPositions, previous.m_CursorPositions);
    takeOver(m_Advances, previous.m_Advances);
    std::copy(point.lineCursors.begin(), point.lineCursors.end(), m_CursorPositions.begin() + std::ptrdiff_t(lineStart));
    std::copy(point.lineVertices.begin(), point.lineVertices.end(), m_Vertices + lineStart * 4);
    m_ArraysPending = false;

    m_ResumeAt = point.pos;
    m_ResumeLineStart = point.lineStart;
    m_RecordedLineStart = point.lineStart;
    previous.m_ResumePoints.resize(found);
    m_ResumePoints = std::move(previous.m_ResumePoints);
    previous.m_ResumePoints.clear();
    return m_ResumeAt;
}

void NativeTextGenerator::RecordResumePoint()
{
    m_RecordedLineStart = m_LineStart;
    ResumePoint& point = m_ResumePoints.emplace_back();
    point.pos = m_Pos;
    point.penX = m_PenX;
    point.penY = m_PenY;
    point.currentLineHeight = m_CurrentLineHeight;
    point.lineWidth = m_LineWidth;
    point.wordWidth = m_WordWidth;
    point.wordStartX = m_WordStartX;
    point.maxLineWidth = m_MaxLineWidth;
    point.wordStart = m_WordStart;
    point.lineStart = m_LineStart;
    point.lastWordEnd = m_LastWordEnd;
    point.spaceRun = m_SpaceRun;
    point.prevChar = m_PrevChar;
    point.fits = m_Fits;
    point.nextChange = m_NextChange;
    point.vertexCount = m_VertexCount;
    point.lineCount = m_Lines.size();
    point.lineHeightCount = m_LineHeights.size();
    for (int m = 0; m < kMaxMaterials; ++m)
        point.indexCounts[m] = m_Indices[m].size();
    point.formatStack = m_FormatStack;
    point.lineVertices.assign(m_Vertices + size_t(m_LineStart) * 4, m_Vertices + size_t(m_Pos) * 4);
    point.lineCursors.assign(m_CursorPositions.begin() + m_LineStart, m_CursorPositions.begin() + m_Pos);
}

// [SECTION] The pass

bool NativeTextGenerator::ProcessString()
{
    if (!m_SetUp)
        return false;
    if (m_ArraysPending)
        PrepareArrays();
    for (m_Pos = m_ResumeAt; m_Pos <= m_MaxChars; ++m_Pos)
    {
        if (m_KeepResumePoints && m_LineStart != m_RecordedLineStart)
            RecordResumePoint();
        if (!ProcessFormatForPosition())
            return false;
        const int p = m_Pos;
        m_CursorPositions[size_t(p)] = Vector2f(m_PenX, m_PenY);
        if (p < m_MaxChars)
        {
            const UTF16Char c = m_Text.text[p];
            if (c == '\t')
            {
                if (!InsertTab(p))
                    return false;
            }
            else if (c == ' ')
                InsertSpace(p);
            else if (c == '\n')
            {
                if (!InsertLineBreak(p))
                {
                    m_Fits = false;
                    if (!m_GenerateOutOfBounds)
                        return m_Fits;
                }
            }
            else if (!InsertCharacter(c, p))
                return false;
        }
        else if (!InsertLineBreak(p))
        {
            // The last line was dropped: the text does not fit either.
            m_Fits = false;
            if (!m_GenerateOutOfBounds)
                return m_Fits;
        }
    }
    m_Completed = true;
    return m_Fits;
}

bool NativeTextGenerator::ProcessFormatForPosition()
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].position <= m_Pos)
    {
        const TextFormatChange& change = m_Changes[m_NextChange];
        const int applied = m_Pos;
        m_FormatStack.PushFormat(change);
        if ((change.flags & kFormatImage) && !(change.flags & kFormatPop) && m_Pos < m_MaxChars)
        {
            m_CursorPositions[size_t(m_Pos)] = Vector2f(m_PenX, m_PenY);
            if (!InsertImage(m_Pos))
                return false;
            ++m_Pos;
        }
        // The rest of the tag: flat quads at the pen, no advance (never past the laid-out text).
        const int64_t tagEnd = std::min<int64_t>(int64_t(applied) + change.skipCount, m_MaxChars);
        for (; m_Pos < tagEnd; ++m_Pos)
        {
            WriteFlatQuad(m_Pos, m_PenX, m_PenX);
            m_LineHeights.push_back(0.0f);
            m_CursorPositions[size_t(m_Pos)] = Vector2f(m_PenX, m_PenY);
            m_Advances[size_t(m_Pos)] = 0.0f;
        }
        ++m_NextChange;
    }
    m_LineHeights.push_back(LineHeight(m_FormatStack.Current().size));
    return true;
}

void NativeTextGenerator::WriteFlatQuad(int p, float x0, float x1)
{
    UIVertex* v = m_Vertices + size_t(p) * 4;
    for (int i = 0; i < 4; ++i)
    {
        v[i] = UIVertex();
        v[i].position = Vector3f(i == 1 || i == 2 ? x1 : x0, m_PenY, 0.0f);
    }
    m_VertexCount = std::max(m_VertexCount, size_t(p) * 4 + 4);
}

void NativeTextGenerator::AddQuadIndices(int p, int material)
{
    const uint16_t base = uint16_t(p * 4);
    std::vector<uint16_t>& list = m_Indices[material];
    const uint16_t quad[6] = {uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3),
                              base};
    list.insert(list.end(), quad, quad + 6);
}

bool NativeTextGenerator::AdvanceGlyph(int p, float advance)
{
    if (m_SpaceRun >= 1)
    {
        m_SpaceRun = 0;
        m_WordStart = p;
        m_WordStartX = m_PenX;
    }
    if (m_Extents.x > 0.0f && m_PenX + advance > m_Extents.x && !WordWrap(p))
        return false;
    m_WordWidth += advance;
    m_PenX += advance;
    m_LineWidth += advance;
    return true;
}

bool NativeTextGenerator::InsertImage(int p)
{
    const TextFormat& f = m_FormatStack.Current();
    float size = Snap(float(f.size));
    if (f.size == 0)
        size = Snap(float(m_Font->GetFontSize() != 0 ? float(m_Font->GetFontSize()) : m_Font->GetAscent()));
    const float baseline = Snap(float(m_Font->GetFontSize()) - m_Font->GetAscent());
    float width = Snap(size * f.imageWidth / f.imageHeight);
    if (!std::isfinite(width))
        width = 0.0f;
    const float bottom = m_PenY + baseline;
    const float top = bottom - size;
    UIVertex* v = m_Vertices + size_t(p) * 4;
    const float xs[4] = {m_PenX, m_PenX + width, m_PenX + width, m_PenX};
    const float ys[4] = {top, top, bottom, bottom};
    const Vector2f uvs[4] = {Vector2f(f.imageX, f.imageY + f.imageHeight),
                             Vector2f(f.imageX + f.imageWidth, f.imageY + f.imageHeight),
                             Vector2f(f.imageX + f.imageWidth, f.imageY), Vector2f(f.imageX, f.imageY)};
    for (int i = 0; i < 4; ++i)
    {
        v[i] = UIVertex();
        v[i].position = Vector3f(xs[i], ys[i], 0.0f);
        v[i].uv0 = uvs[i];
        v[i].color = f.color;
    }
    m_VertexCount = std::max(m_VertexCount, size_t(p) * 4 + 4);
    AddQuadIndices(p, f.material);
    const float lh = LineHeight(TruncateToInt(size));
    if (lh > m_CurrentLineHeight)
        m_CurrentLineHeight = size;
    m_LineHeights.push_back(lh);
    m_Advances[size_t(p)] = width;
    if (!AdvanceGlyph(p, width))
        return false;
    m_PrevChar = 0;
    return true;
}

bool NativeTextGenerator::InsertCharacter(unsigned c, int p)
{
    const TextFormat& f = m_FormatStack.Current();
    const GlyphData& glyph = Glyph(c, f.size, unsigned(f.style));
    Rectf vert = glyph.vert;
    const Rectf uv = glyph.uv;
    const bool flipped = glyph.flipped;
    const float advance = Snap(glyph.advance);
    m_Advances[size_t(p)] = advance;
    if (vert.width == 0.0f)
    {
        vert.width = advance;
        vert.height = 0.0f;
    }
    const float left = Snap(vert.x), right = Snap(vert.x + vert.width);
    const float top = Snap(-vert.y), bottom = Snap(-(vert.y + vert.height));

    const Font::KerningValues& kerning = std::as_const(*m_Font).GetKerningValues();
    if (!kerning.empty() && m_PrevChar != -1)
    {
        const Font::KerningChars pair{uint16_t(m_PrevChar), uint16_t(c)};
        auto found = std::lower_bound(kerning.begin(), kerning.end(), pair, Font::KerningCompare());
        if (found != kerning.end() && found->first == pair)
        {
            float value = found->second;
            // Whole multiples of the font's own size only; a font without a size is not scaled.
            if (m_FontSizePx != 0 && m_Font->GetFontSize() != 0)
                value *= float(f.size / m_Font->GetFontSize());
            value = Snap(value);
            m_PenX += value;
            m_LineWidth += value;
            m_WordWidth += value;
        }
    }

    UIVertex* v = m_Vertices + size_t(p) * 4;
    const float xs[4] = {m_PenX + left, m_PenX + right, m_PenX + right, m_PenX + left};
    const float ys[4] = {m_PenY + top, m_PenY + top, m_PenY + bottom, m_PenY + bottom};
    Vector2f uvs[4] = {Vector2f(uv.x, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y + uv.height),
                       Vector2f(uv.x + uv.width, uv.y), Vector2f(uv.x, uv.y)};
    if (flipped)
        std::swap(uvs[0], uvs[2]);
    for (int i = 0; i < 4; ++i)
    {
        v[i] = UIVertex();
        v[i].position = Vector3f(xs[i], ys[i], 0.0f);
        v[i].uv0 = uvs[i];
        v[i].color = f.color;
    }
    m_VertexCount = std::max(m_VertexCount, size_t(p) * 4 + 4);
    AddQuadIndices(p, f.material);
    m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_LineHeights[size_t(p)]);
    if (!AdvanceGlyph(p, advance))
        return false;
    m_PrevChar = int(c);
    return true;
}

void NativeTextGenerator::InsertSpace(int p)
{
    const TextFormat& f = m_FormatStack.Current();
    const float advance = Snap(m_CacheGlyphs ? Glyph(' ', f.size, unsigned(f.style)).advance
                                             : m_Font->GetCharacterAdvance(' ', f.size, unsigned(f.style)));
    WriteFlatQuad(p, m_PenX, m_PenX + advance);
    m_Advances[size_t(p)] = advance;
    if (m_SpaceRun == 0)
        m_LastWordEnd = p - 1;
    ++m_SpaceRun;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_PenX += advance;
}

bool NativeTextGenerator::InsertTab(int p)
{
    if (m_SpaceRun == 0)
        m_LastWordEnd = p;
    ++m_SpaceRun;
    const float before = m_PenX;
    float stop = m_PenX;
    // A tab width of 0 has no stops: the pen stays.
    if (m_TabWidth > 0.0f)
    {
        stop = (std::floor(m_PenX / m_TabWidth) + 1.0f) * m_TabWidth;
        m_PenX = Snap(stop);
    }
    m_LineWidth = m_PenX;
    WriteFlatQuad(p, m_PenX, m_PenX);
    m_Advances[size_t(p)] = m_PenX - before;
    m_WordWidth = 0.0f;
    if (m_TabWidth > 0.0f && m_Extents.x > 0.0f && stop > m_Extents.x)
        return WordWrap(p);
    return true;
}

void NativeTextGenerator::MoveVertices(int first, int last, float dx, float dy, bool cursors)
{
    for (int p = first; p <= last; ++p)
    {
        UIVertex* v = m_Vertices + size_t(p) * 4;
        for (int i = 0; i < 4; ++i)
        {
            v[i].position.x += dx;
            v[i].position.y += dy;
        }
        if (cursors)
        {
            m_CursorPositions[size_t(p)].x += dx;
            m_CursorPositions[size_t(p)].y += dy;
        }
    }
}

void NativeTextGenerator::DropFrom(int first)
{
    const Vector2f at = m_CursorPositions[size_t(first)];
    UIVertex* v = m_Vertices + size_t(first) * 4;
    for (int i = 0; i < 4; ++i)
    {
        v[i] = UIVertex();
        v[i].position = Vector3f(at.x, at.y, 0.0f);
    }
    m_VertexCount = size_t(first) * 4 + 4;
    const uint16_t limit = uint16_t(first * 4);
    for (std::vector<uint16_t>& list : m_Indices)
        list.erase(std::remove_if(list.begin(), list.end(), [limit](uint16_t i) { return i >= limit; }), list.end());
    m_CursorPositions.resize(size_t(first));
    m_Advances.resize(size_t(first));
    m_LineHeights.assign(size_t(first), 0.0f);
}

static float BaseLineShift(float height, const Font& font)
{
    // A font without line spacing puts no shift on its lines.
    if (font.GetLineSpacing() == 0.0f)
        return 0.0f;
    return height / font.GetLineSpacing() * font.GetAscent();
}

bool NativeTextGenerator::InsertLineBreak(int p)
{
    WriteFlatQuad(p, m_PenX, m_PenX);
    m_Advances[size_t(p)] = 0.0f;
    FixLineHorizontalOffset(m_LineStart, p - 1, p);
    const float shift = Snap(BaseLineShift(m_CurrentLineHeight, *m_Font));
    MoveVertices(m_LineStart, p, 0.0f, shift, false);
    LineInfo line;
    line.firstCharIndex = m_LineStart;
    line.height = TruncateToInt(m_CurrentLineHeight);
    line.topY = m_PenY;
    m_Lines.push_back(line);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    if (m_PenY + Snap(m_CurrentLineHeight) > m_Extents.y && !m_GenerateOutOfBounds)
    {
        DropFrom(m_LineStart);
        return false;
    }
    m_PenY += Snap(m_CurrentLineHeight) + Snap(m_ExtraSpacing);
    m_CurrentLineHeight = m_BaseLineHeight;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_SpaceRun = 0;
    m_LastWordEnd = m_WordStart = m_LineStart = p + 1;
    return true;
}

bool NativeTextGenerator::WordWrap(int p)
{
    if (m_WordStart == m_LineStart)
    {
        // No space since the line began: the word breaks here.
        m_WordStart = p;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        m_LastWordEnd = p - 1;
        m_Fits = false;
    }
    float h = m_LineHeights[size_t(m_LineStart)];
    for (int i = m_LineStart + 1; i < m_WordStart; ++i)
        h = std::max(h, m_LineHeights[size_t(i)]);
    m_CurrentLineHeight = m_BaseLineHeight;
    for (int i = m_WordStart; i <= p; ++i)
        m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_LineHeights[size_t(i)]);
    MoveVertices(m_LineStart, m_WordStart - 1, 0.0f, Snap(BaseLineShift(h, *m_Font)), false);
    LineInfo line;
    line.firstCharIndex = m_LineStart;
    line.height = TruncateToInt(h);
    line.topY = m_PenY;
    m_Lines.push_back(line);
    FixLineHorizontalOffset(m_LineStart, m_LastWordEnd, m_WordStart - 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    const float step = Snap(h) + Snap(m_ExtraSpacing);
    m_PenY += step;
    if (m_PenY + Snap(m_CurrentLineHeight) > m_Extents.y)
    {
        m_Fits = false;
        if (!m_GenerateOutOfBounds)
        {
            DropFrom(m_WordStart);
            return false;
        }
    }
    MoveVertices(m_WordStart, p, -m_WordStartX, step, true);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_LastWordEnd = m_WordStart;
    return true;
}

void NativeTextGenerator::FixLineHorizontalOffset(int first, int last, int end)
{
    if (last < first)
        return;
    float start, stop;
    if (m_AlignByGeometry)
    {
        start = m_Vertices[size_t(first) * 4].position.x;
        stop = m_Vertices[size_t(last) * 4 + 1].position.x;
    }
    else
    {
        start = m_CursorPositions[size_t(first)].x;
        stop = m_CursorPositions[size_t(last)].x + m_Advances[size_t(last)];
    }
    float shift;
    switch (m_Alignment)
    {
    case 0:
        shift = -Snap(start);
        break;
    case 1:
        shift = -Snap((start + stop) * 0.5f);
        break;
    case 2:
        shift = -Snap(stop);
        break;
    default:
        return;
    }
    MoveVertices(first, end, shift, 0.0f, true);
}

Rectf NativeTextGenerator::GetBounds() const
{
    Rectf bounds;
    bounds.height = m_PenY - Snap(m_ExtraSpacing);
    bounds.y = 0.0f;
    switch (m_Alignment)
    {
    case 0:
        bounds.width = Snap(m_MaxLineWidth);
        break;
    case 1:
        bounds.x = -Snap(m_MaxLineWidth * 0.5f);
        bounds.width = Snap(m_MaxLineWidth);
        break;
    case 2:
        bounds.width = Snap(m_MaxLineWidth);
        bounds.x = -bounds.width;
        break;
    default:
        break;
    }
    return bounds;
}
} // namespace TextRenderingPrivate
