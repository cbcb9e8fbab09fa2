#pragma once
// The world-space rich text component: a mesh of distance-field glyphs laid out in the rect of the
// TextContainer on its object and drawn by the object's MeshRenderer. Setters only raise change
// flags; the text is laid out again only when a camera is about to draw the object
// (OnWillRenderObject) or through ForceMeshUpdate. A change of scale alone rescales the packed
// distance-field values of the second UV channel. It runs the shared layout core with the 3D policy.
//
// Its mesh buffers are its own: four vertices a quad (bottom-left, top-left, bottom-right, top-right),
// kept across passes and never shrunk; quads past the last one written are collapsed at the origin.
//
// Each glyph's quad is written as the layout sweep places it (vertexIndex of its record) and
// finished by the output sweep; bars follow the glyphs.

#include "game/text/layout/TextLayout.h"
#include "game/text/records/RichTextComponent.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/MeshFilter.h"

#include <memory>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
class TextContainer;

class Lumitext : public ReravUveruv::ViroZizuvadez, public IRichTextComponent, private ITextLayoutPolicy
{
    KORVO_SCRIPT_CLASS(Lumitext, ReravUveruv::ViroZizuvadez)
public:
    using Color = ReravUveruv::Color;
    using Material = ReravUveruv::Material;

    // The stored line length that stands for one never set.
    static constexpr float kLineLengthNeverSet = 72.0f;

    Lumitext();

    // [SECTION] Properties
    String get_text() const { return m_layout.m_state.m_text; }
    void set_text(String value);
    Ref<LumitextFont> get_font() const { return m_fontAsset; }
    void set_font(Ref<LumitextFont> value);
    Ref<Material> get_fontMaterial();
    void set_fontMaterial(Ref<Material> value);
    Ref<Material> get_fontSharedMaterial();
    void set_fontSharedMaterial(Ref<Material> value);
    bool get_isOverlay() const { return m_isOverlay; }
    void set_isOverlay(bool value);
    Color get_color() const { return m_fontColor; }
    void set_color(Color value);
    float get_alpha() const { return m_fontColor.a; }
    void set_alpha(float value);
    VertexGradient get_colorGradient() const { return m_fontColorGradient; }
    void set_colorGradient(VertexGradient value);
    bool get_enableVertexGradient() const { return m_enableVertexGradient; }
    void set_enableVertexGradient(bool value);
    Color32 get_faceColor() const { return m_faceColor; }
    void set_faceColor(Color32 value);
    Color32 get_outlineColor() const { return m_outlineColor; }
    void set_outlineColor(Color32 value);
    float get_outlineWidth() const { return m_outlineWidth; }
    void set_outlineWidth(float value);
    float get_fontSize() const { return m_layout.m_state.m_fontSize; }
    void set_fontSize(float value);
    float get_fontScale() const { return m_layout.m_state.m_fontScale; }
    int32_t get_fontStyle() const { return m_layout.m_state.m_fontStyle; }
    void set_fontStyle(int32_t value);
    float get_characterSpacing() const { return m_layout.m_characterSpacing; }
    void set_characterSpacing(float value);
    float get_lineSpacing() const { return m_layout.m_lineSpacing; }
    void set_lineSpacing(float value);
    float get_paragraphSpacing() const { return m_layout.m_paragraphSpacing; }
    void set_paragraphSpacing(float value);
    bool get_richText() const { return m_layout.m_state.m_isRichText; }
    void set_richText(bool value);
    bool get_parseCtrlCharacters() const { return m_layout.m_state.m_parseCtrlCharacters; }
    void set_parseCtrlCharacters(bool value);
    // Obsolete: the line length and anchor now come from the container.
    float get_lineLength() const { return m_lineLength; }
    void set_lineLength(float value);
    int32_t get_anchor() const { return m_anchor; }
    int32_t get_OverflowMode() const { return m_layout.m_overflowMode; }
    void set_OverflowMode(int32_t value);
    ReravUveruv::Bounds get_bounds();
    int32_t get_alignment() const { return m_layout.m_textAlignment; }
    void set_alignment(int32_t value);
    bool get_enableKerning() const { return m_layout.m_enableKerning; }
    void set_enableKerning(bool value);
    bool get_overrideColorTags() const { return m_overrideHtmlColors; }
    void set_overrideColorTags(bool value);
    bool get_extraPadding() const { return m_enableExtraPadding; }
    void set_extraPadding(bool value);
    bool get_enableWordWrapping() const { return m_layout.m_enableWordWrapping; }
    void set_enableWordWrapping(bool value);
    TextureMappingOptions get_horizontalMapping() const { return m_horizontalMapping; }
    void set_horizontalMapping(TextureMappingOptions value);
    TextureMappingOptions get_verticalMapping() const { return m_verticalMapping; }
    void set_verticalMapping(TextureMappingOptions value);
    bool get_ignoreVisibility() const { return m_ignoreCulling; }
    void set_ignoreVisibility(bool value);
    int32_t get_maxVisibleCharacters() const { return m_maxVisibleCharacters; }
    void set_maxVisibleCharacters(int32_t value);
    int32_t get_maxVisibleLines() const { return m_maxVisibleLines; }
    void set_maxVisibleLines(int32_t value);
    bool get_isOrthographic() const { return m_isOrthographic; }
    void set_isOrthographic(bool value);
    int32_t get_renderMode() const { return m_layout.m_renderMode; }
    void set_renderMode(int32_t value);
    int32_t get_pageToDisplay() const { return m_pageToDisplay; }
    void set_pageToDisplay(int32_t value);
    bool get_enableCulling() const { return m_isCullingEnabled; }
    void set_enableCulling(bool value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    bool get_havePropertiesChanged() const override { return m_havePropertiesChanged; }
    void set_havePropertiesChanged(bool value) override { m_havePropertiesChanged = value; }
    bool IsCanvasText() const override { return false; }
    Ref<TextContainer> get_textContainer();
    float get_preferredWidth() const { return m_layout.m_preferredWidth; }
    bool get_enableAutoSizing() const { return m_layout.m_enableAutoSizing; }
    void set_enableAutoSizing(bool value) { m_layout.m_enableAutoSizing = value; }
    float get_fontSizeMin() const { return m_layout.m_fontSizeMin; }
    void set_fontSizeMin(float value) { m_layout.m_fontSizeMin = value; }
    float get_fontSizeMax() const { return m_layout.m_fontSizeMax; }
    void set_fontSizeMax(float value) { m_layout.m_fontSizeMax = value; }
    int32_t get_maskType() const { return m_maskType; }
    void set_maskType(int32_t value);
    Ref<ReravUveruv::Renderer> get_renderer();
    Ref<ReravUveruv::Mesh> get_mesh() const { return m_mesh; }
    Ref<ReravUveruv::Transform> get_transform();

    // [SECTION] Operations
    void ForceMeshUpdate();
    void UpdateFontAsset() { LoadFontAsset(); }
    void UpdateMeshPadding();
    void ParseInputText();
    void ScheduleUpdate() {}
    void OnPreRenderObject() {}

    // [SECTION] Mesh buffers
    // The characters of the decoded codes (tags skipped), the buffers sized for their quads.
    int32_t SetArraySizes(const std::vector<int32_t>& codes);
    // The same count without allocating.
    int32_t GetArraySizes(const std::vector<int32_t>& codes);
    // Every buffer made for that many quads, then given to the mesh with the default bounds.
    void SetMeshArrays(int32_t quads);
    // Every buffer grown (or cut) to that many quads, its contents kept.
    void ResizeMeshBuffers(int32_t quads);
    int32_t QuadCapacity() const { return m_vertices ? int32_t(m_vertices->GetLength() / 4) : 0; }

    // [SECTION] Material switches
    void SetFontMaterial(Ref<Material> material);
    void SetSharedFontMaterial(Ref<Material> material);
    void SetFaceColor(Color32 color);
    void SetOutlineColor(Color32 color);
    void SetOutlineThickness(float thickness);
    void SetShaderType();
    void SetCulling();
    // A copy of the shared material with its keywords, kept as m_fontMaterial (not given to the renderer).
    void CreateMaterialInstance();
    void SetPerspectiveCorrection();
    void UpdateEnvMapMatrix();

    // [SECTION] Masking (MaskingTypes: 0 off, 1 the second keyword, 2 the first; others change nothing)
    void SetMask(int32_t type);
    void SetMask(int32_t type, ReravUveruv::Vector4 rect);
    void SetMask(int32_t type, ReravUveruv::Vector4 rect, float softnessX, float softnessY);
    // Centre x, centre y, half width, half height, in local units.
    void SetMaskCoordinates(ReravUveruv::Vector4 rect);
    void SetMaskCoordinates(ReravUveruv::Vector4 rect, float softnessX, float softnessY);
    void EnableMasking();
    void DisableMasking();
    // The container's rect inside its margins (softened by the smaller margin of each axis) into m_fontMaterial.
    void UpdateMask();

    // [SECTION] Engine messages
    void Awake();
    void OnEnable();
    void OnDisable() {}
    void OnDestroy();
    void OnWillRenderObject();
    void OnDidApplyAnimationProperties();

    // [SECTION] Stored settings (the rest live in the layout's settings)
    Ref<LumitextFont> m_fontAsset;
    bool m_isOverlay = false;
    Color32 m_fontColor32 = Color32(255, 255, 255, 255); // rewritten from m_fontColor by each pass
    Color m_fontColor = Color(1, 1, 1, 1);
    VertexGradient m_fontColorGradient = VertexGradient(Color(1, 1, 1, 1));
    bool m_enableVertexGradient = false;
    Color32 m_faceColor = Color32(255, 255, 255, 255);
    Color32 m_outlineColor = Color32(0, 0, 0, 255);
    float m_fontSizeBase = 36;
    float m_charSpacingMax = 0, m_lineSpacingMax = 0;
    float m_lineLength = kLineLengthNeverSet;
    int32_t m_anchor = 0;
    bool m_overrideHtmlColors = false;
    bool m_enableExtraPadding = false;
    TextureMappingOptions m_horizontalMapping = TextureMappingOptions::Character;
    TextureMappingOptions m_verticalMapping = TextureMappingOptions::Character;
    Vector2 m_uvOffset;
    float m_uvLineOffset = 0;
    bool m_havePropertiesChanged = false;
    bool hasFontAssetChanged = false;
    bool m_isRightToLeft = false;
    int32_t m_inputSource = 0;
    bool m_ignoreCulling = true;
    bool m_isOrthographic = false;
    bool m_isCullingEnabled = false;
    int32_t m_pageToDisplay = 1;
    int32_t m_maskType = 0;

    // [SECTION] Working state
    TextLayout m_layout;
    Ref<Material> m_fontMaterial;
    Ref<Material> m_sharedMaterial;
    float m_outlineWidth = 0;
    Vector3 m_previousLossyScale;
    Ref<ReravUveruv::MeshFilter> m_meshFilter;
    Ref<ReravUveruv::Mesh> m_mesh;
    Ref<ReravUveruv::Transform> m_transform;
    Ref<TextContainer> m_textContainer;
    Ref<ReravUveruv::Renderer> m_renderer;
    Ref<GlyphInfo> m_underlineGlyph;
    bool m_needsFirstAllocation = false;
    ReravUveruv::Bounds m_defaultBounds = ReravUveruv::Bounds(Vector3(0, 0, 0), Vector3(1000, 1000, 0));
    bool m_isMaskingEnabled = false;
    bool m_isMaskUpdateRequired = false;
    ReravUveruv::Matrix4x4 m_envMapMatrix;
    bool m_eventsRegistered = false;
    int32_t m_maxVisibleCharacters = 99999, m_maxVisibleLines = 99999;
    // The mesh buffers, kept across passes.
    Ref<ScriptRuntime::Array<Vector3>> m_vertices, m_normals;
    Ref<ScriptRuntime::Array<ReravUveruv::Vector4>> m_tangents;
    Ref<ScriptRuntime::Array<Vector2>> m_uvs, m_uv2s;
    Ref<ScriptRuntime::Array<Color32>> m_vertexColors;
    Ref<ScriptRuntime::Array<int32_t>> m_triangles;
    // The vertex the output writes next.
    int32_t m_vertexIndex = 0;
    // Passes that rescaled the second UV channel only.
    int32_t m_rescaleCount = 0;

private:
    void LoadFontAsset();
    void UpdateSDFScale(float previousScale, float newScale);
    Ref<ReravUveruv::Material> RendererMaterialInstance();
    void RecomputePadding();

    // [SECTION] The 3D policy of the layout core
    float FontScaleFactor() override { return m_isOrthographic ? 1.0f : 0.1f; }
    int32_t SetArraySizes(LayoutState& state, const std::vector<int32_t>& buffer) override;
    // The 3D tag set, with this component's margin width, overflow mode, alignment and tab size.
    bool ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                     int32_t& endIndex) override;
    // Counts, and sizes the buffers when asked.
    int32_t CountCharacters(const std::vector<int32_t>& codes, bool allocate);
    void GetCorners(Vector3 corners[4]) override;
    ITextVertexSink& BeginOutput() override;
    float SDFScaleFactor() override;
    float BarSDFScaleFactor() override { return SDFScaleFactor(); }
    float MaterialPadding(bool isUsingBold, float current) override;
    bool IsRightToLeft() override { return m_isRightToLeft; }
    bool IsWidthUnbounded() override;
    bool IsHeightUnbounded() override;
    bool HasNoArea() override;
    float LineSpacingFloor() override { return m_lineSpacingMax; }
    void ColorGlyph(LMT_CharacterInfo& record, bool substitute) override;
    void WriteGlyph(const LMT_CharacterInfo& record) override;
    bool LaysOutPages() override { return true; }
    int32_t ShownPage(int32_t pageCount) override;
    bool AnchorsOnVisibleDescender() override { return true; }
    const FaceMapping* GetFaceMapping() override;
    bool MovesRecords() override { return true; }
    float StrikeCloseScale(float, float workingScale) override { return workingScale; }
    void EmitGlyph(ITextVertexSink& sink, const LMT_CharacterInfo& record) override;
    bool IsBeyondVisibility(int32_t position, const LMT_CharacterInfo& record) override;
    void OnOverflow(int32_t mode) override;
    void ClearOutput() override;
    // The buffers into the mesh (mode 0).
    void Upload() override;
    bool FinishOutput(int32_t renderMode) override;
    // The quad slots of a glyph's first vertex, grown when the sizing counted fewer.
    bool ReserveQuadAt(int32_t vertexIndex);
    // The layout frame from the container: margins, margin width and height.
    void TakeContainerFrame();
    void LogNoDictionary() override;
    void LogPassFailure(ScriptingException* exception) override;

    class BufferSink;
    std::unique_ptr<BufferSink> m_sink;
    FaceMapping m_faceMapping;
};

// Lumitext and TextContainer.
void RegisterWorldTextClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game::Text
