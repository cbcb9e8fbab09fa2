#pragma once
// Text draws a string with a font. Its font settings sit in a serializable FontData; it lays the
// string out with the script TextGenerator at its rect's size, copies the generator's quads into its
// mesh and reports its preferred size to layout. FontUpdateTracker keeps, per font, the live texts
// using it, so they rebuild when the font's glyph atlas is rebuilt.

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/Masking.h"

#include "Runtime/ScriptApi/TextRendering.h"

#include <unordered_map>
#include <vector>

namespace ReravUveruv::UI
{
class FontData final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FontData, ScriptingObject)
public:
    // The clamps applied after loading.
    static constexpr int32_t kMaxFontSize = 300;

    // A new object with the defaults each time.
    static Ref<FontData> get_defaultFontData();

    Ref<Font> get_font() { return m_Font; }
    void set_font(Ref<Font> value) { m_Font = std::move(value); }
    int32_t get_fontSize() const { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() const { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() const { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() const { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() const { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() const { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    bool get_alignByGeometry() const { return m_AlignByGeometry; }
    void set_alignByGeometry(bool value) { m_AlignByGeometry = value; }
    bool get_richText() const { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    HorizontalWrapMode get_horizontalOverflow() const { return m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { m_HorizontalOverflow = value; }
    VerticalWrapMode get_verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { m_VerticalOverflow = value; }
    float get_lineSpacing() const { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    // The serializer's callbacks (the class is registered as a callback receiver, so loaded data,
    // bundles included, gets the clamps).
    void OnBeforeSerialize() {}
    // Size to 0..300, then min to 0..size and max to size..300.
    void OnAfterDeserialize();

    Ref<Font> m_Font;
    int32_t m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    bool m_BestFit = false;
    int32_t m_MinSize = 10;
    int32_t m_MaxSize = 40;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_AlignByGeometry = false;
    bool m_RichText = true;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 1.0f;
};

class Text : public MaskableGraphic, public ILayoutElement
{
    KORVO_SCRIPT_CLASS(Text, MaskableGraphic)
public:
    Text();

    Ref<TextGenerator> get_cachedTextGenerator();
    Ref<TextGenerator> get_cachedTextGeneratorForLayout();
    Ref<Texture> get_mainTexture() override;

    // Font changes move the text to the new font's tracking list.
    Ref<Font> get_font() { return m_FontData->m_Font; }
    void set_font(Ref<Font> value);
    String get_text() { return m_Text; }
    // Null or empty clears a non-empty text (vertices only); a new text dirties vertices and layout.
    virtual void set_text(String value);
    bool get_supportRichText() const { return m_FontData->m_RichText; }
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit() const { return m_FontData->m_BestFit; }
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize() const { return m_FontData->m_MinSize; }
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize() const { return m_FontData->m_MaxSize; }
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor get_alignment() const { return m_FontData->m_Alignment; }
    void set_alignment(TextAnchor value);
    bool get_alignByGeometry() const { return m_FontData->m_AlignByGeometry; }
    void set_alignByGeometry(bool value);
    int32_t get_fontSize() const { return m_FontData->m_FontSize; }
    void set_fontSize(int32_t value);
    HorizontalWrapMode get_horizontalOverflow() const { return m_FontData->m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode get_verticalOverflow() const { return m_FontData->m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value);
    float get_lineSpacing() const { return m_FontData->m_LineSpacing; }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() const { return m_FontData->m_FontStyle; }
    void set_fontStyle(FontStyle value);

    // 1 without a canvas; a static font's own size over the font size; else the canvas's scale.
    float get_pixelsPerUnit();

    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);

    // Called by the tracker once the font's atlas was rebuilt.
    void FontTextureChanged();

    void UpdateGeometry() override;
    void OnPopulateMesh(Ref<VertexHelper> vh) override;
    using MaskableGraphic::OnPopulateMesh;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return 0; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return 0; }

    void OnEnable() override;
    void OnDisable() override;

    Ref<FontData> m_FontData;
    String m_Text;
    Ref<TextGenerator> m_DrawGenerator;
    Ref<TextGenerator> m_LayoutGenerator;
    bool m_PopulatingMesh = false;
    Ref<Array<UIVertex>> m_QuadBuffer;
    // The mesh's vertices as placed, reused from one mesh to the next.
    std::vector<UIVertex> m_MeshVertices;

private:
    // The after-change step of the settings that alter size: vertices, then layout.
    void SetVerticesAndLayoutDirty();
};

class FontUpdateTracker final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FontUpdateTracker, ScriptingObject)
public:
    static void TrackText(Ref<Text> t);
    static void UntrackText(Ref<Text> t);
    static void RebuildForFont(Ref<Font> f);

    // The font's tracked texts in tracking order, for inspection; null when the font has none.
    static const std::vector<Ref<Text>>* TextsOf(const Font* f);
    static size_t TrackedFontCount();
};

void RegisterTextClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
