#pragma once
// The canvas rich text component: a maskable canvas graphic that owns a text and its display
// settings. Setters only raise change flags; once a frame, in the kit's pre-render step (hung on
// the canvases' will-render event), it decides whether to lay the text out again and hands mesh and
// material to its canvas renderer. A change of scale alone rescales the packed distance-field
// values. It is a layout element (sizes measured by the layout pass in its sizes-only mode) and a
// maskable graphic (a shared stencil copy of its material under masks).

#include "game/text/layout/TextLayout.h"
#include "game/text/parse/ObjectSpriteHost.h"
#include "game/text/records/RichTextComponent.h"

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include <memory>
#include <optional>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
class InlineGraphicManager;

class LumitextUI : public ReravUveruv::UI::MaskableGraphic,
                   public ReravUveruv::UI::ILayoutElement,
                   public IRichTextComponent,
                   private ITextLayoutPolicy
{
    KORVO_SCRIPT_CLASS(LumitextUI, ReravUveruv::UI::MaskableGraphic)
public:
    LumitextUI();

    // [SECTION] Properties
    String get_text() const { return m_layout.m_state.m_text; }
    void set_text(String value);
    Ref<LumitextFont> get_font() const { return m_fontAsset; }
    void set_font(Ref<LumitextFont> value);
    ReravUveruv::Color get_color() const;
    void set_color(ReravUveruv::Color value);
    uint8_t get_alpha() const { return m_layout.m_state.m_fontColor32.a; }
    void set_alpha(uint8_t value);
    float get_fontSize() const { return m_layout.m_state.m_fontSize; }
    void set_fontSize(float value);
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
    int32_t get_OverflowMode() const { return m_layout.m_overflowMode; }
    void set_OverflowMode(int32_t value);
    int32_t get_alignment() const { return m_layout.m_textAlignment; }
    void set_alignment(int32_t value);
    bool get_enableKerning() const { return m_layout.m_enableKerning; }
    void set_enableKerning(bool value);
    bool get_enableWordWrapping() const { return m_layout.m_enableWordWrapping; }
    void set_enableWordWrapping(bool value);
    ReravUveruv::Vector4 get_margin() const { return m_layout.m_margin; }
    void set_margin(ReravUveruv::Vector4 value);
    bool get_enableAutoSizing() const { return m_layout.m_enableAutoSizing; }
    void set_enableAutoSizing(bool value) { m_layout.m_enableAutoSizing = value; }
    float get_fontSizeMin() const { return m_layout.m_fontSizeMin; }
    void set_fontSizeMin(float value) { m_layout.m_fontSizeMin = value; }
    float get_fontSizeMax() const { return m_layout.m_fontSizeMax; }
    void set_fontSizeMax(float value) { m_layout.m_fontSizeMax = value; }
    bool get_havePropertiesChanged() const override { return m_havePropertiesChanged; }
    void set_havePropertiesChanged(bool value) override { m_havePropertiesChanged = value; }
    bool IsCanvasText() const override { return true; }
    Ref<ReravUveruv::RectTransform> get_rectTransform() override;
    Ref<ReravUveruv::CanvasRenderer> get_canvasRenderer();
    Ref<InlineGraphicManager> get_inlineGraphicManager();
    Ref<ReravUveruv::Mesh> get_mesh() const { return m_mesh; }

    // [SECTION] Life cycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { m_havePropertiesChanged = true; }

    void LoadFontAsset();
    void UpdateFontAsset() { LoadFontAsset(); }
    // Registered with the pre-render event exactly while active, enabled and under an enabled canvas.
    void RegisterPreRender();
    void OnPreRenderCanvas();
    void ForceMeshUpdate() { OnPreRenderCanvas(); }
    void ScheduleUpdate() {}
    // LayoutRebuilder::MarkLayoutForRebuild on the rect (also the layout core's request).
    void MarkLayoutForRebuild() override;
    // The packed y of every second coordinate of the mesh: newScale * (y / previousScale).
    void UpdateSDFScale(float previousScale, float newScale);

    // [SECTION] Layout element, padding and masking
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float get_minWidth() override { return minWidth; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return flexibleWidth; }
    float get_minHeight() override { return minHeight; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return flexibleHeight; }
    int32_t get_layoutPriority() override { return layoutPriority; }
    float GetPreferredWidth();
    float GetPreferredHeight();
    void ComputeMarginSize();
    void UpdateMeshPadding();
    void SetShaderDepth();
    void SetSharedFontMaterial(Ref<ReravUveruv::Material> material);
    void RecalculateMasking() override;
    void RecalculateClipping() override { MaskableGraphic::RecalculateClipping(); }
    void UpdateGeometry() override {}
    void UpdateMaterial() override {}

    // [SECTION] Fields
    Ref<LumitextFont> m_fontAsset;
    Ref<ReravUveruv::Material> m_sharedMaterial;
    Ref<ReravUveruv::Material> m_baseMaterial;
    bool m_isNewBaseMaterial = false;
    float m_fontSizeBase = 36;
    float m_lineSpacingMax = 0;
    bool m_enableExtraPadding = false;
    bool m_havePropertiesChanged = false;
    bool hasFontAssetChanged = false;
    bool m_isLayoutDirty = false;
    bool m_marginsHaveChanged = false;
    bool m_isCalculateMarginRequired = false;
    bool m_isAwake = false;
    bool m_isPreRenderRegistered = false;
    ReravUveruv::Vector3 m_previousLossyScale;
    Ref<GlyphInfo> m_cachedUnderlineGlyphInfo;

    // The layout element's state.
    float flexibleHeight = 0, flexibleWidth = 0, minHeight = 0, minWidth = 0;
    int32_t layoutPriority = 0;
    bool m_isCalculatingPreferredSizes = false;
    bool m_isRegenerateAfterLayout = false;
    int32_t m_lastMeasuredAxis = 0;
    bool m_savedAutoSizing = false;
    Ref<ReravUveruv::Material> m_maskingMaterial;
    int32_t m_stencilID = 0;

    // The layout pass's settings and working state (text, buffer, style, sizes, results).
    TextLayout m_layout;
    // Signed-distance rescales since the component woke (tests and benchmarks; the layout passes
    // are counted by m_layout).
    int32_t m_rescaleCount = 0;

private:
    // The canvas policy of the layout core.
    bool ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                     int32_t& endIndex) override;
    Ref<SpriteInfo> Sprite(int32_t index) override;
    Vector2 SpriteSheetSize() override;
    ScriptRuntime::Array<ReravUveruv::UIVertex>* SpriteVertices() override;
    void GetCorners(Vector3 corners[4]) override;
    ITextVertexSink& BeginOutput() override;
    float SDFScaleFactor() override;
    float BarSDFScaleFactor() override;
    void ClearOutput() override;
    float MaterialPadding(bool isUsingBold, float current) override;
    void Upload() override;
    void LogNoDictionary() override;
    void LogPassFailure(ScriptingException* exception) override;

    void GenerateTextMesh();
    void RunLayoutPass();
    Ref<ReravUveruv::Canvas> ParentCanvas();
    bool ShouldBeRegistered();
    void UseMaterial(const Ref<ReravUveruv::Material>& material);
    void SetRendererMaterial();
    void ReleaseMaskingMaterial();
    // The masking copy for the id: made, rebuilt when its id differs or the base is new, or kept.
    void UpdateMaskingMaterial(int32_t stencilID);

    Ref<ReravUveruv::RectTransform> m_rectTransform;
    Ref<ReravUveruv::CanvasRenderer> m_canvasRenderer;
    Ref<ReravUveruv::Canvas> m_canvas;
    Ref<ReravUveruv::Mesh> m_mesh;
    Ref<ReravUveruv::UI::VertexHelper> m_vertexHelper;
    std::optional<VertexHelperSink> m_sink;
    std::unique_ptr<ObjectSpriteHost> m_spriteHost;
    ScriptRuntime::Delegate<void()> m_preRenderListener;
};

void RegisterCanvasTextClasses(ScriptRuntime::ImageBuilder& image);
}
