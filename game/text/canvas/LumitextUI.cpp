#include "game/text/canvas/LumitextUI.h"

#include "game/core/protocol/TextLayoutProtocol.h"
#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/assets/StyleSheet.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"
#include "game/text/services/EventManager.h"
#include "game/text/services/MaterialManager.h"
#include "game/text/services/ShaderUtilities.h"
#include "game/text/services/StupidPool.h"

#include "ReravUveruv.UI/Graphic.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game::Text
{
namespace TextLog = Game::Protocol::Text::Log;
using ReravUveruv::Canvas;
using ReravUveruv::CanvasRenderer;
using ReravUveruv::Material;
using ReravUveruv::RectTransform;

namespace
{
std::string NameOf(ReravUveruv::Object* object) { return object ? object->get_name().ToUTF8() : std::string(); }

bool ScaleDiffers(const ReravUveruv::Vector3& a, const ReravUveruv::Vector3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz >= ReravUveruv::kVectorEqualitySqrTolerance;
}
} // namespace

LumitextUI::LumitextUI() { m_layout.m_wordWrappingRatios = 0.4f; }

// [SECTION] Properties

void LumitextUI::set_text(String value)
{
    m_layout.m_state.m_text = value;
    m_isLayoutDirty = true;
    m_layout.m_state.isInputParsingRequired = true;
    m_havePropertiesChanged = true;
    MarkLayoutForRebuild();
}

void LumitextUI::set_font(Ref<LumitextFont> value)
{
    if (m_fontAsset.Get() == value.Get())
        return;
    m_fontAsset = value;
    LoadFontAsset();
    m_havePropertiesChanged = true;
    m_isLayoutDirty = true;
    MarkLayoutForRebuild();
}

ReravUveruv::Color LumitextUI::get_color() const { return ReravUveruv::Color(m_layout.m_state.m_fontColor32); }

void LumitextUI::set_color(ReravUveruv::Color value)
{
    m_layout.m_state.m_fontColor32 = Color32(value);
    m_havePropertiesChanged = true;
}

void LumitextUI::set_alpha(uint8_t value)
{
    m_layout.m_state.m_fontColor32.a = value;
    m_havePropertiesChanged = true;
}

void LumitextUI::set_fontSize(float value)
{
    m_havePropertiesChanged = true;
    m_isLayoutDirty = true;
    MarkLayoutForRebuild();
    m_layout.m_state.m_fontSize = value;
    if (!m_layout.m_enableAutoSizing)
        m_fontSizeBase = value;
}

void LumitextUI::set_fontStyle(int32_t value)
{
    m_layout.m_state.m_fontStyle = value;
    m_havePropertiesChanged = true;
    m_layout.checkPaddingRequired = true;
}

namespace
{
// Only a different value: the change flags, the layout mark, then the store.
template <class T>
bool ChangeLayoutValue(LumitextUI& text, T& field, T value)
{
    if (field == value)
        return false;
    text.m_havePropertiesChanged = true;
    text.m_isLayoutDirty = true;
    text.MarkLayoutForRebuild();
    field = value;
    return true;
}
} // namespace

void LumitextUI::set_characterSpacing(float value) { ChangeLayoutValue(*this, m_layout.m_characterSpacing, value); }
void LumitextUI::set_lineSpacing(float value) { ChangeLayoutValue(*this, m_layout.m_lineSpacing, value); }
void LumitextUI::set_paragraphSpacing(float value) { ChangeLayoutValue(*this, m_layout.m_paragraphSpacing, value); }
void LumitextUI::set_enableKerning(bool value) { ChangeLayoutValue(*this, m_layout.m_enableKerning, value); }

void LumitextUI::set_richText(bool value)
{
    m_layout.m_state.m_isRichText = value;
    m_havePropertiesChanged = true;
    m_isLayoutDirty = true;
    MarkLayoutForRebuild();
    m_layout.m_state.isInputParsingRequired = true;
}

void LumitextUI::set_parseCtrlCharacters(bool value)
{
    m_layout.m_state.m_parseCtrlCharacters = value;
    m_havePropertiesChanged = true;
    m_isLayoutDirty = true;
    MarkLayoutForRebuild();
    m_layout.m_state.isInputParsingRequired = true;
}

void LumitextUI::set_OverflowMode(int32_t value)
{
    m_layout.m_overflowMode = value;
    m_havePropertiesChanged = true;
    m_layout.m_state.m_isScaleRecomputeRequired = true;
}

void LumitextUI::set_alignment(int32_t value)
{
    if (m_layout.m_textAlignment == value)
        return;
    m_havePropertiesChanged = true;
    m_layout.m_textAlignment = value;
}

void LumitextUI::set_enableWordWrapping(bool value)
{
    if (m_layout.m_enableWordWrapping == value)
        return;
    m_havePropertiesChanged = true;
    m_layout.m_state.isInputParsingRequired = true;
    m_layout.m_state.m_isScaleRecomputeRequired = true;
    m_layout.m_enableWordWrapping = value;
}

void LumitextUI::set_margin(ReravUveruv::Vector4 value)
{
    m_layout.m_margin = value;
    m_havePropertiesChanged = true;
    m_marginsHaveChanged = true;
}

Ref<RectTransform> LumitextUI::get_rectTransform()
{
    if (!m_rectTransform)
        m_rectTransform = ReravUveruv::As<RectTransform>(get_transform().Get());
    return m_rectTransform;
}

Ref<CanvasRenderer> LumitextUI::get_canvasRenderer()
{
    if (!m_canvasRenderer)
        m_canvasRenderer = GetComponent<CanvasRenderer>();
    return m_canvasRenderer;
}

Ref<InlineGraphicManager> LumitextUI::get_inlineGraphicManager() { return m_spriteHost ? m_spriteHost->Manager(false) : nullptr; }

// [SECTION] Life cycle

Ref<Canvas> LumitextUI::ParentCanvas()
{
    Ref<Canvas> canvas = GetComponentInParent<Canvas>();
    return canvas && ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(canvas.Get())) ? canvas : nullptr;
}

void LumitextUI::Awake()
{
    m_isAwake = true;
    m_canvas = ParentCanvas();
    m_rectTransform = ReravUveruv::As<RectTransform>(get_transform().Get());
    if (!m_rectTransform)
        m_rectTransform = get_gameObject()->AddComponent<RectTransform>();
    m_canvasRenderer = GetComponent<CanvasRenderer>();
    if (!m_canvasRenderer)
        m_canvasRenderer = get_gameObject()->AddComponent<CanvasRenderer>();
    if (!m_spriteHost)
        m_spriteHost = std::make_unique<ObjectSpriteHost>(ScriptRuntime::WeakRef<ReravUveruv::GameObject>(get_gameObject()));
    m_layout.m_state.m_spriteHost = m_spriteHost.get();
    LoadFontAsset();
    LMT_StyleSheet::LoadDefaultStyleSheet();
    m_layout.m_state.m_charBuffer = std::vector<int32_t>(8);
    if (m_fontAsset)
    {
        if (m_layout.m_fontSizeMin == 0)
            m_layout.m_fontSizeMin = m_layout.m_state.m_fontSize * 0.5f;
        if (m_layout.m_fontSizeMax == 0)
            m_layout.m_fontSizeMax = m_layout.m_state.m_fontSize * 2;
        m_layout.m_state.isInputParsingRequired = true;
        m_havePropertiesChanged = true;
        m_isCalculateMarginRequired = true;
    }
    else
        KitLogWarning(FormatKitText(TextLog::kNoFontOnAwake, {NameOf(this)}), this);
}

void LumitextUI::LoadFontAsset()
{
    ShaderUtilities::GetShaderPropertyIDs();
    if (!m_fontAsset)
    {
        m_fontAsset = LMT_Settings::LoadDefaultFont();
        if (!m_fontAsset)
        {
            KitLogWarning(FormatKitText(TextLog::kNoFontAnywhere, {NameOf(this)}), this);
            m_layout.m_fontAsset = nullptr;
            return;
        }
        m_baseMaterial = m_sharedMaterial = m_fontAsset->material;
    }
    else if (!m_baseMaterial || !m_fontAsset->atlas || !m_baseMaterial->get_mainTexture() ||
             m_baseMaterial->get_mainTexture()->GetInstanceID() != m_fontAsset->atlas->GetInstanceID())
        m_baseMaterial = m_sharedMaterial = m_fontAsset->material;
    if (!m_fontAsset->get_characterDictionary())
    {
        KitLog(FormatKitText(TextLog::kFontWithoutDictionary, {NameOf(this)}), this);
        m_fontAsset->ReadFontDefinition();
    }
    m_isNewBaseMaterial = true;
    m_layout.m_fontAsset = m_fontAsset;
    m_layout.m_state.m_fontInfo = m_fontAsset->m_fontInfo;

    m_cachedUnderlineGlyphInfo = nullptr;
    if (auto dictionary = m_fontAsset->get_characterDictionary())
        if (auto it = dictionary->find(95); it != dictionary->end())
            m_cachedUnderlineGlyphInfo = it->second;
    if (!m_cachedUnderlineGlyphInfo)
        KitLogWarning(FormatKitText(TextLog::kNoUnderlineGlyph, {NameOf(m_fontAsset.Get())}), this);

    m_stencilID = MaterialManager::GetStencilID(get_gameObject());
    if (m_stencilID != 0)
    {
        UpdateMaskingMaterial(m_stencilID);
        m_sharedMaterial = m_maskingMaterial;
    }
    else
    {
        ReleaseMaskingMaterial();
        m_sharedMaterial = m_baseMaterial;
    }
    m_isNewBaseMaterial = false;
    SetShaderDepth();
    SetRendererMaterial();
    m_layout.m_padding = ShaderUtilities::GetPadding(m_sharedMaterial, m_enableExtraPadding, m_layout.m_state.m_isUsingBold);
}

bool LumitextUI::ShouldBeRegistered()
{
    if (!get_isActiveAndEnabled())
        return false;
    Ref<Canvas> canvas = ParentCanvas();
    return canvas && canvas->get_isActiveAndEnabled();
}

void LumitextUI::RegisterPreRender()
{
    const bool should = ShouldBeRegistered();
    if (should == m_isPreRenderRegistered)
        return;
    const auto listener = ScriptRuntime::Delegate<void()>::Bind<&LumitextUI::OnPreRenderCanvas>(Ref<LumitextUI>(this));
    if (should)
        Lumi_EventManager::willRenderEvent().Add(listener);
    else
        Lumi_EventManager::willRenderEvent().Remove(listener);
    m_isPreRenderRegistered = should;
}

void LumitextUI::OnEnable()
{
    RegisterPreRender();
    if (!m_canvas)
        m_canvas = ParentCanvas();
    if (m_canvas)
        ReravUveruv::UI::GraphicRegistry::RegisterGraphicForCanvas(m_canvas, Ref<ReravUveruv::UI::Graphic>(this));
    if (!m_mesh)
        m_mesh = StupidPool::GetMesh();
    if (Ref<CanvasRenderer> renderer = get_canvasRenderer(); renderer && !renderer->GetMaterial())
    {
        if (m_sharedMaterial)
            SetRendererMaterial();
        else
        {
            m_isNewBaseMaterial = true;
            SetSharedFontMaterial(m_baseMaterial);
            RecalculateMasking();
        }
    }
    m_isCalculateMarginRequired = true;
    m_havePropertiesChanged = true;
    MarkLayoutForRebuild();
    RecalculateClipping();
}

void LumitextUI::OnDisable()
{
    if (m_canvas)
        ReravUveruv::UI::GraphicRegistry::UnregisterGraphicForCanvas(m_canvas, Ref<ReravUveruv::UI::Graphic>(this));
    if (Ref<CanvasRenderer> renderer = get_canvasRenderer())
        renderer->Clear();
    MarkLayoutForRebuild();
    RecalculateClipping();
    if (m_mesh)
        StupidPool::ReturnMesh(m_mesh);
    m_mesh = nullptr;
    if (m_isPreRenderRegistered)
        Lumi_EventManager::willRenderEvent().Remove(
            ScriptRuntime::Delegate<void()>::Bind<&LumitextUI::OnPreRenderCanvas>(Ref<LumitextUI>(this)));
    m_isPreRenderRegistered = false;
}

void LumitextUI::OnDestroy()
{
    if (m_mesh)
        StupidPool::ReturnMesh(m_mesh);
    m_mesh = nullptr;
    ReleaseMaskingMaterial();
}

void LumitextUI::OnTransformParentChanged()
{
    if (m_canvas)
        ReravUveruv::UI::GraphicRegistry::UnregisterGraphicForCanvas(m_canvas, Ref<ReravUveruv::UI::Graphic>(this));
    m_canvas = ParentCanvas();
    if (m_canvas && get_isActiveAndEnabled())
        ReravUveruv::UI::GraphicRegistry::RegisterGraphicForCanvas(m_canvas, Ref<ReravUveruv::UI::Graphic>(this));
    if (MaterialManager::GetStencilID(get_gameObject()) != m_stencilID)
        RecalculateMasking();
    RecalculateClipping();
    MarkLayoutForRebuild();
    m_havePropertiesChanged = true;
    RegisterPreRender();
}

void LumitextUI::OnCanvasHierarchyChanged()
{
    MaskableGraphic::OnCanvasHierarchyChanged();
    m_canvas = ParentCanvas();
    RegisterPreRender();
}

void LumitextUI::OnRectTransformDimensionsChange()
{
    SetShaderDepth();
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    ComputeMarginSize();
    if (Ref<RectTransform> rect = get_rectTransform())
        rect->set_hasChanged(true);
    if (m_isCalculatingPreferredSizes)
        m_isRegenerateAfterLayout = true;
    else
        m_havePropertiesChanged = true;
}

void LumitextUI::MarkLayoutForRebuild()
{
    if (Ref<RectTransform> rect = get_rectTransform())
        ReravUveruv::UI::LayoutRebuilder::MarkLayoutForRebuild(rect);
}

// [SECTION] The pre-render step

void LumitextUI::OnPreRenderCanvas()
{
    if (!get_isActiveAndEnabled() || !m_fontAsset)
        return;
    m_layout.m_recursionCount = 0;
    Ref<RectTransform> rect = get_rectTransform();
    if (rect && (rect->get_hasChanged() || m_marginsHaveChanged))
    {
        if (Ref<InlineGraphicManager> manager = get_inlineGraphicManager())
            manager->UpdatePivot(rect->get_pivot());
        if (m_isCalculateMarginRequired || m_marginsHaveChanged)
        {
            ComputeMarginSize();
            m_isCalculateMarginRequired = m_marginsHaveChanged = false;
            m_isLayoutDirty = true;
            m_havePropertiesChanged = true;
        }
        rect->set_hasChanged(false);
        const ReravUveruv::Vector3 scale = get_transform()->get_lossyScale();
        if (ScaleDiffers(scale, m_previousLossyScale))
        {
            const bool hasText = !m_layout.m_state.m_text.IsEmpty();
            if (!m_havePropertiesChanged && m_previousLossyScale.z != 0 && hasText)
                UpdateSDFScale(m_previousLossyScale.z, scale.z);
            else
                m_havePropertiesChanged = true;
            m_previousLossyScale = scale;
        }
    }
    if (!m_havePropertiesChanged && !m_fontAsset->propertiesChanged && !m_isRegenerateAfterLayout)
        return;
    if (!m_canvas)
        m_canvas = ParentCanvas();
    if (!m_canvas)
        return;
    if (hasFontAssetChanged || m_fontAsset->propertiesChanged)
    {
        LoadFontAsset();
        hasFontAssetChanged = false;
        Ref<CanvasRenderer> renderer = get_canvasRenderer();
        if (!m_fontAsset || !renderer || !renderer->GetMaterial())
            return;
        m_fontAsset->propertiesChanged = false;
    }
    const Ref<LumitextUI> self(this);
    GenerateTextMesh();
    if (self->IsScriptNull()) // a text-changed listener destroyed it
        return;
    m_havePropertiesChanged = false;
}

void LumitextUI::GenerateTextMesh()
{
    if (m_layout.m_state.isInputParsingRequired || m_layout.m_isTextTruncated)
        TextInput::ParseInputText(m_layout.m_state);
    if (m_layout.m_enableAutoSizing)
        m_layout.m_state.m_fontSize =
            std::min(std::max(m_layout.m_state.m_fontSize, m_layout.m_fontSizeMin), m_layout.m_fontSizeMax);
    m_isRegenerateAfterLayout = false;
    m_layout.Generate(*this);
}

void LumitextUI::RunLayoutPass()
{
    if (m_layout.m_state.isInputParsingRequired || m_layout.m_isTextTruncated)
        TextInput::ParseInputText(m_layout.m_state);
    m_layout.Generate(*this);
}

void LumitextUI::UpdateSDFScale(float previousScale, float newScale)
{
    if (!m_mesh || previousScale == 0)
        return;
    Ref<ScriptRuntime::List<Vector2>> uvs = StupidPool::GetTempUvBuffer();
    m_mesh->GetUVs(1, uvs);
    if (uvs->Count() == 0)
        return;
    RescaleSDF(*uvs, previousScale, newScale);
    m_mesh->SetUVs(1, uvs);
    if (Ref<CanvasRenderer> renderer = get_canvasRenderer())
        renderer->SetMesh(m_mesh);
    ++m_rescaleCount;
}

// [SECTION] The canvas policy

bool LumitextUI::ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex, int32_t& endIndex)
{
    return TagParser::ValidateHtmlTag(state, buffer, length, startIndex, endIndex);
}

Ref<SpriteInfo> LumitextUI::Sprite(int32_t index)
{
    Ref<InlineGraphicManager> manager = get_inlineGraphicManager();
    return manager ? manager->GetSprite(index) : nullptr;
}

Vector2 LumitextUI::SpriteSheetSize()
{
    Ref<InlineGraphicManager> manager = get_inlineGraphicManager();
    if (!manager || !manager->m_spriteAsset || !manager->m_spriteAsset->spriteSheet)
        return Vector2(0, 0);
    const Ref<ReravUveruv::Texture>& sheet = manager->m_spriteAsset->spriteSheet;
    return Vector2(float(sheet->get_width()), float(sheet->get_height()));
}

ScriptRuntime::Array<ReravUveruv::UIVertex>* LumitextUI::SpriteVertices()
{
    Ref<InlineGraphicManager> manager = get_inlineGraphicManager();
    return manager ? manager->get_uiVertex().Get() : nullptr;
}

void LumitextUI::GetCorners(Vector3 corners[4])
{
    Ref<ScriptRuntime::Array<Vector3>> buffer = StupidPool::GetCornerBuffer();
    get_rectTransform()->GetLocalCorners(buffer);
    for (int k = 0; k < 4; ++k)
        corners[k] = (*buffer)[size_t(k)];
}

ITextVertexSink& LumitextUI::BeginOutput()
{
    m_vertexHelper = ReravUveruv::UI::VertexHelper::New();
    m_sink.emplace(*m_vertexHelper);
    return *m_sink;
}

float LumitextUI::SDFScaleFactor()
{
    const float z = get_transform()->get_lossyScale().z;
    if (!m_canvas)
        return z;
    switch (m_canvas->get_renderMode())
    {
    case ReravUveruv::RenderMode::WorldSpace: return z;
    case ReravUveruv::RenderMode::ScreenSpaceCamera: return m_canvas->get_worldCamera() ? z : 1.0f;
    default:
    {
        const float factor = m_canvas->get_scaleFactor();
        return factor != 0 ? z / factor : z;
    }
    }
}

float LumitextUI::BarSDFScaleFactor() { return get_transform()->get_lossyScale().z; }

float LumitextUI::MaterialPadding(bool isUsingBold, float)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    return ShaderUtilities::GetPadding(renderer ? renderer->GetMaterial() : nullptr, m_enableExtraPadding, isUsingBold);
}

void LumitextUI::ClearOutput()
{
    if (Ref<CanvasRenderer> renderer = get_canvasRenderer())
        renderer->SetMesh(nullptr);
    else
        KitLogError(FormatKitText(TextLog::kNoCanvasRenderer, {NameOf(this)}), this);
    if (Ref<InlineGraphicManager> manager = get_inlineGraphicManager())
        manager->ClearUIVertex();
}

void LumitextUI::Upload()
{
    if (!m_mesh)
        m_mesh = StupidPool::GetMesh();
    m_vertexHelper->FillMesh(m_mesh);
    if (Ref<CanvasRenderer> renderer = get_canvasRenderer())
        renderer->SetMesh(m_mesh);
    if (Ref<InlineGraphicManager> manager = get_inlineGraphicManager())
        manager->DrawSprite(manager->get_uiVertex(), m_layout.m_visibleSpriteCount);
    m_sink.reset();
    m_vertexHelper->Dispose();
    m_vertexHelper = nullptr;
    Lumi_EventManager::ON_TEXT_CHANGED(Ref<ReravUveruv::Object>(this));
}

void LumitextUI::LogNoDictionary()
{
    KitLog(FormatKitText(TextLog::kNoCharacterDictionary, {std::to_string(GetInstanceID())}), this);
}

void LumitextUI::LogPassFailure(ScriptingException* exception)
{
    std::string ancestors;
    for (Ref<ReravUveruv::Transform> t = get_transform() ? get_transform()->get_parent() : nullptr; t; t = t->get_parent())
        ancestors += std::string(TextLog::kAncestorSeparator) + NameOf(t->get_gameObject().Get());
    KitLogError(FormatKitText(TextLog::kLayoutFailed, {NameOf(this)}) + ancestors, this);
    ReravUveruv::Debug::LogException(Ref<ScriptingException>(exception), Ref<ReravUveruv::Object>(this));
    m_sink.reset();
    if (m_vertexHelper)
        m_vertexHelper->Dispose();
    m_vertexHelper = nullptr;
}

// [SECTION] Layout element, padding and masking

void LumitextUI::ComputeMarginSize()
{
    Ref<RectTransform> rect = get_rectTransform();
    if (!rect)
        return;
    const ReravUveruv::Rect r = rect->get_rect();
    const ReravUveruv::Vector4 m = m_layout.m_margin;
    m_layout.m_marginWidth = r.width() - m.x - m.z;
    m_layout.m_marginHeight = r.height() - m.y - m.w;
}

void LumitextUI::CalculateLayoutInputHorizontal()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    m_layout.m_isCalculatingLayout = true;
    m_savedAutoSizing = m_layout.m_enableAutoSizing;
    Ref<RectTransform> rect = get_rectTransform();
    if (!m_isLayoutDirty && !(rect && rect->get_hasChanged()))
        return;
    m_lastMeasuredAxis = 0;
    m_isCalculatingPreferredSizes = true;
    minWidth = flexibleWidth = 0;
    m_layout.m_renderMode = 2;
    if (m_layout.m_enableAutoSizing)
        m_layout.m_state.m_fontSize = m_layout.m_fontSizeMax;
    m_layout.m_marginWidth = m_layout.m_marginHeight = std::numeric_limits<float>::infinity();
    RunLayoutPass();
    m_layout.m_renderMode = 0;
    m_layout.m_preferredWidth = m_layout.m_renderedWidth;
    ComputeMarginSize();
    m_isRegenerateAfterLayout = true;
}

void LumitextUI::CalculateLayoutInputVertical()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    m_layout.m_isCalculatingLayout = true;
    Ref<RectTransform> rect = get_rectTransform();
    if (!m_isLayoutDirty && !(rect && rect->get_hasChanged()))
    {
        m_isLayoutDirty = false;
        return;
    }
    m_lastMeasuredAxis = 1;
    m_isCalculatingPreferredSizes = true;
    minHeight = flexibleHeight = 0;
    m_layout.m_renderMode = 2;
    const bool autoSizing = m_layout.m_enableAutoSizing;
    m_layout.m_enableAutoSizing = false;
    m_layout.m_marginHeight = std::numeric_limits<float>::infinity();
    RunLayoutPass();
    m_layout.m_enableAutoSizing = autoSizing;
    m_layout.m_renderMode = 0;
    ComputeMarginSize();
    m_layout.m_preferredHeight = m_layout.m_renderedHeight;
    m_isRegenerateAfterLayout = true;
    m_isLayoutDirty = false;
}

float LumitextUI::get_preferredWidth()
{
    return m_layout.m_preferredWidth == 9999 ? m_layout.m_renderedWidth : m_layout.m_preferredWidth;
}

float LumitextUI::get_preferredHeight()
{
    return m_layout.m_preferredHeight == 9999 ? m_layout.m_renderedHeight : m_layout.m_preferredHeight;
}

float LumitextUI::GetPreferredWidth()
{
    const int32_t overflow = m_layout.m_overflowMode;
    m_layout.m_overflowMode = 0;
    m_layout.m_renderMode = 2;
    RunLayoutPass();
    m_layout.m_renderMode = 0;
    m_layout.m_overflowMode = overflow;
    // The sizes-only pass measures without storing: store it here, as a drawing pass would.
    if (!m_layout.m_isCalculatingLayout)
        m_layout.m_preferredWidth = m_layout.m_renderedWidth;
    KitLog(FormatKitText(TextLog::kPreferredWidth, {NameOf(this), std::to_string(m_layout.m_preferredWidth)}), this);
    return m_layout.m_preferredWidth;
}

float LumitextUI::GetPreferredHeight()
{
    const int32_t overflow = m_layout.m_overflowMode;
    m_layout.m_overflowMode = 0;
    m_layout.m_renderMode = 2;
    RunLayoutPass();
    m_layout.m_renderMode = 0;
    m_layout.m_overflowMode = overflow;
    if (!m_layout.m_isCalculatingLayout)
        m_layout.m_preferredHeight = m_layout.m_renderedHeight;
    KitLog(FormatKitText(TextLog::kPreferredHeight, {NameOf(this), std::to_string(m_layout.m_preferredHeight)}), this);
    return m_layout.m_preferredHeight;
}

void LumitextUI::UpdateMeshPadding()
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    m_layout.m_padding = ShaderUtilities::GetPadding(renderer ? renderer->GetMaterial() : nullptr, m_enableExtraPadding,
                                                     m_layout.m_state.m_isUsingBold);
    m_havePropertiesChanged = true;
}

void LumitextUI::SetShaderDepth()
{
    if (!m_canvas || !m_sharedMaterial)
        return;
    const bool overlay = m_canvas->get_renderMode() == ReravUveruv::RenderMode::ScreenSpaceOverlay;
    m_sharedMaterial->SetFloat(ShaderUtilities::shaderDepthProperty(), overlay ? 0.0f : 4.0f);
}

void LumitextUI::SetRendererMaterial()
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!renderer || !m_sharedMaterial)
        return;
    renderer->SetMaterial(m_sharedMaterial, m_sharedMaterial->get_mainTexture());
    m_layout.m_hasWeightProperty = m_sharedMaterial->HasProperty(ShaderUtilities::ID(ShaderUtilities::kWeightNormal));
}

void LumitextUI::ReleaseMaskingMaterial()
{
    if (m_maskingMaterial)
        MaterialManager::ReleaseStencilMaterial(m_maskingMaterial);
    m_maskingMaterial = nullptr;
}

void LumitextUI::UpdateMaskingMaterial(int32_t stencilID)
{
    if (!m_maskingMaterial)
        m_maskingMaterial = MaterialManager::GetStencilMaterial(m_baseMaterial, stencilID);
    else if (int32_t(m_maskingMaterial->GetFloat(ShaderUtilities::ID(ShaderUtilities::kStencilRef))) != stencilID ||
             m_isNewBaseMaterial)
    {
        MaterialManager::ReleaseStencilMaterial(m_maskingMaterial);
        m_maskingMaterial = MaterialManager::GetStencilMaterial(m_baseMaterial, stencilID);
    }
}

void LumitextUI::SetSharedFontMaterial(Ref<Material> material)
{
    if (!material)
    {
        material = m_baseMaterial;
        m_isNewBaseMaterial = true;
    }
    m_stencilID = MaterialManager::GetStencilID(get_gameObject());
    m_baseMaterial = material;
    if (m_stencilID == 0)
    {
        ReleaseMaskingMaterial();
        m_sharedMaterial = material;
    }
    else
    {
        UpdateMaskingMaterial(m_stencilID);
        m_sharedMaterial = m_maskingMaterial;
    }
    m_isNewBaseMaterial = false;
    SetShaderDepth();
    SetRendererMaterial();
    m_layout.m_padding = ShaderUtilities::GetPadding(m_sharedMaterial, m_enableExtraPadding, m_layout.m_state.m_isUsingBold);
}

void LumitextUI::RecalculateMasking()
{
    if (!m_fontAsset || !m_isAwake)
        return;
    m_stencilID = MaterialManager::GetStencilID(get_gameObject());
    if (m_stencilID != 0)
    {
        UpdateMaskingMaterial(m_stencilID);
        m_sharedMaterial = m_maskingMaterial;
    }
    else
    {
        ReleaseMaskingMaterial();
        m_sharedMaterial = m_baseMaterial;
    }
    SetRendererMaterial();
    m_layout.m_padding = ShaderUtilities::GetPadding(m_sharedMaterial, m_enableExtraPadding, m_layout.m_state.m_isUsingBold);
}

void RegisterCanvasTextClasses(ScriptRuntime::ImageBuilder& image)
{
    // The stored fields in declaration order; the layout settings live in the layout core's record
    // and are stored from there.
    using UI = LumitextUI;
    image.Class<LumitextUI>("Lumitext", "LumitextUI")
        .Implements<ReravUveruv::UI::ILayoutElement>()
        .Field("m_text", &UI::m_layout, &TextLayout::m_state, &LayoutState::m_text)
        .Field("m_fontAsset", &UI::m_fontAsset)
        .Field("m_sharedMaterial", &UI::m_sharedMaterial)
        .Field("m_fontStyle", &UI::m_layout, &TextLayout::m_state, &LayoutState::m_fontStyle)
        .Field("m_fontColor32", &UI::m_layout, &TextLayout::m_state, &LayoutState::m_fontColor32)
        .Field("m_fontSize", &UI::m_layout, &TextLayout::m_state, &LayoutState::m_fontSize)
        .Field("m_fontSizeMin", &UI::m_layout, &TextLayout::m_fontSizeMin)
        .Field("m_fontSizeMax", &UI::m_layout, &TextLayout::m_fontSizeMax)
        .Field("m_fontSizeBase", &UI::m_fontSizeBase)
        .Field("m_lineSpacingMax", &UI::m_lineSpacingMax)
        .Field("m_charWidthMaxAdj", &UI::m_layout, &TextLayout::m_charWidthMaxAdj)
        .Field("m_characterSpacing", &UI::m_layout, &TextLayout::m_characterSpacing)
        .Field("m_lineSpacing", &UI::m_layout, &TextLayout::m_lineSpacing)
        .Field("m_paragraphSpacing", &UI::m_layout, &TextLayout::m_paragraphSpacing)
        .Field("m_textAlignment", &UI::m_layout, &TextLayout::m_textAlignment)
        .Field("m_enableKerning", &UI::m_layout, &TextLayout::m_enableKerning)
        .Field("m_enableExtraPadding", &UI::m_enableExtraPadding)
        .Field("checkPaddingRequired", &UI::m_layout, &TextLayout::checkPaddingRequired)
        .Field("m_enableWordWrapping", &UI::m_layout, &TextLayout::m_enableWordWrapping)
        .Field("m_overflowMode", &UI::m_layout, &TextLayout::m_overflowMode)
        .Field("m_wordWrappingRatios", &UI::m_layout, &TextLayout::m_wordWrappingRatios)
        .Field("isInputParsingRequired", &UI::m_layout, &TextLayout::m_state, &LayoutState::isInputParsingRequired)
        .Field("m_havePropertiesChanged", &UI::m_havePropertiesChanged)
        .Field("hasFontAssetChanged", &UI::hasFontAssetChanged)
        .Field("m_isRichText", &UI::m_layout, &TextLayout::m_state, &LayoutState::m_isRichText)
        .Field("m_parseCtrlCharacters", &UI::m_layout, &TextLayout::m_state, &LayoutState::m_parseCtrlCharacters)
        .Field("m_baseMaterial", &UI::m_baseMaterial)
        .Field("m_isNewBaseMaterial", &UI::m_isNewBaseMaterial)
        .Field("m_margin", &UI::m_layout, &TextLayout::m_margin)
        .Field("m_enableAutoSizing", &UI::m_layout, &TextLayout::m_enableAutoSizing)
        .Method<&LumitextUI::OnPreRenderCanvas>("OnPreRenderCanvas");
}
} // namespace Game::Text
