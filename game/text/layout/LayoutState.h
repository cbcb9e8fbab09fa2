#pragma once
// The layout state of one rich text component that input decoding, buffer sizing and the tag
// parser read and write: the decoded character buffer, the rich-text switches, and the running
// style, colour, size and sprite fields (reset by the layout pass before it starts). The canvas and
// 3D components each own one; the layout pass adds its own fields here.

#include "game/text/assets/FontAsset.h"
#include "game/text/records/TextRecords.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <vector>

namespace Game::Text
{
// Where a component's inline sprites live (the inline graphic manager of its object, made on first
// need). The parser and the buffer sizing reach sprites only through it.
class IInlineSpriteHost
{
public:
    virtual ~IInlineSpriteHost() = default;
    // A list index, or -1.
    virtual int32_t GetSpriteIndexByIndex(int32_t id) = 0;
    virtual int32_t GetSpriteIndexByHashCode(int32_t hashCode) = 0;
    // Vertex storage for that many sprites; ClearSpriteVertices when the text has none.
    virtual void AllocateSpriteVertices(int32_t spriteCount) = 0;
    virtual void ClearSpriteVertices() = 0;
};

struct LayoutState
{
    // Input.
    ScriptRuntime::String m_text;
    bool m_isRichText = true;
    bool m_parseCtrlCharacters = true;
    bool isInputParsingRequired = false;
    // The decoded text: 32-bit codes followed by a 0 terminator; 8 entries when the component wakes.
    std::vector<int32_t> m_charBuffer = std::vector<int32_t>(8);

    // The font's face record (point size, script sizes and offsets).
    Ref<FaceInfo> m_fontInfo;
    IInlineSpriteHost* m_spriteHost = nullptr; // not owned; none: sprite tags fail

    // Base settings (the component's properties).
    int32_t m_fontStyle = 0;
    ReravUveruv::Color32 m_fontColor32 = ReravUveruv::Color32(255, 255, 255, 255);
    float m_fontSize = 36;

    // Running state, changed by tags.
    int32_t m_style = 0;
    ReravUveruv::Color32 m_htmlColor = ReravUveruv::Color32(255, 255, 255, 255);
    int32_t m_colorStackIndex = 0;
    float m_currentFontSize = 36;
    float m_fontScale = 1;
    // The policy's font scale factor (1 on the canvas; 1 or 0.1 on the 3D component): every font
    // scale a tag sets is multiplied by it.
    float m_fontScaleFactor = 1;
    float m_baselineOffset = 0;
    // The pen: horizontal position of the next character and the offset of the current line. They
    // live here so that the tags that move the pen reach them.
    float m_xAdvance = 0;
    float m_lineOffset = 0;
    bool m_isSprite = false;
    int32_t m_spriteIndex = 0;
    bool m_isScaleRecomputeRequired = false;

    // Running state of the 3D tag set (the canvas tag set leaves it at rest); reset by ResetTagLayout.
    float m_extraCharSpacing = 0;
    float m_monospaceWidth = 0;    // 0: off
    float m_lineHeightOverride = 0; // in font units; 0: the font's
    float m_indent = 0;
    float m_lineIndent = 0;
    float m_tagMarginLeft = 0, m_tagMarginRight = 0;
    float m_tagWidth = -1; // -1: none
    int32_t m_lineJustification = 0; // the working alignment
    bool m_noParse = false;
    int32_t m_pageNumber = 0;
    bool m_isNewPage = false; // a page break tag was met; the layout sweep clears it
    // Spaces are no break positions. Not reset by a pass: an unclosed no-break tag lasts into later
    // passes of the component until a closer is parsed.
    bool m_noBreak = false;

    // The 3D tag fields at the start of a pass (all but m_noBreak).
    void ResetTagLayout(int32_t textAlignment)
    {
        m_extraCharSpacing = m_monospaceWidth = m_lineHeightOverride = 0;
        m_indent = m_lineIndent = 0;
        m_tagMarginLeft = m_tagMarginRight = 0;
        m_tagWidth = -1;
        m_lineJustification = textAlignment;
        m_noParse = false;
        m_pageNumber = 0;
        m_isNewPage = false;
    }

    void SaveTagLayout(TagLayoutSnapshot& to) const
    {
        to = {m_extraCharSpacing, m_monospaceWidth, m_lineHeightOverride, m_indent, m_lineIndent, m_tagMarginLeft,
              m_tagMarginRight, m_tagWidth, m_lineJustification, m_noParse, m_noBreak, m_pageNumber};
    }
    void RestoreTagLayout(const TagLayoutSnapshot& from)
    {
        m_extraCharSpacing = from.extraCharSpacing;
        m_monospaceWidth = from.monospaceWidth;
        m_lineHeightOverride = from.lineHeightOverride;
        m_indent = from.indent;
        m_lineIndent = from.lineIndent;
        m_tagMarginLeft = from.tagMarginLeft;
        m_tagMarginRight = from.tagMarginRight;
        m_tagWidth = from.tagWidth;
        m_lineJustification = from.lineJustification;
        m_noParse = from.noParse;
        m_noBreak = from.noBreak;
        m_pageNumber = from.pageNumber;
    }

    // Results of the buffer sizing.
    bool m_isUsingBold = false;
    int32_t m_spriteCount = 0;
};
}
