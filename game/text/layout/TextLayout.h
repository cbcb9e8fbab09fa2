#pragma once
// The layout core of both rich text components: the layout sweep (glyphs, kerning, bold and
// italic, line records, wrapping, overflow, auto-sizing) and the output sweep (vertical anchor,
// alignment and justification, vertex finishing, underline and strikethrough bars, upload). It
// works on the kit's shared scratch buffers, valid during one pass only, and writes plain vertex
// data through its policy, so it is tested without a GPU.
//
// The canvas and the 3D component run the same sweeps; where they differ, the core asks its
// policy. Each difference is one member:
//
//   member                      canvas (this policy)                 3D component
//   FontScaleFactor             1                                    1 orthographic, 0.1 perspective (3D layout sweep, setup 4)
//   ValidateTag                 the kit's tag set                    the tag set plus the 3D tags, no sprite tag (3D tag set)
//   SetArraySizes               the kit's count, sprite storage      the count, its quads reserved in its own buffers (3D mesh buffers)
//   Sprite, SpriteSheetSize,    the inline graphic manager           none: no sprite branch (3D layout sweep)
//     SpriteVertices
//   IsRightToLeft               false                                the component's setting: the pen moves before each glyph
//   IsWidthUnbounded,           false                                the container's default width / height: no wrap and no
//     IsHeightUnbounded                                              width overflow / no vertical test; both: no auto-size growth
//   HasNoArea                   false                                a 0 x 0 container that does not auto-fit: laid out, not
//                                                                    drawn (as a text without visible characters)
//   LineSpacingFloor            0: no line-spacing steps             m_lineSpacingMax: auto-size lowers the line spacing by 1 a
//                                                                    restart down to it before shrinking
//   ColorGlyph                  the running colour (as written)      overridden colours, vertex gradient, alpha limit
//   WriteGlyph                  nothing: written by the output       the quad into its own buffers as the glyph is laid out, and
//                               sweep                                again when its line moves
//   LaysOutPages, ShownPage     false: mode 5 collapses every glyph  true: mode 5 restarts pages at the top; one page is shown
//   AnchorsOnVisibleDescender   the last line's descender            the lowest descender laid out before the visibility limits
//   GetFaceMapping              none: second coordinates 0, the      the four face-texture mappings (3D output sweep, step 2);
//                               layout's extents kept                the extents regrown from the placed glyphs (step 4)
//   MovesRecords                false: the records keep the layout   true: the corners and vertical metrics
//                               sweep's place (the bars are given    get the offset
//                               the offset alone)
//   StrikeCloseScale            the bar's scale                      the working font scale, for a bar closed by a character
//                                                                    without the style
//   Sink, EmitGlyph             the canvas vertex list               the component's own buffers, other quad order, bars
//                                                                    grow them first (BeginBar) (3D mesh buffers)
//   SDFScaleFactor              canvas factor (lossy z, / scale      lossy z (3D output sweep, step 2)
//                               factor on an overlay)
//   BarSDFScaleFactor           lossy z                              lossy z
//   IsBeyondVisibility          records from position 99,999 on      max visible characters and lines, the shown page
//   OnOverflow                  nothing                              masking on or off by mode (3D layout sweep table)
//   ClearOutput                 clears the renderer's mesh           zeroes the vertices, no event (3D layout sweep, setup 2)
//   FinishOutput                Upload in mode 0                     upload (mode 0), bounds (0, 1), container fitting with one
//                                                                    pass again, event
//   MarkLayoutForRebuild        the layout rebuild of the rect       nothing
//   MaterialPadding             the canvas renderer's material       the renderer's shared materials, and masking (3D layout sweep, setup 5)
//   LogPassFailure              the component with its ancestors     the same
//
// The tags reach only the layout state (LayoutState), so the pen (m_xAdvance, m_lineOffset), the
// font scale factor and the 3D tag fields (spacing, monospace, line height, indents, tag margins
// and width, working alignment, no-break, no-parse, page count) live there; the 3D tags' inputs
// from the component (margin width, overflow mode, alignment, tab size) reach the parser through
// the 3D policy's ValidateTag. The pass resets them at its start, all but m_noBreak, and the wrap
// snapshots keep them. The canvas tag set leaves them at rest, where the sweeps' terms that read
// them (extra spacing, monospace, indents, tag margins and width, line-height override, working
// alignment, no-break, page breaks) reduce exactly to the canvas rules.
//
// Choices where the 3D rules leave it open (pinned by the vertex dumps): the vertical face mapping
// 3 logs once a pass and maps as 0; the vertical mappings 1 and 2 add the plain vertical offset;
// the paragraph mappings divide by the extents of the layout sweep (the space of the unmoved
// vertices); in page mode the page pageToDisplay is shown (pages count from 1; a number outside
// the text shows the nearest page).

#include "game/text/assets/SpriteAsset.h"
#include "game/text/layout/LayoutState.h"
#include "game/text/layout/MeshBuilder.h"
#include "game/text/records/TextRecords.h"

#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>
#include <vector>

class ScriptingException;

namespace Game::Text
{
// How the 3D output spreads the face texture over the glyphs (TextureMappingOptions values).
struct FaceMapping
{
    int32_t horizontal = 0, vertical = 0;
    Vector2 offset;         // m_uvOffset
    float lineOffset = 0;   // m_uvLineOffset, per line number
    int32_t textAlignment = 0;
};

class ITextLayoutPolicy
{
public:
    virtual ~ITextLayoutPolicy() = default;
    virtual float FontScaleFactor() { return 1; }
    // As the kit's tag parser: true with the end position when the tag at startIndex is accepted.
    virtual bool ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                             int32_t& endIndex);
    // The characters of the decoded text (tags skipped), the output storage sized for them.
    virtual int32_t SetArraySizes(LayoutState& state, const std::vector<int32_t>& buffer);
    // The inline sprite of that list index, or null.
    virtual Ref<SpriteInfo> Sprite(int32_t) { return nullptr; }
    virtual Vector2 SpriteSheetSize() { return Vector2(0, 0); }
    virtual ScriptRuntime::Array<ReravUveruv::UIVertex>* SpriteVertices() { return nullptr; }
    virtual bool IsRightToLeft() { return false; }
    virtual bool IsWidthUnbounded() { return false; }
    virtual bool IsHeightUnbounded() { return false; }
    // The text is laid out but drawn nowhere: the output ends as for a text without visible characters.
    virtual bool HasNoArea() { return false; }
    // The auto-size line-spacing steps go down to this (0: none).
    virtual float LineSpacingFloor() { return 0; }
    // The vertex colours of a glyph record just saved.
    virtual void ColorGlyph(LMT_CharacterInfo&, bool /*substitute*/) {}
    // A visible glyph's quad, when laid out and when its line moves.
    virtual void WriteGlyph(const LMT_CharacterInfo&) {}
    virtual bool LaysOutPages() { return false; }
    // The page shown (from 0) of that many.
    virtual int32_t ShownPage(int32_t /*pageCount*/) { return 0; }
    virtual bool AnchorsOnVisibleDescender() { return false; }
    virtual const FaceMapping* GetFaceMapping() { return nullptr; }
    // Whether the output sweep moves the records by their offset, or only the vertices and bars.
    virtual bool MovesRecords() { return false; }
    virtual float StrikeCloseScale(float barScale, float /*workingScale*/) { return barScale; }
    // The local corners of the text's rect: bottom-left, top-left, top-right, bottom-right.
    virtual void GetCorners(Vector3 corners[4]) = 0;
    // A fresh vertex list for one output sweep.
    virtual ITextVertexSink& BeginOutput() = 0;
    // A visible glyph, finished, into the sink.
    virtual void EmitGlyph(ITextVertexSink& sink, const LMT_CharacterInfo& record);
    virtual float SDFScaleFactor() { return 1; }
    virtual float BarSDFScaleFactor() { return 1; }
    // Whether the record at that position of the records is past what is shown.
    virtual bool IsBeyondVisibility(int32_t position, const LMT_CharacterInfo&) { return position >= 99999; }
    virtual void OnOverflow(int32_t) {}
    virtual void ClearOutput() = 0;
    virtual void Upload() = 0;
    // After the output loop (not in mode 2): true runs the pass again.
    virtual bool FinishOutput(int32_t renderMode)
    {
        if (renderMode == 0)
            Upload();
        return false;
    }
    virtual void MarkLayoutForRebuild() {}
    // The material padding asked again (checkPaddingRequired) once the text's bold use is known.
    virtual float MaterialPadding(bool /*isUsingBold*/, float current) { return current; }
    virtual void LogNoDictionary() {}
    virtual void LogPassFailure(ScriptingException*) {}
};

class TextLayout
{
public:
    // The one passes a top-level generation may take: the width-adjustment steps restart the
    // re-entry count, so without it a huge maximum adjustment would never end.
    static constexpr int32_t kMaxPassesPerGeneration = 1000;

    // A top-level pass: the auto-size bounds from the settings, the width adjustment, wrap count,
    // character wrapping, truncation and re-entry count cleared, then GenerateTextMesh.
    void Generate(ITextLayoutPolicy& policy);
    // Runs the pass (and its re-entries); an exception ends it without output, logged.
    void GenerateTextMesh(ITextLayoutPolicy& policy);

    void SaveWordWrappingState(WordWrapState& state, int32_t index, int32_t count) const;
    int32_t RestoreWordWrappingState(const WordWrapState& state);
    void AdjustLineOffset(int32_t startIndex, int32_t endIndex, float offset);

    // The component's settings the pass reads.
    Ref<LumitextFont> m_fontAsset;
    LayoutState m_state; // text, buffer, base style, colour and size, running tag state
    float m_fontSizeMin = 0, m_fontSizeMax = 0;
    bool m_enableAutoSizing = false;
    float m_charWidthMaxAdj = 0;
    float m_characterSpacing = 0, m_lineSpacing = 0, m_paragraphSpacing = 0;
    int32_t m_textAlignment = 0;
    bool m_enableKerning = false;
    bool m_enableWordWrapping = false;
    int32_t m_overflowMode = 0;
    float m_wordWrappingRatios = 0.4f;
    ReravUveruv::Vector4 m_margin; // x left, y top, z right, w bottom
    float m_marginWidth = 0, m_marginHeight = 0;
    float m_padding = 0;
    bool m_hasWeightProperty = false; // the material has the regular-weight property
    bool checkPaddingRequired = false;  // ask the policy for the padding at the next pass
    bool m_isCalculatingLayout = false;
    int32_t m_renderMode = 0; // 0 render, 2 sizes only

    // Results and working state.
    float m_maxFontScale = 0;
    float m_maxXAdvance = 0;
    int32_t m_characterCount = 0;
    int32_t m_visibleCharacterCount = 0, m_visibleSpriteCount = 0;
    int32_t m_firstCharacterOfLine = 0, m_firstVisibleCharacterOfLine = 0, m_lastVisibleCharacterOfLine = 0;
    int32_t m_lineNumber = 0;
    float m_maxAscender = 0, m_maxDescender = 0;
    Extents m_meshExtents;
    float m_preferredWidth = 9999, m_preferredHeight = 9999;
    float m_renderedWidth = 0, m_renderedHeight = 0;
    Vector3 m_anchorOffset;
    float m_widthAdjustment = 0;
    float m_maxFontSize = 0, m_minFontSize = 0;
    bool m_isCharacterWrappingEnabled = false;
    int32_t m_recursionCount = 0;
    int32_t m_lineBreakLoopCount = 0;
    bool m_isTextTruncated = false;
    WordWrapState m_SavedWordWrapState, m_SavedLineState;

    // The records of the last pass (the pool's shared buffers: valid until the next pass of any text).
    std::vector<LMT_CharacterInfo>* m_characters = nullptr;
    std::vector<LMT_LineInfo>* m_lines = nullptr;
    // The offset the output sweep gave each record: a record plus its offset is where it is drawn
    // (the records themselves move only when the policy's MovesRecords says so).
    std::vector<Vector3> m_outputOffsets;
    // Layout passes run (each re-entry counts).
    int32_t m_layoutPassCount = 0;
    // The auto-size line-spacing step (0 or less; cleared by Generate).
    float m_lineSpacingDelta = 0;
    // The page of each line (from 0; the layout state's page count at its first character).
    std::vector<int32_t> m_linePages;
    int32_t PageOfLine(int32_t line) const
    {
        return line >= 0 && size_t(line) < m_linePages.size() ? m_linePages[size_t(line)] : 0;
    }

private:
    enum class PassEnd
    {
        Done,
        Reenter,
    };
    PassEnd Pass(ITextLayoutPolicy& policy);
    // True: the pass runs again (the container was fitted).
    bool OutputSweep(ITextLayoutPolicy& policy);
    // The auto-size shrink step: a re-entry, or Done when the re-entries are used up.
    PassEnd Shrink();
    // The auto-size width step: 0.01 more, the re-entry count restarted.
    PassEnd AdjustWidth();
    PassEnd Reenter() const { return m_recursionCount > 20 ? PassEnd::Done : PassEnd::Reenter; }
    void CloseLine(int32_t lastCharacter, float padding, bool endOfText);
    float LineAdvance(float scale, float previousMaxScale, bool paragraph) const;
    void ResetLines();
    void GrowLines();
    static float RoundSize(float size);

    // A page restart of the line being laid out (page mode); false: the text is cut instead.
    bool RestartPage(int32_t& i);
    // A page tag: the open line closed with the pen where it was, then a new line.
    void BeginTagPage(int32_t i, float pen, float lineOffset);
    void StartLine(int32_t i, float pen);
    void ComputeFaceUVs(const FaceMapping& mapping, LMT_CharacterInfo& r, const LMT_LineInfo& line, const Extents& text,
                        float justification, float sdf);

    ITextLayoutPolicy* m_policy = nullptr; // during a pass
    const FaceInfo* m_face = nullptr;
    int32_t m_pageStartBreak = -2;
    bool m_beyondVisibility = false;
    bool m_lineStartsPage = false;
    // The lowest descender of each page laid out before the visibility limits.
    std::vector<float> m_pageDescenders;
    bool m_mappingLogged = false;
    int32_t m_lineStartBreak = -1;
    WordWrapState m_lineStartState; // the state where the current line began
    bool m_lineOpen = false;
    const LumitextFont* m_pointSizeWarnedFor = nullptr;
    bool m_isFirstVisibleOfLine = true;
    float m_lineAdvanceScale = 0;
    float m_lastLineAdvance = 0;
};
}
