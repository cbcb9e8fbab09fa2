#include "game/text/layout/TextLayout.h"

#include "game/core/protocol/TextLayoutProtocol.h"

#include "game/text/assets/SpriteAsset.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"
#include "game/text/services/StupidPool.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>

namespace Game::Text
{
namespace TextLog = Game::Protocol::Text::Log;

namespace
{
constexpr float kExtentStart = 1000000.0f;
constexpr int32_t kEllipsis = 0x2026;

bool IsLower(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7); }
bool IsUpper(int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
int32_t ToUpper(int32_t c) { return IsLower(c) ? c - 32 : c; }
int32_t ToLower(int32_t c) { return IsUpper(c) ? c + 32 : c; }
bool IsWhiteSpace(int32_t c) { return c == 10 || c == 13 || c == 32 || c == 160; }

Extents ResetExtents() { return Extents(Vector2(kExtentStart, kExtentStart), Vector2(-kExtentStart, -kExtentStart)); }

const GlyphInfo* Find(const LumitextFont::CharacterDictionary& dictionary, int32_t code)
{
    const auto it = dictionary.find(code);
    return it == dictionary.end() || !it->second ? nullptr : it->second.Get();
}

bool InSet(const LineBreakingTable* table, bool leading, int32_t c)
{
    if (table == nullptr)
        return false;
    const LineBreakingTable::CharacterSet& set = leading ? table->leadingCharacters : table->followingCharacters;
    return set.count(c) != 0;
}
} // namespace

void ITextLayoutPolicy::EmitGlyph(ITextVertexSink& sink, const LMT_CharacterInfo& record)
{
    FillCharacterVertexBuffers(sink, record);
}

bool ITextLayoutPolicy::ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                                    int32_t& endIndex)
{
    return TagParser::ValidateHtmlTag(state, buffer, length, startIndex, endIndex);
}

int32_t ITextLayoutPolicy::SetArraySizes(LayoutState& state, const std::vector<int32_t>& buffer)
{
    return TextInput::SetArraySizes(state, buffer);
}

// [SECTION] Snapshots

void TextLayout::SaveWordWrappingState(WordWrapState& state, int32_t index, int32_t count) const
{
    state.previousWordBreak = index;
    state.totalCharacterCount = count;
    state.visibleCharacterCount = m_visibleCharacterCount;
    state.visibleSpriteCount = m_visibleSpriteCount;
    state.firstCharacterIndex = m_firstCharacterOfLine;
    state.firstVisibleCharacterIndex = m_firstVisibleCharacterOfLine;
    state.xAdvance = m_state.m_xAdvance;
    state.preferredWidth = m_preferredWidth;
    state.preferredHeight = m_preferredHeight;
    state.fontScale = m_state.m_fontScale;
    state.maxFontScale = m_maxFontScale;
    state.currentFontSize = m_state.m_currentFontSize;
    state.lastVisibleCharIndex = m_lastVisibleCharacterOfLine;
    state.lineNumber = m_lineNumber;
    state.maxAscender = m_maxAscender;
    state.maxDescender = m_maxDescender;
    state.lineOffset = m_state.m_lineOffset;
    state.baselineOffset = m_state.m_baselineOffset;
    state.fontStyle = m_state.m_style;
    state.vertexColor = m_state.m_htmlColor;
    state.colorStackIndex = m_state.m_colorStackIndex;
    state.meshExtents = m_meshExtents;
    m_state.SaveTagLayout(state.tagLayout);
}

int32_t TextLayout::RestoreWordWrappingState(const WordWrapState& state)
{
    m_characterCount = state.totalCharacterCount + 1;
    m_visibleCharacterCount = state.visibleCharacterCount;
    m_visibleSpriteCount = state.visibleSpriteCount;
    m_firstCharacterOfLine = state.firstCharacterIndex;
    m_firstVisibleCharacterOfLine = state.firstVisibleCharacterIndex;
    m_state.m_xAdvance = state.xAdvance;
    m_preferredWidth = state.preferredWidth;
    m_preferredHeight = state.preferredHeight;
    m_state.m_fontScale = state.fontScale;
    m_maxFontScale = state.maxFontScale;
    m_state.m_currentFontSize = state.currentFontSize;
    m_lastVisibleCharacterOfLine = state.lastVisibleCharIndex;
    m_lineNumber = state.lineNumber;
    m_maxAscender = state.maxAscender;
    m_maxDescender = state.maxDescender;
    m_state.m_lineOffset = state.lineOffset;
    m_state.m_baselineOffset = state.baselineOffset;
    m_state.m_style = state.fontStyle;
    m_state.m_htmlColor = state.vertexColor;
    m_state.m_colorStackIndex = state.colorStackIndex;
    m_meshExtents = state.meshExtents;
    m_state.RestoreTagLayout(state.tagLayout);
    return state.previousWordBreak;
}

void TextLayout::AdjustLineOffset(int32_t startIndex, int32_t endIndex, float offset)
{
    if (m_characters == nullptr)
        return;
    std::vector<LMT_CharacterInfo>& chars = *m_characters;
    for (int32_t i = std::max(startIndex, 0); i <= endIndex && i < int32_t(chars.size()); ++i)
    {
        LMT_CharacterInfo& r = chars[size_t(i)];
        for (Vector3* corner : {&r.topLeft, &r.bottomLeft, &r.topRight, &r.bottomRight})
            corner->y -= offset;
        r.ascender -= offset;
        r.baseLine -= offset;
        r.descender -= offset;
        if (r.isVisible)
        {
            for (LMT_Vertex* v : {&r.vertex_TL, &r.vertex_BL, &r.vertex_TR, &r.vertex_BR})
                v->position.y -= offset;
            if (m_policy != nullptr)
                m_policy->WriteGlyph(r);
        }
    }
}

// [SECTION] Pass

void TextLayout::GenerateTextMesh(ITextLayoutPolicy& policy)
{
    m_policy = &policy;
    struct Clear
    {
        ITextLayoutPolicy*& policy;
        ~Clear() { policy = nullptr; }
    } clear{m_policy};
    try
    {
        for (int32_t passes = 0; passes < kMaxPassesPerGeneration; ++passes)
            if (Pass(policy) == PassEnd::Done)
                return;
    }
    catch (const std::exception&)
    {
        policy.LogPassFailure(ScriptRuntime::ExceptionFromCurrent());
    }
}

float TextLayout::RoundSize(float size) { return float(int32_t(size * 20 + 0.5f)) / 20.0f; }

TextLayout::PassEnd TextLayout::Shrink()
{
    if (m_recursionCount > 20)
        return PassEnd::Done;
    m_maxFontSize = m_state.m_fontSize;
    m_state.m_fontSize -= std::max((m_state.m_fontSize - m_minFontSize) / 2, 0.05f);
    m_state.m_fontSize = RoundSize(std::max(m_state.m_fontSize, m_fontSizeMin));
    m_lineBreakLoopCount = 0;
    return PassEnd::Reenter;
}

TextLayout::PassEnd TextLayout::AdjustWidth()
{
    // Whole hundredths, so that the steps end on the maximum itself.
    m_widthAdjustment = std::round((m_widthAdjustment + 0.01f) * 100) / 100;
    m_recursionCount = 0;
    return PassEnd::Reenter;
}

void TextLayout::ResetLines()
{
    for (LMT_LineInfo& line : *m_lines)
    {
        line = LMT_LineInfo();
        line.ascenderTracker = -kExtentStart;
        line.descenderTracker = kExtentStart;
        line.lineExtents = ResetExtents();
    }
}

void TextLayout::GrowLines()
{
    if (m_lineNumber + 1 < int32_t(m_lines->size()))
        return;
    const size_t before = m_lines->size();
    m_lines = &StupidPool::ResizeLineBuffer(*m_lines, m_lineNumber + 2);
    for (size_t k = before; k < m_lines->size(); ++k)
    {
        LMT_LineInfo& line = (*m_lines)[k];
        line = LMT_LineInfo();
        line.ascenderTracker = -kExtentStart;
        line.descenderTracker = kExtentStart;
        line.lineExtents = ResetExtents();
    }
}

float TextLayout::LineAdvance(float scale, float previousMaxScale, bool paragraph) const
{
    const FaceInfo& face = *m_face;
    const float lineHeight = m_state.m_lineHeightOverride != 0 ? m_state.m_lineHeightOverride : face.lineHeight;
    const float lineGap = lineHeight - (face.ascender - face.descender);
    return -face.descender * previousMaxScale +
           scale * (face.ascender + lineGap + (m_lineSpacing + m_lineSpacingDelta) + (paragraph ? m_paragraphSpacing : 0.0f));
}

void TextLayout::CloseLine(int32_t lastCharacter, float padding, bool endOfText)
{
    const FaceInfo& face = *m_face;
    std::vector<LMT_CharacterInfo>& chars = *m_characters;
    const float f = m_state.m_fontScale;
    float lineDescender =
        std::min(face.descender * f + m_state.m_baselineOffset, face.descender * m_maxFontScale) - m_state.m_lineOffset;
    float lineAscender = std::max(face.ascender * f + m_state.m_baselineOffset, face.ascender * m_maxFontScale) - m_state.m_lineOffset;

    // A later line whose largest scale is not the one its advance used moves down by the difference
    // (the first line of a page had no advance).
    if (m_lineNumber > 0 && !m_lineStartsPage && m_maxFontScale != 0 && m_maxFontScale != m_lineAdvanceScale)
    {
        const float previousMax = (*m_lines)[size_t(m_lineNumber - 1)].maxScale;
        const float advance = LineAdvance(m_maxFontScale, previousMax, true);
        const float difference = advance - m_lastLineAdvance;
        AdjustLineOffset(m_firstCharacterOfLine, lastCharacter, difference);
        m_state.m_lineOffset += difference;
        m_lastLineAdvance = advance;
        m_lineAdvanceScale = m_maxFontScale;
        lineDescender -= difference;
        lineAscender -= difference;
    }
    m_maxDescender = std::min(m_maxDescender, lineDescender);

    const int32_t count = int32_t(chars.size());
    const int32_t last = std::clamp(lastCharacter, 0, count - 1);
    const int32_t lastVisible =
        std::clamp(m_lastVisibleCharacterOfLine < m_firstCharacterOfLine ? m_firstCharacterOfLine : m_lastVisibleCharacterOfLine,
                   0, count - 1);
    const int32_t firstVisible = std::clamp(m_firstVisibleCharacterOfLine, 0, count - 1);
    LMT_LineInfo& line = (*m_lines)[size_t(m_lineNumber)];
    line.firstCharacterIndex = m_firstCharacterOfLine;
    line.firstVisibleCharacterIndex = firstVisible;
    line.lastCharacterIndex = last;
    line.lastVisibleCharacterIndex = lastVisible;
    line.characterCount = last - m_firstCharacterOfLine + 1;
    line.lineExtents.min = Vector2(chars[size_t(firstVisible)].bottomLeft.x, lineDescender);
    line.lineExtents.max = Vector2(chars[size_t(lastVisible)].topRight.x, lineAscender);
    line.lineLength = line.lineExtents.max.x - padding * f;
    line.maxAdvance = chars[size_t(lastVisible)].xAdvance - m_characterSpacing * f;
    line.maxScale = m_maxFontScale;

    // The widest line so far (a carriage return's part of the line is in m_renderedWidth); the
    // text's width once its last line closes.
    m_maxXAdvance = std::max(m_maxXAdvance, m_renderedWidth + m_state.m_xAdvance);
    m_renderedWidth = endOfText ? m_maxXAdvance : 0.0f;
    m_lineOpen = false;
    m_lineStartsPage = false;
    m_renderedHeight = m_maxAscender - m_maxDescender;
}

void TextLayout::StartLine(int32_t i, float pen)
{
    m_maxFontScale = 0;
    m_state.m_xAdvance = pen;
    m_isFirstVisibleOfLine = true;
    m_firstCharacterOfLine = m_characterCount;
    m_lineStartBreak = i;
    m_lastLineAdvance = 0;
    m_lineAdvanceScale = m_state.m_fontScale;
    m_lineStartsPage = true;
    m_pageStartBreak = i;
    SaveWordWrappingState(m_lineStartState, i, m_characterCount - 1);
    SaveWordWrappingState(m_SavedWordWrapState, i, m_characterCount - 1);
}

bool TextLayout::RestartPage(int32_t& i)
{
    // The first line of the text, or of its page, fits no page.
    if (m_lineStartBreak < 0 || m_lineStartBreak == m_pageStartBreak)
        return false;
    i = RestoreWordWrappingState(m_lineStartState);
    LMT_LineInfo& abandoned = (*m_lines)[size_t(m_lineNumber)];
    abandoned = LMT_LineInfo();
    abandoned.ascenderTracker = -kExtentStart;
    abandoned.descenderTracker = kExtentStart;
    abandoned.lineExtents = ResetExtents();
    m_lineNumber += 1;
    GrowLines();
    m_state.m_lineOffset = 0;
    m_state.m_pageNumber += 1;
    StartLine(i, m_state.m_indent);
    return true;
}

void TextLayout::BeginTagPage(int32_t i, float pen, float lineOffset)
{
    m_state.m_isNewPage = false;
    const float start = m_state.m_xAdvance;
    if (m_characterCount > m_firstCharacterOfLine)
    {
        m_state.m_xAdvance = pen;
        m_state.m_lineOffset = lineOffset;
        CloseLine(m_characterCount - 1, m_padding, false);
        m_state.m_lineOffset = 0;
        m_lineNumber += 1;
        GrowLines();
    }
    StartLine(i, start);
}

TextLayout::PassEnd TextLayout::Pass(ITextLayoutPolicy& policy)
{
    ++m_layoutPassCount;
    LumitextFont* font = m_fontAsset.Get();
    const std::shared_ptr<const LumitextFont::CharacterDictionary> dictionary =
        font ? font->get_characterDictionary() : nullptr;
    if (!dictionary || !font->m_fontInfo)
    {
        policy.LogNoDictionary();
        return PassEnd::Done;
    }
    std::vector<int32_t>& buffer = m_state.m_charBuffer;
    if (buffer.empty() || buffer[0] == 0)
    {
        policy.ClearOutput();
        m_preferredWidth = m_preferredHeight = m_renderedWidth = m_renderedHeight = 0;
        policy.MarkLayoutForRebuild();
        return PassEnd::Done;
    }
    const FaceInfo& face = *font->m_fontInfo;
    if (!(face.pointSize > 0) || !std::isfinite(face.pointSize))
    {
        // Every scale divides by it.
        if (m_pointSizeWarnedFor != font)
            KitLogWarning(FormatKitText(TextLog::kNoPointSize, {font->get_name().ToUTF8()}));
        m_pointSizeWarnedFor = font;
        return PassEnd::Done;
    }
    m_face = &face;
    m_state.m_fontInfo = font->m_fontInfo;
    const auto kerning = font->get_kerningDictionary();
    const LineBreakingTable* breaking = font->get_lineBreakingInfo().Get();

    // Setup. The sizing parses the tags as the sweep will, from the same tag state.
    m_state.m_fontScaleFactor = policy.FontScaleFactor();
    m_state.ResetTagLayout(m_textAlignment);
    const int32_t count = policy.SetArraySizes(m_state, buffer);
    std::vector<LMT_CharacterInfo>& chars = StupidPool::GetCharacterBuffer(std::max(count, 1));
    m_characters = &chars;
    const float pointSize = face.pointSize;
    m_state.m_fontScale = m_state.m_fontSize / pointSize * m_state.m_fontScaleFactor;
    m_maxFontScale = m_state.m_fontScale;
    m_state.m_currentFontSize = m_state.m_fontSize;
    m_state.m_style = m_state.m_fontStyle;
    if (checkPaddingRequired)
    {
        checkPaddingRequired = false;
        m_padding = policy.MaterialPadding(m_state.m_isUsingBold, m_padding);
    }
    m_state.m_baselineOffset = 0;
    m_state.m_htmlColor = m_state.m_fontColor32;
    m_state.m_colorStackIndex = 0;
    m_state.ResetTagLayout(m_textAlignment);
    m_state.m_lineOffset = m_state.m_xAdvance = m_maxXAdvance = 0;
    m_characterCount = m_visibleCharacterCount = m_visibleSpriteCount = 0;
    m_firstCharacterOfLine = m_firstVisibleCharacterOfLine = m_lastVisibleCharacterOfLine = m_lineNumber = 0;
    m_renderedWidth = m_renderedHeight = 0;
    m_meshExtents = ResetExtents();
    m_lines = &StupidPool::GetLineBuffer(2);
    ResetLines();
    m_maxAscender = m_maxDescender = 0;
    m_recursionCount += 1;
    m_isFirstVisibleOfLine = true;
    m_lineAdvanceScale = m_state.m_fontScale;
    m_lastLineAdvance = 0;
    const float widthLimit = m_marginWidth + 0.0001f;
    const float heightLimit = m_marginHeight + 0.0001f;
    SaveWordWrappingState(m_SavedWordWrapState, -1, -1);
    SaveWordWrappingState(m_SavedLineState, -1, -1);
    SaveWordWrappingState(m_lineStartState, -1, -1);
    m_lineStartBreak = -1;
    m_lineOpen = false;
    m_linePages.assign(2, 0);
    m_pageStartBreak = -2;
    m_beyondVisibility = false;
    m_pageDescenders.assign(1, kExtentStart);
    m_mappingLogged = false;
    m_lineStartsPage = false;
    const bool rightToLeft = policy.IsRightToLeft();
    const bool widthUnbounded = policy.IsWidthUnbounded();
    const bool heightUnbounded = policy.IsHeightUnbounded();

    Ref<GlyphInfo> spriteGlyph;
    const size_t length = buffer.size();
    for (int32_t i = 0; size_t(i) < length && buffer[size_t(i)] != 0; ++i)
    {
        if (m_characterCount >= int32_t(chars.size()))
            break; // the sizing counted fewer records than the sweep lays out
        int32_t c = buffer[size_t(i)];
        m_state.m_isSprite = false;
        if (c == '<' && m_state.m_isRichText)
        {
            int32_t end = 0;
            const float pen = m_state.m_xAdvance, lineOffset = m_state.m_lineOffset;
            if (policy.ValidateTag(m_state, buffer.data(), length, i + 1, end))
            {
                i = end;
                if (m_state.m_isNewPage)
                    BeginTagPage(i, pen, lineOffset);
                if (m_state.m_isScaleRecomputeRequired)
                {
                    m_state.m_fontScale = m_state.m_currentFontSize / pointSize * m_state.m_fontScaleFactor;
                    m_state.m_isScaleRecomputeRequired = false;
                }
                if (!m_state.m_isSprite)
                    continue;
            }
        }

        // Case styles.
        const int32_t styles = m_state.m_style | m_state.m_fontStyle;
        if (m_state.m_style & kStyleUppercase)
            c = ToUpper(c);
        else if (m_state.m_style & kStyleLowercase)
            c = ToLower(c);
        else if (styles & kStyleSmallCaps)
        {
            if (IsLower(c))
            {
                c = ToUpper(c);
                m_state.m_fontScale = m_state.m_currentFontSize * 0.8f / pointSize * m_state.m_fontScaleFactor;
            }
            else
                m_state.m_fontScale = m_state.m_currentFontSize / pointSize * m_state.m_fontScaleFactor;
        }

        // Glyph.
        const GlyphInfo* glyph = nullptr;
        float glyphScale = 1;
        float glyphAdvance = 0;
        int32_t type = 0;
        bool substitute = false;
        if (m_state.m_isSprite)
        {
            Ref<SpriteInfo> sprite = policy.Sprite(m_state.m_spriteIndex);
            if (!sprite)
                continue;
            spriteGlyph = ScriptRuntime::New<GlyphInfo>();
            spriteGlyph->x = sprite->x;
            spriteGlyph->y = sprite->y;
            spriteGlyph->width = sprite->width;
            spriteGlyph->height = sprite->height;
            spriteGlyph->xOffset = sprite->pivotX + sprite->xOffset;
            spriteGlyph->yOffset = sprite->pivotY + sprite->yOffset;
            glyphScale = sprite->height > 0 ? face.ascender / sprite->height * sprite->scale : 0.0f;
            glyphAdvance = sprite->xAdvance * glyphScale;
            spriteGlyph->xAdvance = glyphAdvance;
            glyph = spriteGlyph.Get();
            c = kSpriteCharacterBase + m_state.m_spriteIndex;
            type = 1;
        }
        else
        {
            glyph = Find(*dictionary, c);
            if (glyph == nullptr && IsLower(c) && (glyph = Find(*dictionary, ToUpper(c))) != nullptr)
                c = ToUpper(c);
            else if (glyph == nullptr && IsUpper(c) && (glyph = Find(*dictionary, ToLower(c))) != nullptr)
                c = ToLower(c);
            if (glyph == nullptr)
            {
                glyph = Find(*dictionary, 88);
                if (glyph == nullptr)
                {
                    KitLogWarning(FormatKitText(TextLog::kMissingGlyphAndSubstitute, {std::to_string(c)}));
                    continue;
                }
                KitLogWarning(FormatKitText(TextLog::kMissingGlyph, {std::to_string(c)}));
                substitute = true;
            }
            glyphAdvance = glyph->xAdvance;
        }

        LMT_CharacterInfo& record = chars[size_t(m_characterCount)];
        record = LMT_CharacterInfo();
        record.character = char16_t(c);
        record.type = type;
        record.pointSize = m_state.m_currentFontSize;
        record.color = m_state.m_htmlColor;
        record.style = m_state.m_style;
        record.index = int16_t(i);

        // Kerning.
        if (m_enableKerning && m_characterCount >= 1 && kerning)
        {
            const KerningPairKey key(chars[size_t(m_characterCount - 1)].character, c);
            const auto it = kerning->find(key.key);
            if (it != kerning->end() && it->second)
                m_state.m_xAdvance += it->second->xAdvanceOffset * m_state.m_fontScale;
        }

        // Geometry.
        const bool isBold = (styles & kStyleBold) != 0;
        const float stylePadding = isBold ? font->boldWeight * 2 : font->normalWeight * 2;
        const float advanceMultiplier = isBold ? 1 + font->boldSpacing * 0.01f : 1.0f;
        const float p = type == 1 ? 0.0f : m_padding;
        const float s = glyphScale, f = m_state.m_fontScale, w = 1 - m_widthAdjustment;
        // The advance after the glyph. Monospace centres the glyph in its cell; right to left moves
        // the pen by the advance before the glyph and not after it.
        float advance = 0;
        if (c == 9)
            advance = face.tabWidth * f;
        else if (m_state.m_monospaceWidth != 0)
        {
            const float shift = (m_state.m_monospaceWidth * 0.5f - (glyph->width * 0.5f + glyph->xOffset) * f) * w;
            advance = (m_state.m_monospaceWidth - shift + m_characterSpacing * f + m_state.m_extraCharSpacing) * w;
            m_state.m_xAdvance += shift;
        }
        else
            advance = ((glyphAdvance * advanceMultiplier + m_characterSpacing) * f + m_state.m_extraCharSpacing) * w;
        if (rightToLeft)
            m_state.m_xAdvance -= advance;
        Vector3 topLeft(m_state.m_xAdvance + w * s * f * (glyph->xOffset - p - stylePadding),
                        m_state.m_baselineOffset + s * f * (glyph->yOffset + p) - m_state.m_lineOffset, 0);
        Vector3 bottomLeft(topLeft.x, topLeft.y - s * f * (glyph->height + 2 * p), 0);
        Vector3 topRight(bottomLeft.x + w * s * f * (glyph->width + 2 * p + 2 * stylePadding), topLeft.y, 0);
        Vector3 bottomRight(topRight.x, bottomLeft.y, 0);
        if (styles & kStyleItalic)
        {
            const float shear = float(font->italicSlant) * 0.01f;
            const float topShear = shear * s * f * (glyph->yOffset + p + stylePadding);
            const float bottomShear = shear * s * f * (glyph->yOffset - glyph->height - p - stylePadding);
            topLeft.x += topShear;
            topRight.x += topShear;
            bottomLeft.x += bottomShear;
            bottomRight.x += bottomShear;
        }
        record.topLeft = topLeft;
        record.bottomLeft = bottomLeft;
        record.topRight = topRight;
        record.bottomRight = bottomRight;
        record.baseLine = m_state.m_baselineOffset - m_state.m_lineOffset;
        record.scale = f;

        // Vertical metrics.
        float elementAscender = face.ascender * f + m_state.m_baselineOffset;
        if ((c == 10 || c == 13) && m_characterCount != m_firstCharacterOfLine)
            elementAscender = m_state.m_baselineOffset;
        float elementDescender = face.descender * f - m_state.m_lineOffset + m_state.m_baselineOffset;
        if (type == 1)
        {
            elementAscender = std::max(elementAscender, topLeft.y - s * f * p);
            elementDescender = std::min(elementDescender, bottomRight.y - s * f * p);
        }
        if (m_lineNumber == 0)
            m_maxAscender = std::max(m_maxAscender, elementAscender);
        if (m_state.m_baselineOffset == 0)
            m_maxFontScale = std::max(m_maxFontScale, f);

        // Visibility.
        const bool visible = (c > 31 && c != 32 && c != 160) || type == 1;
        LMT_LineInfo& line = (*m_lines)[size_t(m_lineNumber)];
        if (c == 32 || c == 160)
            ++line.spaceCount;
        if (visible)
        {
            float lineWidth = widthLimit - m_state.m_tagMarginLeft - m_state.m_tagMarginRight;
            if (m_state.m_tagWidth != -1)
                lineWidth = std::min(lineWidth, m_state.m_tagWidth);
            line.width = lineWidth;
            line.marginLeft = m_state.m_tagMarginLeft;
            bool hidden = false;
            if (!widthUnbounded && m_state.m_xAdvance + glyphAdvance * w * f > lineWidth)
            {
                if (!m_enableWordWrapping || m_characterCount == m_firstCharacterOfLine)
                {
                    if (m_enableAutoSizing && m_widthAdjustment < m_charWidthMaxAdj / 100)
                        return AdjustWidth();
                    if (m_enableAutoSizing && m_fontSizeMin < m_state.m_fontSize)
                        return Shrink();
                    policy.OnOverflow(m_overflowMode);
                    if (m_overflowMode == 3)
                        hidden = true;
                    else if (m_overflowMode == 1)
                    {
                        if (m_characterCount == 0 || i == 0)
                            hidden = true;
                        else
                        {
                            m_isTextTruncated = true;
                            buffer[size_t(i - 1)] = kEllipsis;
                            buffer[size_t(i)] = 0;
                            return Reenter();
                        }
                    }
                }
                else
                {
                    // Wrap step.
                    if (m_SavedWordWrapState.previousWordBreak == m_lineStartBreak)
                    {
                        if (m_enableAutoSizing && m_fontSizeMin < m_state.m_fontSize)
                        {
                            if (m_widthAdjustment < m_charWidthMaxAdj / 100)
                                return AdjustWidth();
                            return Shrink();
                        }
                        m_isCharacterWrappingEnabled = true;
                    }
                    if (++m_lineBreakLoopCount > 20)
                        continue; // the character is dropped
                    if (m_SavedWordWrapState.previousWordBreak == m_lineStartBreak)
                    {
                        // One word wider than the line: the line again from its start, breaking
                        // after any character.
                        i = RestoreWordWrappingState(m_lineStartState);
                        (*m_lines)[size_t(m_lineNumber)].spaceCount = 0;
                        m_isFirstVisibleOfLine = true;
                        continue;
                    }
                    i = RestoreWordWrappingState(m_SavedWordWrapState);
                    CloseLine(m_characterCount - 1, m_padding, false);
                    SaveWordWrappingState(m_SavedLineState, i, m_characterCount - 1);
                    const float previousMax = m_maxFontScale;
                    m_lineNumber += 1;
                    GrowLines();
                    float scale = m_state.m_fontScale;
                    if (m_characterCount < int32_t(chars.size()))
                    {
                        const LMT_CharacterInfo& next = chars[size_t(m_characterCount)];
                        scale = (next.style & (kStyleScriptA | kStyleScriptB)) ? m_maxFontScale : next.scale;
                    }
                    m_lastLineAdvance = LineAdvance(scale, previousMax, false);
                    m_lineAdvanceScale = scale;
                    m_state.m_lineOffset += m_lastLineAdvance;
                    m_maxFontScale = 0;
                    m_state.m_xAdvance = m_state.m_indent;
                    m_isFirstVisibleOfLine = true;
                    m_firstCharacterOfLine = m_characterCount;
                    m_lineStartBreak = i;
                    SaveWordWrappingState(m_lineStartState, i, m_characterCount - 1);
                    continue;
                }
            }
            if (!hidden)
            {
                record.isVisible = true;
                GlyphAtlas atlas;
                if (type == 1)
                {
                    const Vector2 sheet = policy.SpriteSheetSize();
                    SaveSpriteVertexInfo(record, *glyph, sheet.x, sheet.y, m_state.m_htmlColor, m_state.m_fontColor32.a);
                    ++m_visibleSpriteCount;
                }
                else
                {
                    atlas.atlasWidth = face.atlasWidth;
                    atlas.atlasHeight = face.atlasHeight;
                    atlas.padding = m_padding;
                    atlas.stylePadding = m_hasWeightProperty ? stylePadding : 0.0f;
                    SaveGlyphVertexInfo(record, *glyph, atlas,
                                        substitute ? Color32(255, 0, 0, 255) : m_state.m_htmlColor, m_state.m_fontColor32.a);
                    policy.ColorGlyph(record, substitute);
                    record.vertexIndex = m_visibleCharacterCount * 4;
                    policy.WriteGlyph(record);
                    ++m_visibleCharacterCount;
                }
                if (m_isFirstVisibleOfLine)
                {
                    m_isFirstVisibleOfLine = false;
                    m_firstVisibleCharacterOfLine = m_characterCount;
                }
                m_lastVisibleCharacterOfLine = m_characterCount;
            }
        }

        record.lineNumber = int16_t(m_lineNumber);
        if (size_t(m_lineNumber) >= m_linePages.size())
            m_linePages.resize(size_t(m_lineNumber) + 2, m_state.m_pageNumber);
        if (m_characterCount == m_firstCharacterOfLine)
            m_linePages[size_t(m_lineNumber)] = m_state.m_pageNumber;
        m_lineOpen = true;
        if ((c != 10 && c != 13 && c != kEllipsis) || m_characterCount == m_firstCharacterOfLine)
            line.alignment = m_state.m_lineJustification;

        // Vertical overflow.
        if (!heightUnbounded && m_maxAscender - elementDescender > heightLimit)
        {
            if (m_enableAutoSizing && m_lineNumber > 0 && m_lineSpacingDelta > policy.LineSpacingFloor())
            {
                m_lineSpacingDelta -= 1;
                return Reenter();
            }
            if (m_enableAutoSizing && m_fontSizeMin < m_state.m_fontSize)
                return Shrink();
            policy.OnOverflow(m_overflowMode);
            // Page mode: the line again at the top of a new page (a line feed or carriage return
            // waits for the next character); a page that cannot restart is cut.
            const bool pageBreak = m_overflowMode == 5 && c != 10 && c != 13 && policy.LaysOutPages();
            if (pageBreak)
            {
                if (RestartPage(i))
                    continue;
                // The line fits no page: it is cut with what follows.
                m_isTextTruncated = true;
                if (m_lineStartBreak >= 0 && size_t(m_lineStartBreak) + 1 < length)
                    buffer[size_t(m_lineStartBreak) + 1] = 0;
                else
                    buffer[0] = 0;
                return Reenter();
            }
            if (m_overflowMode == 3 || m_overflowMode == 1)
            {
                m_isTextTruncated = true;
                if (m_lineNumber == 0)
                {
                    buffer[0] = 0;
                    return Reenter();
                }
                const LMT_LineInfo& previous = (*m_lines)[size_t(m_lineNumber - 1)];
                const int32_t at = chars[size_t(std::clamp(previous.lastCharacterIndex, 0, int32_t(chars.size()) - 1))].index;
                if (at >= 0 && size_t(at) + 1 < length)
                {
                    if (m_overflowMode == 1)
                        buffer[size_t(at)] = kEllipsis;
                    buffer[size_t(at) + 1] = 0;
                }
                else
                    buffer[0] = 0;
                return Reenter();
            }
        }

        // The descender the bottom and middle anchors use.
        if (!m_beyondVisibility && policy.IsBeyondVisibility(m_characterCount, record))
            m_beyondVisibility = true;
        if (!m_beyondVisibility)
        {
            const size_t page = size_t(std::max(m_state.m_pageNumber, 0));
            if (page >= m_pageDescenders.size())
                m_pageDescenders.resize(page + 1, kExtentStart);
            m_pageDescenders[page] = std::min(m_pageDescenders[page], elementDescender);
        }

        // Advance.
        if (!rightToLeft)
            m_state.m_xAdvance += advance;
        record.xAdvance = m_state.m_xAdvance;
        if (c == 13)
        {
            m_maxXAdvance = std::max(m_maxXAdvance, m_renderedWidth + m_state.m_xAdvance);
            m_renderedWidth = 0;
            m_state.m_xAdvance = m_state.m_indent;
        }

        // Line ends.
        if (c == 10 || m_characterCount == count - 1)
        {
            CloseLine(m_characterCount, p, m_characterCount == count - 1);
            if (c == 10)
            {
                SaveWordWrappingState(m_SavedWordWrapState, i, m_characterCount);
                SaveWordWrappingState(m_SavedLineState, i, m_characterCount);
                m_lineStartBreak = i;
                const float previousMax = m_maxFontScale;
                m_lineNumber += 1;
                GrowLines();
                const float scale = (m_state.m_style & (kStyleScriptA | kStyleScriptB)) ? m_maxFontScale : m_state.m_fontScale;
                m_lastLineAdvance = LineAdvance(scale, previousMax, true);
                m_lineAdvanceScale = scale;
                m_state.m_lineOffset += m_lastLineAdvance;
                m_maxFontScale = 0;
                m_state.m_xAdvance = m_state.m_indent + m_state.m_lineIndent;
                m_isFirstVisibleOfLine = true;
                m_firstCharacterOfLine = m_characterCount + 1;
                SaveWordWrappingState(m_lineStartState, i, m_characterCount);
            }
        }

        // Record finishing.
        record.ascender = record.baseLine + face.ascender * m_state.m_fontScale;
        record.descender = record.baseLine + face.descender * m_state.m_fontScale;
        record.padding = p * m_state.m_fontScale;
        record.aspectRatio = glyph->height != 0 ? glyph->width / glyph->height : 0.0f;
        if (record.isVisible)
        {
            m_meshExtents.min.x = std::min(m_meshExtents.min.x, record.vertex_BL.position.x);
            m_meshExtents.min.y = std::min(m_meshExtents.min.y, record.vertex_BL.position.y);
            m_meshExtents.max.x = std::max(m_meshExtents.max.x, record.vertex_TR.position.x);
            m_meshExtents.max.y = std::max(m_meshExtents.max.y, record.vertex_TL.position.y);
        }

        // Break positions.
        if (m_enableWordWrapping || m_overflowMode == 1 || m_overflowMode == 3)
        {
            if (c == 9 || (c == 32 && !m_state.m_noBreak))
            {
                SaveWordWrappingState(m_SavedWordWrapState, i, m_characterCount);
                m_isCharacterWrappingEnabled = false;
            }
            else if ((c >= 0x2E81 && c <= 0x9FFE) || InSet(breaking, true, c) || InSet(breaking, false, c))
            {
                const int32_t next = size_t(i) + 1 < length ? buffer[size_t(i) + 1] : 0;
                if (m_characterCount < count - 1 && !InSet(breaking, true, c) && !InSet(breaking, false, next))
                    SaveWordWrappingState(m_SavedWordWrapState, i, m_characterCount);
            }
            else if (m_isCharacterWrappingEnabled)
                SaveWordWrappingState(m_SavedWordWrapState, i, m_characterCount);
        }
        m_characterCount += 1;
    }
    // A text whose last records were skipped (a missing glyph, a sprite without a record) or
    // dropped still closes its last line.
    if (m_lineOpen && m_characterCount > m_firstCharacterOfLine)
        CloseLine(m_characterCount - 1, m_padding, true);

    // Auto-size grow.
    if (!m_isCharacterWrappingEnabled && m_enableAutoSizing && !(widthUnbounded && heightUnbounded) &&
        m_maxFontSize - m_minFontSize > 0.051f &&
        m_state.m_fontSize < m_fontSizeMax && m_recursionCount <= 20)
    {
        m_minFontSize = m_state.m_fontSize;
        m_state.m_fontSize += std::max((m_maxFontSize - m_state.m_fontSize) / 2, 0.05f);
        m_state.m_fontSize = RoundSize(std::min(m_state.m_fontSize, m_fontSizeMax));
        return PassEnd::Reenter;
    }
    m_isCharacterWrappingEnabled = false;
    if (m_margin.y > 0)
        m_renderedHeight += m_margin.y;
    if (m_renderMode == 2)
        return PassEnd::Done;
    if (!m_isCalculatingLayout)
    {
        m_preferredWidth = m_renderedWidth;
        m_preferredHeight = m_renderedHeight;
    }
    if ((m_visibleCharacterCount == 0 && m_visibleSpriteCount == 0) || policy.HasNoArea())
    {
        m_outputOffsets.clear();
        policy.ClearOutput();
        return PassEnd::Done;
    }
    return OutputSweep(policy) ? PassEnd::Reenter : PassEnd::Done;
}

void TextLayout::Generate(ITextLayoutPolicy& policy)
{
    m_maxFontSize = m_fontSizeMax;
    m_minFontSize = m_fontSizeMin;
    m_widthAdjustment = 0;
    m_lineBreakLoopCount = 0;
    m_isCharacterWrappingEnabled = false;
    m_isTextTruncated = false;
    m_recursionCount = 0;
    m_lineSpacingDelta = 0;
    GenerateTextMesh(policy);
}

// [SECTION] Output sweep

bool TextLayout::OutputSweep(ITextLayoutPolicy& policy)
{
    const FaceInfo& face = *m_face;
    std::vector<LMT_CharacterInfo>& chars = *m_characters;
    const std::vector<LMT_LineInfo>& lines = *m_lines;
    const int32_t count = std::min(m_characterCount, int32_t(chars.size()));

    // Vertical anchor from the rect's corners and the margins.
    Vector3 corners[4];
    policy.GetCorners(corners);
    const float left = m_margin.x, top = m_margin.y, bottom = m_margin.w;
    // The last line with characters (a closing line feed leaves an empty line after it).
    int32_t lastLine = std::clamp(m_lineNumber, 0, int32_t(lines.size()) - 1);
    if (lastLine > 0 && lines[size_t(lastLine)].characterCount == 0)
        --lastLine;
    const int32_t pageCount = std::max(m_state.m_pageNumber, 0) + 1;
    const int32_t shownPage = std::clamp(policy.ShownPage(pageCount), 0, pageCount - 1);
    float lastDescender = lines[size_t(lastLine)].lineExtents.min.y;
    if (policy.AnchorsOnVisibleDescender() && size_t(shownPage) < m_pageDescenders.size() &&
        m_pageDescenders[size_t(shownPage)] != kExtentStart)
        lastDescender = m_pageDescenders[size_t(shownPage)];
    const auto mid = [](const Vector3& a, const Vector3& b) {
        return Vector3((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    };
    const auto plus = [](const Vector3& a, float x, float y) { return Vector3(a.x + x, a.y + y, a.z); };
    switch (m_textAlignment & ~3)
    {
    case 0: m_anchorOffset = plus(corners[1], left, -m_maxAscender - top); break;
    case 4:
        m_anchorOffset = plus(mid(corners[0], corners[1]), left, -0.5f * (top + m_maxAscender + lastDescender - bottom));
        break;
    case 8: m_anchorOffset = plus(corners[0], left, bottom - lastDescender); break;
    case 12: m_anchorOffset = plus(mid(corners[0], corners[1]), left, 0); break;
    case 16:
        m_anchorOffset = plus(mid(corners[0], corners[1]), left,
                              -0.5f * (top + m_meshExtents.max.y + m_meshExtents.min.y - bottom));
        break;
    default: m_anchorOffset = plus(corners[1], left, -m_maxAscender - top); break;
    }

    // The layout sweep's extents, in the space of the unmoved vertices (the paragraph mappings).
    const Extents layoutExtents = m_meshExtents;
    const FaceMapping* mapping = policy.GetFaceMapping();
    if (mapping != nullptr)
        m_meshExtents = ResetExtents();
    const bool rightToLeft = policy.IsRightToLeft();
    const bool pages = policy.LaysOutPages();
    const bool movesRecords = policy.MovesRecords();
    m_outputOffsets.assign(size_t(std::max(count, 0)), Vector3());

    ITextVertexSink& sink = policy.BeginOutput();
    const float sdfFactor = policy.SDFScaleFactor();
    const auto dictionary = m_fontAsset->get_characterDictionary();
    BarGlyph bar;
    bar.glyph = dictionary ? Find(*dictionary, 95) : nullptr;
    bar.atlas.atlasWidth = face.atlasWidth;
    bar.atlas.atlasHeight = face.atlasHeight;
    bar.atlas.padding = m_padding;
    bar.sdfScaleFactor = policy.BarSDFScaleFactor();
    bar.baseAlpha = m_state.m_fontColor32.a;
    ScriptRuntime::Array<ReravUveruv::UIVertex>* spriteVertices = policy.SpriteVertices();

    // Underline and strikethrough runs.
    bool underlineOpen = false, strikeOpen = false;
    Vector3 underlineStart, strikeStart;
    float underlineStartScale = 0, underlineHeight = FLT_MAX, underlineMaxScale = 0, strikeScale = 0;
    float strikePointSize = 0, strikeBaseline = 0;
    Color32 underlineColor, strikeColor;
    const float strikeStartRatio = (face.ascender + face.descender) / 2.75f;
    const float strikeEndRatio = (face.ascender + face.descender) / 2.0f;

    Vector3 justification;
    int32_t previousLine = -1;
    int32_t sprites = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        LMT_CharacterInfo& r = chars[size_t(i)];
        const LMT_LineInfo& line = lines[size_t(std::clamp<int32_t>(r.lineNumber, 0, int32_t(lines.size()) - 1))];
        const int32_t c = r.character;

        // Line offset.
        const float W = line.width, M = line.maxAdvance, L = line.marginLeft;
        switch (line.alignment & 3)
        {
        case 0: justification = Vector3(rightToLeft ? -M : L, 0, 0); break;
        case 1: justification = Vector3(L + W / 2 - M / 2, 0, 0); break;
        case 2: justification = Vector3(rightToLeft ? L + W : L + W - M, 0, 0); break;
        default:
        {
            const int32_t lastOfLine = std::clamp(line.lastCharacterIndex, 0, count - 1);
            const bool endsInControl = chars[size_t(lastOfLine)].character < 32;
            if (i == line.firstCharacterIndex || r.lineNumber == m_lineNumber || endsInControl || r.lineNumber != previousLine)
                justification = Vector3(L, 0, 0);
            else
            {
                const float gap = W - M;
                if (c == 9 || c == 32 || c == 160)
                {
                    const int32_t divisor = line.spaceCount > 1 ? line.spaceCount - 1 : 1;
                    justification.x += gap * (1 - m_wordWrappingRatios) / float(divisor);
                }
                else
                {
                    const int32_t divisor = line.characterCount - 1 - line.spaceCount;
                    if (divisor > 0)
                        justification.x += gap * m_wordWrappingRatios / float(divisor);
                }
            }
            break;
        }
        }
        previousLine = r.lineNumber;
        const Vector3 offset(m_anchorOffset.x + justification.x, m_anchorOffset.y + justification.y, m_anchorOffset.z);

        const bool beyond = policy.IsBeyondVisibility(i, r) || (pages && m_overflowMode == 5 && PageOfLine(r.lineNumber) != shownPage);
        if (r.isVisible)
        {
            if (r.type == 0)
            {
                float sdf = r.scale * (1 - m_widthAdjustment) * sdfFactor;
                if (r.style & kStyleBold)
                    sdf = -sdf;
                if (mapping != nullptr)
                    ComputeFaceUVs(*mapping, r, line, layoutExtents, justification.x, sdf);
                else
                    for (LMT_Vertex* v : {&r.vertex_BL, &r.vertex_TL, &r.vertex_TR, &r.vertex_BR})
                        v->uv2 = PackUV(Fraction(v->uv2.x), Fraction(v->uv2.y), sdf);
            }
            const bool collapse = beyond || (m_overflowMode == 5 && !pages);
            for (LMT_Vertex* v : {&r.vertex_BL, &r.vertex_TL, &r.vertex_TR, &r.vertex_BR})
                v->position = collapse ? Vector3(0, 0, 0)
                                       : Vector3(v->position.x + offset.x, v->position.y + offset.y, v->position.z + offset.z);
            if (r.type == 0)
                policy.EmitGlyph(sink, r);
            else
                FillSpriteVertexBuffers(r, spriteVertices, 4 * sprites++);
        }
        m_outputOffsets[size_t(i)] = offset;
        if (movesRecords)
        {
            for (Vector3* corner : {&r.topLeft, &r.bottomLeft, &r.topRight, &r.bottomRight})
                *corner = Vector3(corner->x + offset.x, corner->y + offset.y, corner->z + offset.z);
            r.ascender += offset.y;
            r.baseLine += offset.y;
            r.descender += offset.y;
        }
        if (mapping != nullptr && r.isVisible)
        {
            const float moveX = movesRecords ? 0 : offset.x, moveY = movesRecords ? 0 : offset.y;
            m_meshExtents.min.x = std::min(m_meshExtents.min.x, r.bottomLeft.x + moveX);
            m_meshExtents.min.y = std::min(m_meshExtents.min.y, r.bottomLeft.y + moveY);
            m_meshExtents.max.x = std::max(m_meshExtents.max.x, r.topRight.x + moveX);
            m_meshExtents.max.y = std::max(m_meshExtents.max.y, r.topLeft.y + moveY);
        }

        // Bars, in placed coordinates: the records of characters up to i, each with its own offset
        // unless the records were moved.
        const auto shift = [&](int32_t j) { return movesRecords ? Vector3() : m_outputOffsets[size_t(j)]; };
        const auto leftX = [&](int32_t j) { return chars[size_t(j)].bottomLeft.x + shift(j).x; };
        const auto rightX = [&](int32_t j) { return chars[size_t(j)].topRight.x + shift(j).x; };
        const auto baseLine = [&](int32_t j) { return chars[size_t(j)].baseLine + shift(j).y; };
        const bool barVisible = !beyond;
        const int32_t lastVisible = std::clamp(line.lastVisibleCharacterIndex, 0, count - 1);
        const bool whiteSpace = IsWhiteSpace(c);
        const bool mayStart = barVisible && c != 10 && c != 13 && i <= lastVisible &&
                              !(i == lastVisible && (c == 32 || c == 160));
        const bool lineEnds = i == line.lastCharacterIndex || i >= lastVisible;
        const int32_t previous = std::max(i - 1, 0);
        // A bar open at i closes here when the next character lacks its bit (or the text ends).
        const auto nextLacks = [&](int32_t bit) { return i + 1 >= count || !(chars[size_t(i + 1)].style & bit); };

        if (r.style & kStyleUnderline)
        {
            if (!whiteSpace)
            {
                underlineMaxScale = std::max(underlineMaxScale, r.scale);
                underlineHeight = std::min(underlineHeight, baseLine(i) + face.underlineOffset * underlineMaxScale);
            }
            if (!underlineOpen && mayStart)
            {
                underlineOpen = true;
                underlineStart = Vector3(leftX(i), underlineHeight, 0);
                underlineStartScale = r.scale;
                underlineColor = r.color;
            }
            if (underlineOpen && (lineEnds || !barVisible || nextLacks(kStyleUnderline)))
            {
                const int32_t taken = !barVisible ? previous : (lineEnds && whiteSpace ? lastVisible : i);
                DrawUnderlineMesh(sink, underlineStart, Vector3(rightX(taken), underlineHeight, 0), underlineStartScale,
                                  chars[size_t(taken)].scale, underlineMaxScale, underlineColor, bar);
                underlineOpen = false;
                underlineHeight = FLT_MAX;
                underlineMaxScale = 0;
            }
        }

        if (r.style & kStyleStrikethrough)
        {
            if (!strikeOpen && mayStart)
            {
                strikeOpen = true;
                strikeScale = r.scale;
                strikeStart = Vector3(leftX(i), baseLine(i) + strikeStartRatio * strikeScale, 0);
                strikeColor = r.color;
                strikePointSize = r.pointSize;
                strikeBaseline = baseLine(i);
            }
            if (strikeOpen)
            {
                int32_t taken = -1;
                float scale = strikeScale;
                if (lineEnds)
                    taken = whiteSpace ? lastVisible : i;
                else if (!barVisible)
                    taken = previous;
                else if (i + 1 < count && (chars[size_t(i + 1)].pointSize != strikePointSize ||
                                           std::fabs(chars[size_t(i + 1)].baseLine + offset.y - strikeBaseline) >= 0.000001f))
                    taken = i > lastVisible ? lastVisible : i;
                else if (nextLacks(kStyleStrikethrough))
                {
                    taken = i;
                    scale = policy.StrikeCloseScale(strikeScale, m_state.m_fontScale);
                }
                if (taken >= 0)
                {
                    const Vector3 end(rightX(taken), baseLine(taken) + strikeEndRatio * scale, 0);
                    DrawUnderlineMesh(sink, strikeStart, end, strikeScale, strikeScale, strikeScale, strikeColor, bar);
                    strikeOpen = false;
                }
            }
        }
    }

    return policy.FinishOutput(m_renderMode);
}

void TextLayout::ComputeFaceUVs(const FaceMapping& mapping, LMT_CharacterInfo& r, const LMT_LineInfo& line,
                                const Extents& text, float justification, float sdf)
{
    LMT_Vertex* const quad[4] = {&r.vertex_BL, &r.vertex_TL, &r.vertex_TR, &r.vertex_BR};
    const auto spread = [](float value, float min, float max) { return max > min ? (value - min) / (max - min) : 0.0f; };
    const float ox = mapping.offset.x + std::fmod(float(r.lineNumber) * mapping.lineOffset, 1.0f);
    const float oy = mapping.offset.y;
    Vector2 uv[4];
    // Vertical first: the proportional horizontal mapping reads it.
    for (int k = 0; k < 4; ++k)
    {
        const float y = quad[k]->position.y;
        switch (mapping.vertical)
        {
        case 1: uv[k].y = spread(y, line.lineExtents.min.y, line.lineExtents.max.y) + oy; break;
        case 2: uv[k].y = spread(y, text.min.y, text.max.y) + oy; break;
        default: uv[k].y = (k == 0 || k == 3 ? 0.0f : 1.0f) + oy; break; // 0, and 3 (logged) as 0
        }
    }
    if (mapping.vertical == 3 && !m_mappingLogged)
    {
        m_mappingLogged = true;
        KitLog(TextLog::kVerticalMappingUnsupported);
    }
    const int32_t horizontal = mapping.horizontal == 1 && mapping.textAlignment == 7 ? 2 : mapping.horizontal;
    for (int k = 0; k < 4; ++k)
    {
        const float x = quad[k]->position.x;
        const bool left = k < 2;
        switch (horizontal)
        {
        case 1: uv[k].x = spread(x, line.lineExtents.min.x, line.lineExtents.max.x) + ox; break;
        case 2: uv[k].x = spread(x + justification, text.min.x, text.max.x) + ox; break;
        case 3:
        {
            const float a = r.aspectRatio, vb = uv[0].y, vt = uv[1].y;
            const float d = (1 - (vb + vt) * a) / 2;
            uv[k].x = (left ? vb * a : vt * a) + d + ox;
            break;
        }
        default: uv[k].x = (left ? 0.0f : 1.0f) + mapping.offset.x; break;
        }
    }
    const float fu = std::floor(uv[0].x), fv = std::floor(uv[0].y);
    for (int k = 0; k < 4; ++k)
        quad[k]->uv2 = PackUV(uv[k].x - fu, uv[k].y - fv, sdf);
}
} // namespace Game::Text
