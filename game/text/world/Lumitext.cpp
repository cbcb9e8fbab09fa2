#include "game/text/world/Lumitext.h"

#include "game/core/protocol/TextLayoutProtocol.h"
#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/services/EventManager.h"
#include "game/text/services/ShaderUtilities.h"
#include "game/text/services/StupidPool.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game::Text
{
namespace TextLog = Game::Protocol::Text::Log;
using ReravUveruv::Material;
using ScriptRuntime::ClassOf;

namespace
{
// Made by the component for itself: neither shown nor saved.
constexpr ReravUveruv::HideFlags kOwnMeshHideFlags = ReravUveruv::HideFlags(61);
constexpr ReravUveruv::HideFlags kHideInInspector = ReravUveruv::HideFlags(2);

std::string NameOf(ReravUveruv::Object* object) { return object ? object->get_name().ToUTF8() : std::string(); }

bool ScaleDiffers(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz >= ReravUveruv::kVectorEqualitySqrTolerance;
}

bool SameBytes(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool SameColor(const ReravUveruv::Color& a, const ReravUveruv::Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
ReravUveruv::Color ColorOf(Color32 c) { return ReravUveruv::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

bool IsAlive(ReravUveruv::Object* object) { return ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(object)); }

std::vector<Ref<Material>> SharedMaterialsOf(const Ref<ReravUveruv::Renderer>& renderer)
{
    std::vector<Ref<Material>> materials;
    if (!renderer)
        return materials;
    if (Ref<ScriptRuntime::Array<Ref<Material>>> array = renderer->get_sharedMaterials())
        for (size_t i = 0; i < array->GetLength(); ++i)
            materials.push_back((*array)[i]);
    return materials;
}
} // namespace

// Writes the core's quads (bottom-left, top-left, top-right, bottom-right) into the component's
// buffers from the write index on, in its own order (bottom-left, top-left, bottom-right,
// top-right); the normals, tangents and triangles are the buffers' fixed ones. A bar grows full
// buffers first, by twelve spare quads.
class Lumitext::BufferSink final : public ITextVertexSink
{
public:
    explicit BufferSink(Lumitext& text) : m_Text(text) {}
    int32_t VertexCount() override { return m_Text.m_vertexIndex; }
    void AddVertex(const Vector3& position, Color32 color, Vector2 uv, Vector2 uv2) override
    {
        const int32_t i = m_Text.m_vertexIndex;
        if (int64_t(i) + 1 > int64_t(m_Text.m_vertices->GetLength()))
            Grow(i);
        static constexpr int32_t kSlot[4] = {0, 1, 3, 2};
        const size_t at = size_t(i - i % 4 + kSlot[i % 4]);
        (*m_Text.m_vertices)[at] = position;
        (*m_Text.m_vertexColors)[at] = color;
        (*m_Text.m_uvs)[at] = uv;
        (*m_Text.m_uv2s)[at] = uv2;
        ++m_Text.m_vertexIndex;
    }
    void AddTriangle(int32_t, int32_t, int32_t) override {}
    void BeginBar() override
    {
        const int32_t i = m_Text.m_vertexIndex;
        if (int64_t(i) + 12 > int64_t(m_Text.m_vertices->GetLength()))
            Grow(i);
    }

private:
    void Grow(int32_t i) { m_Text.ResizeMeshBuffers((i + 12) / 4 + 12); }
    Lumitext& m_Text;
};

Lumitext::Lumitext()
{
    m_layout.m_wordWrappingRatios = 0.4f;
    m_vertices = ScriptRuntime::NewArray<Vector3>(0);
    m_normals = ScriptRuntime::NewArray<Vector3>(0);
    m_tangents = ScriptRuntime::NewArray<ReravUveruv::Vector4>(0);
    m_uvs = ScriptRuntime::NewArray<Vector2>(0);
    m_uv2s = ScriptRuntime::NewArray<Vector2>(0);
    m_vertexColors = ScriptRuntime::NewArray<Color32>(0);
    m_triangles = ScriptRuntime::NewArray<int32_t>(0);
}

// [SECTION] Properties

namespace
{
// Only a different value: store and flag; the parse too when asked.
template <class T>
void ChangeValue(Lumitext& text, T& field, T value, bool parse = false)
{
    if (field == value)
        return;
    field = value;
    text.m_havePropertiesChanged = true;
    if (parse)
        text.m_layout.m_state.isInputParsingRequired = true;
}
} // namespace

void Lumitext::set_text(String value)
{
    m_layout.m_state.m_text = value;
    m_inputSource = 0;
    m_havePropertiesChanged = true;
    m_layout.m_state.isInputParsingRequired = true;
}

void Lumitext::set_font(Ref<LumitextFont> value)
{
    if (m_fontAsset.Get() == value.Get())
        return;
    m_fontAsset = value;
    LoadFontAsset();
    m_havePropertiesChanged = true;
}

Ref<Material> Lumitext::get_fontMaterial()
{
    if (!m_fontMaterial)
        SetFontMaterial(m_sharedMaterial);
    return m_sharedMaterial;
}

void Lumitext::set_fontMaterial(Ref<Material> value)
{
    SetFontMaterial(value);
    m_havePropertiesChanged = true;
}

Ref<Material> Lumitext::get_fontSharedMaterial()
{
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    return renderer ? renderer->get_sharedMaterial() : nullptr;
}

void Lumitext::set_fontSharedMaterial(Ref<Material> value)
{
    if (m_sharedMaterial.Get() == value.Get())
        return;
    SetSharedFontMaterial(value);
    m_havePropertiesChanged = true;
}

void Lumitext::set_isOverlay(bool value)
{
    m_isOverlay = value;
    SetShaderType();
    m_havePropertiesChanged = true;
}

void Lumitext::set_color(Color value)
{
    if (SameColor(m_fontColor, value))
        return;
    m_fontColor = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_alpha(float value)
{
    m_fontColor.a = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_colorGradient(VertexGradient value)
{
    m_fontColorGradient = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_enableVertexGradient(bool value)
{
    m_enableVertexGradient = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_faceColor(Color32 value)
{
    if (SameBytes(m_faceColor, value))
        return;
    SetFaceColor(value);
    m_havePropertiesChanged = true;
    m_faceColor = value;
}

void Lumitext::set_outlineColor(Color32 value)
{
    if (SameBytes(m_outlineColor, value))
        return;
    SetOutlineColor(value);
    m_havePropertiesChanged = true;
    m_outlineColor = value;
}

void Lumitext::set_outlineWidth(float value)
{
    SetOutlineThickness(value);
    m_havePropertiesChanged = true;
    m_outlineWidth = value;
}

void Lumitext::set_fontSize(float value) { ChangeValue(*this, m_layout.m_state.m_fontSize, value); }

void Lumitext::set_fontStyle(int32_t value)
{
    m_layout.m_state.m_fontStyle = value;
    m_havePropertiesChanged = true;
    m_layout.checkPaddingRequired = true;
}

void Lumitext::set_characterSpacing(float value) { ChangeValue(*this, m_layout.m_characterSpacing, value); }
void Lumitext::set_lineSpacing(float value) { ChangeValue(*this, m_layout.m_lineSpacing, value); }
void Lumitext::set_paragraphSpacing(float value) { ChangeValue(*this, m_layout.m_paragraphSpacing, value); }

void Lumitext::set_richText(bool value)
{
    m_layout.m_state.m_isRichText = value;
    m_havePropertiesChanged = true;
    m_layout.m_state.isInputParsingRequired = true;
}

void Lumitext::set_parseCtrlCharacters(bool value)
{
    m_layout.m_state.m_parseCtrlCharacters = value;
    m_havePropertiesChanged = true;
    m_layout.m_state.isInputParsingRequired = true;
}

void Lumitext::set_lineLength(float) { KitLogWarning(TextLog::kLineLengthObsolete, this); }

void Lumitext::set_OverflowMode(int32_t value)
{
    m_layout.m_overflowMode = value;
    m_havePropertiesChanged = true;
}

ReravUveruv::Bounds Lumitext::get_bounds()
{
    if (!m_mesh)
        return ReravUveruv::Bounds();
    return m_mesh->get_bounds();
}

void Lumitext::set_alignment(int32_t value) { ChangeValue(*this, m_layout.m_textAlignment, value); }
void Lumitext::set_enableKerning(bool value) { ChangeValue(*this, m_layout.m_enableKerning, value); }
void Lumitext::set_overrideColorTags(bool value) { ChangeValue(*this, m_overrideHtmlColors, value); }

void Lumitext::set_extraPadding(bool value)
{
    if (m_enableExtraPadding == value)
        return;
    m_enableExtraPadding = value;
    m_havePropertiesChanged = true;
    m_layout.checkPaddingRequired = true;
}

void Lumitext::set_enableWordWrapping(bool value) { ChangeValue(*this, m_layout.m_enableWordWrapping, value, true); }
void Lumitext::set_horizontalMapping(TextureMappingOptions value) { ChangeValue(*this, m_horizontalMapping, value); }
void Lumitext::set_verticalMapping(TextureMappingOptions value) { ChangeValue(*this, m_verticalMapping, value); }
void Lumitext::set_ignoreVisibility(bool value) { ChangeValue(*this, m_ignoreCulling, value); }
void Lumitext::set_maxVisibleCharacters(int32_t value) { ChangeValue(*this, m_maxVisibleCharacters, value); }
void Lumitext::set_maxVisibleLines(int32_t value) { ChangeValue(*this, m_maxVisibleLines, value, true); }

void Lumitext::set_isOrthographic(bool value)
{
    m_isOrthographic = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_renderMode(int32_t value)
{
    m_layout.m_renderMode = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_pageToDisplay(int32_t value)
{
    m_pageToDisplay = value;
    m_havePropertiesChanged = true;
}

void Lumitext::set_enableCulling(bool value)
{
    m_isCullingEnabled = value;
    SetCulling();
    m_havePropertiesChanged = true;
}

int32_t Lumitext::get_sortingLayerID()
{
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    return renderer ? renderer->get_sortingLayerID() : 0;
}

void Lumitext::set_sortingLayerID(int32_t value)
{
    if (Ref<ReravUveruv::Renderer> renderer = get_renderer())
        renderer->set_sortingLayerID(value);
}

int32_t Lumitext::get_sortingOrder()
{
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    return renderer ? renderer->get_sortingOrder() : 0;
}

void Lumitext::set_sortingOrder(int32_t value)
{
    if (Ref<ReravUveruv::Renderer> renderer = get_renderer())
        renderer->set_sortingOrder(value);
}

Ref<TextContainer> Lumitext::get_textContainer()
{
    if (!m_textContainer)
        m_textContainer = GetComponent<TextContainer>();
    return m_textContainer;
}

void Lumitext::set_maskType(int32_t value)
{
    m_maskType = value;
    SetMask(value);
}

Ref<ReravUveruv::Renderer> Lumitext::get_renderer()
{
    if (!m_renderer)
        m_renderer = GetComponent<ReravUveruv::Renderer>();
    return m_renderer;
}

Ref<ReravUveruv::Transform> Lumitext::get_transform()
{
    if (!m_transform)
        m_transform = Component::get_transform();
    return m_transform;
}

// [SECTION] Operations

void Lumitext::ForceMeshUpdate()
{
    m_havePropertiesChanged = true;
    OnWillRenderObject();
}

void Lumitext::UpdateMeshPadding()
{
    RecomputePadding();
    m_havePropertiesChanged = true;
}

void Lumitext::ParseInputText()
{
    m_layout.m_state.isInputParsingRequired = false;
    if (m_inputSource == 0)
        TextInput::StringToCharArray(m_layout.m_state, m_layout.m_state.m_text, m_layout.m_state.m_charBuffer);
}

void Lumitext::RecomputePadding()
{
    const std::vector<Ref<Material>> materials = SharedMaterialsOf(get_renderer());
    m_layout.m_padding = ShaderUtilities::GetPadding(&materials, m_enableExtraPadding, m_layout.m_state.m_isUsingBold);
}

// [SECTION] Material switches

Ref<Material> Lumitext::RendererMaterialInstance()
{
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    return renderer ? renderer->get_material() : nullptr;
}

void Lumitext::SetFontMaterial(Ref<Material> material)
{
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    if (!renderer)
        return;
    renderer->set_material(material);
    m_fontMaterial = m_sharedMaterial = renderer->get_material();
    RecomputePadding();
}

void Lumitext::SetSharedFontMaterial(Ref<Material> material)
{
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    if (!renderer)
        return;
    renderer->set_sharedMaterial(material);
    m_sharedMaterial = renderer->get_sharedMaterial();
    RecomputePadding();
}

void Lumitext::SetFaceColor(Color32 color)
{
    Ref<Material> instance = RendererMaterialInstance();
    if (!instance)
        return;
    instance->SetColor(ShaderUtilities::ID(ShaderUtilities::kFaceColor), ColorOf(color));
    if (!m_fontMaterial)
        m_fontMaterial = instance;
    m_sharedMaterial = m_fontMaterial;
}

void Lumitext::SetOutlineColor(Color32 color)
{
    Ref<Material> instance = RendererMaterialInstance();
    if (!instance)
        return;
    instance->SetColor(ShaderUtilities::ID(ShaderUtilities::kOutlineColor), ColorOf(color));
    if (!m_fontMaterial)
        m_fontMaterial = instance;
    m_sharedMaterial = m_fontMaterial;
}

void Lumitext::SetOutlineThickness(float thickness)
{
    Ref<Material> instance = RendererMaterialInstance();
    if (!instance)
        return;
    instance->SetFloat(ShaderUtilities::ID(ShaderUtilities::kOutlineWidth), std::clamp(thickness, 0.0f, 1.0f));
    m_fontMaterial = m_sharedMaterial = instance;
    m_layout.m_padding = ShaderUtilities::GetPadding(instance, m_enableExtraPadding, m_layout.m_state.m_isUsingBold);
}

void Lumitext::SetShaderType()
{
    Ref<Material> instance = RendererMaterialInstance();
    if (!instance)
        return;
    instance->SetFloat(ShaderUtilities::shaderDepthProperty(), m_isOverlay ? 8.0f : 4.0f);
    instance->set_renderQueue(m_isOverlay ? 4000 : -1);
    m_sharedMaterial = instance;
}

void Lumitext::SetCulling()
{
    if (Ref<Material> instance = RendererMaterialInstance())
        instance->SetFloat(ShaderUtilities::cullModeProperty(), m_isCullingEnabled ? 2.0f : 0.0f);
}

void Lumitext::CreateMaterialInstance()
{
    if (!m_sharedMaterial)
        return;
    Ref<Material> instance = Material::New(m_sharedMaterial);
    instance->set_shaderKeywords(m_sharedMaterial->get_shaderKeywords());
    instance->set_name(String(instance->get_name().ToUTF8() + Protocol::Text::kMaterialInstanceSuffix));
    m_fontMaterial = instance;
}

void Lumitext::SetPerspectiveCorrection()
{
    if (m_sharedMaterial)
        m_sharedMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kPerspectiveFilter), m_isOrthographic ? 0.0f : 0.875f);
}

void Lumitext::UpdateEnvMapMatrix()
{
    if (!m_sharedMaterial || !m_sharedMaterial->HasProperty(ShaderUtilities::ID(ShaderUtilities::kEnvMap)) ||
        !m_sharedMaterial->GetTexture(ShaderUtilities::ID(ShaderUtilities::kEnvMap)))
        return;
    const ReravUveruv::Vector4 euler = m_sharedMaterial->GetVector(ShaderUtilities::ID(ShaderUtilities::kEnvRotation));
    m_envMapMatrix = ReravUveruv::Matrix4x4::TRS(Vector3(0, 0, 0), ReravUveruv::Quaternion::Euler(euler.x, euler.y, euler.z),
                                                 Vector3(1, 1, 1));
    m_sharedMaterial->SetMatrix(ShaderUtilities::ID(ShaderUtilities::kEnvMatrix), m_envMapMatrix);
}

// [SECTION] Masking

namespace
{
// Keyword k (1 to 3) on when it is `on`, every other one off.
void SelectMaskKeyword(Material& material, int32_t on)
{
    for (int32_t k = 1; k <= 3; ++k)
    {
        if (k == on)
            material.EnableKeyword(ShaderUtilities::maskKeyword(k));
        else
            material.DisableKeyword(ShaderUtilities::maskKeyword(k));
    }
}
} // namespace

void Lumitext::SetMask(int32_t type)
{
    if (!m_sharedMaterial || type < 0 || type > 2)
        return;
    SelectMaskKeyword(*m_sharedMaterial, type == 0 ? 0 : type == 1 ? 2 : 1);
}

void Lumitext::SetMask(int32_t type, ReravUveruv::Vector4 rect)
{
    SetMask(type);
    SetMaskCoordinates(rect);
}

void Lumitext::SetMask(int32_t type, ReravUveruv::Vector4 rect, float softnessX, float softnessY)
{
    SetMask(type);
    SetMaskCoordinates(rect, softnessX, softnessY);
}

void Lumitext::SetMaskCoordinates(ReravUveruv::Vector4 rect)
{
    if (m_sharedMaterial)
        m_sharedMaterial->SetVector(ShaderUtilities::ID(ShaderUtilities::kMaskCoord), rect);
}

void Lumitext::SetMaskCoordinates(ReravUveruv::Vector4 rect, float softnessX, float softnessY)
{
    SetMaskCoordinates(rect);
    if (!m_sharedMaterial)
        return;
    m_sharedMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessX), softnessX);
    m_sharedMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessY), softnessY);
}

void Lumitext::EnableMasking()
{
    if (!m_sharedMaterial || !m_sharedMaterial->HasProperty(ShaderUtilities::ID(ShaderUtilities::kMaskCoord)))
        return;
    SelectMaskKeyword(*m_sharedMaterial, 1);
    m_isMaskingEnabled = true;
    UpdateMask();
}

void Lumitext::DisableMasking()
{
    if (!m_sharedMaterial || !m_sharedMaterial->HasProperty(ShaderUtilities::ID(ShaderUtilities::kMaskCoord)))
        return;
    SelectMaskKeyword(*m_sharedMaterial, 0);
    m_isMaskingEnabled = false;
    UpdateMask();
}

void Lumitext::UpdateMask()
{
    if (!m_isMaskingEnabled)
        return;
    if (!m_fontMaterial)
        CreateMaterialInstance();
    Ref<TextContainer> container = get_textContainer();
    if (!m_fontMaterial || !m_sharedMaterial || !container)
        return;
    const float w = container->get_width(), h = container->get_height();
    const Vector2 pivot = container->get_pivot();
    const ReravUveruv::Vector4 m = container->get_margins();
    float softX = std::min(std::min(m.x, m.z), m_sharedMaterial->GetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessX)));
    float softY = std::min(std::min(m.y, m.w), m_sharedMaterial->GetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessY)));
    softX = std::max(softX, 0.0f);
    softY = std::max(softY, 0.0f);
    const float l = std::max(m.x, 0.0f), t = std::max(m.y, 0.0f), r = std::max(m.z, 0.0f), b = std::max(m.w, 0.0f);
    const Vector2 centre(w * (0.5f - pivot.x) + (l - r) * 0.5f, h * (0.5f - pivot.y) + (b - t) * 0.5f);
    const Vector2 half((w - l - r) * 0.5f + softX, (h - t - b) * 0.5f + softY);
    m_fontMaterial->SetVector(ShaderUtilities::ID(ShaderUtilities::kMaskCoord), ReravUveruv::Vector4(centre.x, centre.y, half.x, half.y));
    m_fontMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessX), softX);
    m_fontMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessY), softY);
}

// [SECTION] Font loading

void Lumitext::LoadFontAsset()
{
    ShaderUtilities::GetShaderPropertyIDs();
    Ref<ReravUveruv::Renderer> renderer = get_renderer();
    bool shadows = false;
    if (!m_fontAsset)
    {
        m_fontAsset = LMT_Settings::LoadDefaultFont();
        if (!m_fontAsset)
        {
            KitLogWarning(FormatKitText(TextLog::kNoFontAnywhere, {NameOf(this)}), this);
            m_layout.m_fontAsset = nullptr;
            return;
        }
        if (!m_fontAsset->get_characterDictionary())
            KitLog(FormatKitText(TextLog::kNoCharacterDictionary, {NameOf(this)}), this);
        if (renderer)
        {
            renderer->set_sharedMaterial(m_fontAsset->material);
            m_sharedMaterial = renderer->get_sharedMaterial();
            renderer->set_receiveShadows(false);
        }
        if (m_sharedMaterial)
        {
            m_sharedMaterial->SetFloat(ShaderUtilities::cullModeProperty(), 0.0f);
            m_sharedMaterial->SetFloat(ShaderUtilities::shaderDepthProperty(), 4.0f);
        }
    }
    else
    {
        if (!m_fontAsset->get_characterDictionary())
            m_fontAsset->ReadFontDefinition();
        Ref<Material> current = renderer ? renderer->get_sharedMaterial() : nullptr;
        const bool keep = current && current->get_mainTexture() && m_fontAsset->atlas &&
                          current->get_mainTexture()->GetInstanceID() == m_fontAsset->atlas->GetInstanceID();
        if (!keep && renderer)
            renderer->set_sharedMaterial(m_fontAsset->material);
        m_sharedMaterial = renderer ? renderer->get_sharedMaterial() : m_fontAsset->material;
        if (m_sharedMaterial)
        {
            m_sharedMaterial->SetFloat(ShaderUtilities::shaderDepthProperty(), 4.0f);
            shadows = m_sharedMaterial->get_passCount() >= 2;
        }
        if (renderer)
            renderer->set_receiveShadows(shadows);
    }
    if (renderer)
        renderer->set_shadowCastingMode(shadows ? ReravUveruv::Rendering::ShadowCastingMode::On
                                                : ReravUveruv::Rendering::ShadowCastingMode::Off);
    m_layout.m_fontAsset = m_fontAsset;
    m_layout.m_state.m_fontInfo = m_fontAsset->m_fontInfo;
    RecomputePadding();
    m_isMaskingEnabled = ShaderUtilities::IsMaskingEnabled(m_sharedMaterial);

    m_underlineGlyph = nullptr;
    if (auto dictionary = m_fontAsset->get_characterDictionary())
        if (auto it = dictionary->find(95); it != dictionary->end())
            m_underlineGlyph = it->second;
    if (!m_underlineGlyph)
        KitLogWarning(FormatKitText(TextLog::kNoUnderlineGlyph, {NameOf(m_fontAsset.Get())}), this);
}

// [SECTION] Engine messages

void Lumitext::Awake()
{
    const ReravUveruv::Color white(1, 1, 1, 1);
    if (SameColor(m_fontColor, white) && !SameColor(ColorOf(m_fontColor32), white))
    {
        KitLogWarning(TextLog::kFontColorMigrated, this);
        m_fontColor = ColorOf(m_fontColor32);
    }
    Ref<ReravUveruv::GameObject> go = get_gameObject();
    m_textContainer = GetComponent<TextContainer>();
    if (!m_textContainer)
        m_textContainer = go->AddComponent<TextContainer>();
    m_renderer = GetComponent<ReravUveruv::Renderer>();
    if (!m_renderer)
        m_renderer = go->AddComponent<ReravUveruv::MeshRenderer>();
    m_meshFilter = GetComponent<ReravUveruv::MeshFilter>();
    if (!m_meshFilter)
        m_meshFilter = go->AddComponent<ReravUveruv::MeshFilter>();
    // The container's own wake ran inside: this component may be gone.
    if (!IsAlive(this) || !m_meshFilter)
        return;
    m_transform = Component::get_transform();
    if (!m_mesh)
    {
        m_mesh = ReravUveruv::Mesh::New();
        m_mesh->set_hideFlags(kOwnMeshHideFlags);
        m_meshFilter->set_mesh(m_mesh);
    }
    m_meshFilter->set_hideFlags(kHideInInspector);

    LoadFontAsset();
    m_vertices = ScriptRuntime::NewArray<Vector3>(0);
    m_needsFirstAllocation = true;
    if (!m_fontAsset)
    {
        KitLogWarning(FormatKitText(TextLog::kNoFontOnAwake, {NameOf(this)}), this);
        return;
    }
    if (m_layout.m_fontSizeMin == 0)
        m_layout.m_fontSizeMin = m_layout.m_state.m_fontSize * 0.5f;
    if (m_layout.m_fontSizeMax == 0)
        m_layout.m_fontSizeMax = m_layout.m_state.m_fontSize * 2;
    m_layout.m_state.isInputParsingRequired = true;
    m_havePropertiesChanged = true;
}

void Lumitext::OnEnable()
{
    if (m_meshFilter && m_mesh && !m_meshFilter->get_sharedMesh())
        m_meshFilter->set_mesh(m_mesh);
    m_eventsRegistered = true;
}

void Lumitext::OnDestroy()
{
    if (m_mesh)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(m_mesh.Get()));
    m_mesh = nullptr;
    m_eventsRegistered = false;
}

void Lumitext::OnDidApplyAnimationProperties()
{
    m_havePropertiesChanged = true;
    m_isMaskUpdateRequired = true;
}

void Lumitext::OnWillRenderObject()
{
    if (!get_enabled())
        return;
    m_layout.m_recursionCount = 0;
    if (!m_fontAsset)
        return;
    Ref<ReravUveruv::Transform> transform = get_transform();
    if (transform && transform->get_hasChanged())
    {
        transform->set_hasChanged(false);
        if (Ref<TextContainer> container = get_textContainer(); container && container->get_hasChanged())
        {
            m_isMaskUpdateRequired = true;
            container->set_hasChanged(false);
            m_havePropertiesChanged = true;
        }
        const Vector3 scale = transform->get_lossyScale();
        if (ScaleDiffers(scale, m_previousLossyScale))
        {
            if (m_havePropertiesChanged || m_previousLossyScale.z == 0)
                m_havePropertiesChanged = true;
            else if (!m_layout.m_state.m_text.IsEmpty())
                UpdateSDFScale(m_previousLossyScale.z, scale.z);
            else
                m_havePropertiesChanged = true;
            m_previousLossyScale = scale;
        }
    }
    if (!m_havePropertiesChanged && !m_fontAsset->propertiesChanged)
        return;
    if (hasFontAssetChanged || m_fontAsset->propertiesChanged)
    {
        LoadFontAsset();
        hasFontAssetChanged = false;
        if (!m_fontAsset || !get_renderer() || !get_renderer()->get_sharedMaterial())
            return;
        m_fontAsset->propertiesChanged = false;
    }
    if (m_isMaskUpdateRequired)
    {
        UpdateMask();
        m_isMaskUpdateRequired = false;
    }
    if (m_layout.m_state.isInputParsingRequired || m_layout.m_isTextTruncated)
        ParseInputText();
    if (m_layout.m_enableAutoSizing)
        m_layout.m_state.m_fontSize =
            std::min(std::max(m_layout.m_state.m_fontSize, m_layout.m_fontSizeMin), m_layout.m_fontSizeMax);
    m_havePropertiesChanged = false;
    m_fontColor32 = Color32(m_fontColor);
    m_layout.m_state.m_fontColor32 = m_fontColor32;
    TakeContainerFrame();
    m_layout.Generate(*this);
}

void Lumitext::UpdateSDFScale(float previousScale, float newScale)
{
    for (Vector2& uv2 : *m_uv2s)
        uv2.y = newScale * (uv2.y / previousScale);
    if (m_mesh)
        m_mesh->set_uv2(m_uv2s);
    ++m_rescaleCount;
}

// [SECTION] The 3D policy

void Lumitext::GetCorners(Vector3 corners[4])
{
    Ref<TextContainer> container = get_textContainer();
    for (int k = 0; k < 4; ++k)
        corners[k] = container ? container->get_corners()[size_t(k)] : Vector3();
}

ITextVertexSink& Lumitext::BeginOutput()
{
    // The glyphs' quads are in place; the bars follow them.
    m_vertexIndex = m_layout.m_visibleCharacterCount * 4;
    m_sink = std::make_unique<BufferSink>(*this);
    return *m_sink;
}

float Lumitext::SDFScaleFactor()
{
    Ref<ReravUveruv::Transform> transform = get_transform();
    return transform ? transform->get_lossyScale().z : 1.0f;
}

float Lumitext::MaterialPadding(bool isUsingBold, float)
{
    const std::vector<Ref<Material>> materials = SharedMaterialsOf(get_renderer());
    m_isMaskingEnabled = ShaderUtilities::IsMaskingEnabled(m_sharedMaterial);
    return ShaderUtilities::GetPadding(&materials, m_enableExtraPadding, isUsingBold);
}

void Lumitext::ClearOutput()
{
    std::fill(m_vertices->begin(), m_vertices->end(), Vector3());
    if (m_mesh)
        m_mesh->set_vertices(m_vertices);
}

void Lumitext::Upload()
{
    if (!m_mesh)
        return;
    m_mesh->MarkDynamic();
    m_mesh->set_vertices(m_vertices);
    m_mesh->set_uv(m_uvs);
    m_mesh->set_uv2(m_uv2s);
    m_mesh->set_colors32(m_vertexColors);
}

bool Lumitext::FinishOutput(int32_t renderMode)
{
    m_sink.reset();
    std::fill(m_vertices->begin() + std::min<size_t>(size_t(m_vertexIndex), m_vertices->GetLength()), m_vertices->end(),
              Vector3());
    if (renderMode == 0)
        Upload();
    if (m_mesh)
        m_mesh->RecalculateBounds();
    // An unsized container takes the text's size, once: the pass runs again in it.
    Ref<TextContainer> container = get_textContainer();
    if (container && (container->get_isDefaultWidth() || container->get_isDefaultHeight()) && container->get_isAutoFitting())
    {
        const ReravUveruv::Vector4 m = container->get_margins();
        if (container->get_isDefaultWidth())
            container->set_width(m_layout.m_preferredWidth + m.x + m.z);
        if (container->get_isDefaultHeight())
            container->set_height(m_layout.m_preferredHeight + m.y + m.w);
        if (m_isMaskingEnabled)
            m_isMaskUpdateRequired = true;
        // Laid out again in it now: the fitting is no edit for the next render.
        container->set_hasChanged(false);
        TakeContainerFrame();
        return !container->get_isDefaultWidth() && !container->get_isDefaultHeight();
    }
    Lumi_EventManager::ON_TEXT_CHANGED(Ref<ReravUveruv::Object>(this));
    return false;
}

void Lumitext::TakeContainerFrame()
{
    Ref<TextContainer> container = get_textContainer();
    if (!container)
        return;
    const ReravUveruv::Vector4 margins = container->get_margins();
    m_layout.m_margin = margins;
    m_layout.m_marginWidth = container->get_width() - margins.x - margins.z;
    m_layout.m_marginHeight = container->get_height() - margins.y - margins.w;
}

bool Lumitext::IsWidthUnbounded()
{
    Ref<TextContainer> container = get_textContainer();
    return container && container->get_isDefaultWidth();
}

bool Lumitext::IsHeightUnbounded()
{
    Ref<TextContainer> container = get_textContainer();
    return container && container->get_isDefaultHeight();
}

// A container of size 0 x 0 that may not grow to its text has nowhere to show it.
bool Lumitext::HasNoArea()
{
    Ref<TextContainer> container = get_textContainer();
    return container && !container->get_isAutoFitting() && container->get_width() == 0 && container->get_height() == 0;
}

void Lumitext::ColorGlyph(LMT_CharacterInfo& record, bool substitute)
{
    const Color32 base = m_layout.m_state.m_fontColor32;
    const Color32 c = substitute ? Color32(255, 0, 0, 255) : m_overrideHtmlColors ? base : record.color;
    const uint8_t alpha = std::min(c.a, base.a);
    Color32 corners[4] = {c, c, c, c}; // bottom-left, top-left, top-right, bottom-right
    const bool tagged = !m_overrideHtmlColors && (c.r != base.r || c.g != base.g || c.b != base.b);
    if (m_enableVertexGradient && !substitute && !tagged)
    {
        corners[0] = Color32(m_fontColorGradient.bottomLeft);
        corners[1] = Color32(m_fontColorGradient.topLeft);
        corners[2] = Color32(m_fontColorGradient.topRight);
        corners[3] = Color32(m_fontColorGradient.bottomRight);
    }
    LMT_Vertex* const quad[4] = {&record.vertex_BL, &record.vertex_TL, &record.vertex_TR, &record.vertex_BR};
    for (int k = 0; k < 4; ++k)
    {
        quad[k]->color = corners[k];
        quad[k]->color.a = alpha;
    }
}

bool Lumitext::ReserveQuadAt(int32_t vertexIndex)
{
    if (vertexIndex < 0)
        return false;
    if (int64_t(vertexIndex) + 4 > int64_t(m_vertices->GetLength()))
        ResizeMeshBuffers(vertexIndex / 4 + 1);
    return int64_t(vertexIndex) + 4 <= int64_t(m_vertices->GetLength());
}

namespace
{
// A record's quad in the buffers' order: bottom-left, top-left, bottom-right, top-right.
const LMT_Vertex* QuadVertex(const LMT_CharacterInfo& r, int k)
{
    const LMT_Vertex* quad[4] = {&r.vertex_BL, &r.vertex_TL, &r.vertex_BR, &r.vertex_TR};
    return quad[k];
}
} // namespace

void Lumitext::WriteGlyph(const LMT_CharacterInfo& record)
{
    if (!ReserveQuadAt(record.vertexIndex))
        return;
    for (int k = 0; k < 4; ++k)
    {
        const size_t at = size_t(record.vertexIndex + k);
        const LMT_Vertex* v = QuadVertex(record, k);
        (*m_vertices)[at] = v->position;
        (*m_uvs)[at] = v->uv;
        (*m_vertexColors)[at] = v->color;
    }
}

void Lumitext::EmitGlyph(ITextVertexSink&, const LMT_CharacterInfo& record)
{
    if (!ReserveQuadAt(record.vertexIndex))
        return;
    for (int k = 0; k < 4; ++k)
    {
        const size_t at = size_t(record.vertexIndex + k);
        const LMT_Vertex* v = QuadVertex(record, k);
        (*m_vertices)[at] = v->position;
        (*m_uv2s)[at] = v->uv2;
    }
}

int32_t Lumitext::ShownPage(int32_t pageCount) { return std::clamp(m_pageToDisplay, 1, std::max(pageCount, 1)) - 1; }

const FaceMapping* Lumitext::GetFaceMapping()
{
    m_faceMapping.horizontal = int32_t(m_horizontalMapping);
    m_faceMapping.vertical = int32_t(m_verticalMapping);
    m_faceMapping.offset = m_uvOffset;
    m_faceMapping.lineOffset = m_uvLineOffset;
    m_faceMapping.textAlignment = m_layout.m_textAlignment;
    return &m_faceMapping;
}

bool Lumitext::IsBeyondVisibility(int32_t position, const LMT_CharacterInfo& record)
{
    return position >= m_maxVisibleCharacters || record.lineNumber >= m_maxVisibleLines;
}

void Lumitext::OnOverflow(int32_t mode)
{
    // Modes 2 and 4 clip to the container; the others draw unclipped.
    if (mode == 2 || mode == 4)
    {
        if (!m_isMaskingEnabled)
            EnableMasking();
    }
    else if (m_isMaskingEnabled)
        DisableMasking();
}

// [SECTION] Mesh buffers

namespace
{
// Quad k: the fixed normals, tangents and triangles.
void WriteQuadConstants(Lumitext& text, int32_t from, int32_t to)
{
    for (int32_t k = from; k < to; ++k)
    {
        const int32_t v = k * 4;
        for (int32_t j = 0; j < 4; ++j)
        {
            (*text.m_normals)[size_t(v + j)] = Vector3(0, 0, -1);
            (*text.m_tangents)[size_t(v + j)] = ReravUveruv::Vector4(-1, 0, 0, 1);
        }
        const int32_t triangle[6] = {v, v + 1, v + 2, v + 3, v + 2, v + 1};
        for (int32_t j = 0; j < 6; ++j)
            (*text.m_triangles)[size_t(k * 6 + j)] = triangle[j];
    }
}

template <class T>
void Resize(Ref<ScriptRuntime::Array<T>>& array, size_t length)
{
    Ref<ScriptRuntime::Array<T>> resized = ScriptRuntime::NewArray<T>(length);
    const size_t kept = array ? std::min(length, array->GetLength()) : 0;
    if (kept > 0)
        std::copy(array->begin(), array->begin() + kept, resized->begin());
    array = resized;
}
} // namespace

void Lumitext::SetMeshArrays(int32_t quads)
{
    quads = std::max(quads, 0);
    const size_t vertices = size_t(quads) * 4;
    m_vertices = ScriptRuntime::NewArray<Vector3>(vertices);
    m_normals = ScriptRuntime::NewArray<Vector3>(vertices);
    m_tangents = ScriptRuntime::NewArray<ReravUveruv::Vector4>(vertices);
    m_uvs = ScriptRuntime::NewArray<Vector2>(vertices);
    m_uv2s = ScriptRuntime::NewArray<Vector2>(vertices);
    m_vertexColors = ScriptRuntime::NewArray<Color32>(vertices);
    m_triangles = ScriptRuntime::NewArray<int32_t>(size_t(quads) * 6);
    WriteQuadConstants(*this, 0, quads);
    if (!m_mesh)
        return;
    m_mesh->set_vertices(m_vertices);
    m_mesh->set_uv(m_uvs);
    m_mesh->set_normals(m_normals);
    m_mesh->set_tangents(m_tangents);
    m_mesh->set_triangles(m_triangles);
    m_mesh->set_bounds(m_defaultBounds);
}

void Lumitext::ResizeMeshBuffers(int32_t quads)
{
    quads = std::max(quads, 0);
    const int32_t old = QuadCapacity();
    const size_t vertices = size_t(quads) * 4;
    Resize(m_vertices, vertices);
    Resize(m_normals, vertices);
    Resize(m_tangents, vertices);
    Resize(m_uvs, vertices);
    Resize(m_uv2s, vertices);
    Resize(m_vertexColors, vertices);
    Resize(m_triangles, size_t(quads) * 6);
    WriteQuadConstants(*this, old, quads);
    if (!m_mesh)
        return;
    m_mesh->set_vertices(m_vertices);
    m_mesh->set_normals(m_normals);
    m_mesh->set_tangents(m_tangents);
    m_mesh->set_triangles(m_triangles);
}

int32_t Lumitext::CountCharacters(const std::vector<int32_t>& codes, bool allocate)
{
    LayoutState& state = m_layout.m_state;
    state.m_isUsingBold = false;
    int32_t characters = 0;
    int64_t quads = 0;
    for (size_t i = 0; i < codes.size() && codes[i] != 0; ++i)
    {
        int32_t end = 0;
        if (codes[i] == '<' && state.m_isRichText &&
            ValidateTag(state, codes.data(), codes.size(), int32_t(i + 1), end))
        {
            i = size_t(end);
            if (state.m_style & kStyleBold)
                state.m_isUsingBold = true;
            if (state.m_style & kStyleUnderline)
                quads += 3;
            continue;
        }
        ++characters;
        const int32_t c = codes[i];
        if (c != 9 && c != 10 && c != 13 && c != 32 && c != 160)
            ++quads;
    }
    if (!allocate)
        return characters;
    const int32_t q = int32_t(std::min<int64_t>(quads, int64_t(1) << 28));
    if (int64_t(m_vertices->GetLength()) >= int64_t(q) * 4)
        return characters;
    if (m_needsFirstAllocation)
    {
        SetMeshArrays(q);
        m_needsFirstAllocation = false;
    }
    else
        SetMeshArrays(q <= 1024 ? int32_t(NextPowerOfTwo(q)) : q + 256);
    return characters;
}

int32_t Lumitext::SetArraySizes(const std::vector<int32_t>& codes) { return CountCharacters(codes, true); }
int32_t Lumitext::GetArraySizes(const std::vector<int32_t>& codes) { return CountCharacters(codes, false); }
int32_t Lumitext::SetArraySizes(LayoutState&, const std::vector<int32_t>& buffer) { return SetArraySizes(buffer); }

bool Lumitext::ValidateTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex, int32_t& endIndex)
{
    WorldTagContext context;
    context.marginWidth = m_layout.m_marginWidth;
    context.overflowMode = m_layout.m_overflowMode;
    context.textAlignment = m_layout.m_textAlignment;
    context.tabSize = m_layout.m_fontAsset ? float(m_layout.m_fontAsset->tabSize) : 0;
    return TagParser::ValidateWorldTag(state, context, buffer, length, startIndex, endIndex);
}

void Lumitext::LogNoDictionary()
{
    KitLog(FormatKitText(TextLog::kNoCharacterDictionary, {std::to_string(GetInstanceID())}), this);
}

void Lumitext::LogPassFailure(ScriptingException* exception)
{
    std::string ancestors;
    for (Ref<ReravUveruv::Transform> t = get_transform() ? get_transform()->get_parent() : nullptr; t; t = t->get_parent())
        ancestors += std::string(TextLog::kAncestorSeparator) + NameOf(t->get_gameObject().Get());
    KitLogError(FormatKitText(TextLog::kLayoutFailed, {NameOf(this)}) + ancestors, this);
    ReravUveruv::Debug::LogException(Ref<ScriptingException>(exception), Ref<ReravUveruv::Object>(this));
    m_sink.reset();
}

// [SECTION] Registration

void RegisterWorldTextClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<TextContainerAnchors>("Lumitext", "TextContainerAnchors");
    image.Enum<TextureMappingOptions>("Lumitext", "TextureMappingOptions");
    image.ValueType<VertexGradient>("Lumitext", "VertexGradient")
        .Serializable()
        .Field("topLeft", &VertexGradient::topLeft)
        .Field("topRight", &VertexGradient::topRight)
        .Field("bottomLeft", &VertexGradient::bottomLeft)
        .Field("bottomRight", &VertexGradient::bottomRight);
    image.Class<TextContainer>("Lumitext", "TextContainer")
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>([]() -> ::ScriptingObject* {
            return ReravUveruv::AddComponentMenu::Create(String(Protocol::Text::kTextContainerMenu)).Get();
        })
        .Field("m_pivot", &TextContainer::m_pivot)
        .Field("m_anchorPosition", &TextContainer::m_anchorPosition)
        .Field("m_rect", &TextContainer::m_rect)
        .Field("m_margins", &TextContainer::m_margins)
        .Method<&TextContainer::Awake>("Awake")
        .Method<&TextContainer::OnEnable>("OnEnable")
        .Method<&TextContainer::OnDisable>("OnDisable")
        .Method<&TextContainer::OnValidate>("OnValidate");
    image.Class<Lumitext>("Lumitext", "Lumitext")
        .Attribute<ReravUveruv::RequireComponent>([]() -> ::ScriptingObject* {
            return ReravUveruv::RequireComponent::Create(
                       ClassOf<ReravUveruv::MeshFilter>(), ClassOf<TextContainer>(), ClassOf<ReravUveruv::MeshRenderer>())
                .Get();
        })
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>([]() -> ::ScriptingObject* {
            return ReravUveruv::AddComponentMenu::Create(String(Protocol::Text::kWorldTextMenu)).Get();
        })
        .Field("m_text", &Lumitext::m_layout, &TextLayout::m_state, &LayoutState::m_text)
        .Field("m_fontAsset", &Lumitext::m_fontAsset)
        .Field("m_fontStyle", &Lumitext::m_layout, &TextLayout::m_state, &LayoutState::m_fontStyle)
        .Field("m_isOverlay", &Lumitext::m_isOverlay)
        .Field("m_fontColor32", &Lumitext::m_fontColor32)
        .Field("m_fontColor", &Lumitext::m_fontColor)
        .Field("m_fontColorGradient", &Lumitext::m_fontColorGradient)
        .Field("m_enableVertexGradient", &Lumitext::m_enableVertexGradient)
        .Field("m_faceColor", &Lumitext::m_faceColor)
        .Field("m_outlineColor", &Lumitext::m_outlineColor)
        .Field("m_fontSize", &Lumitext::m_layout, &TextLayout::m_state, &LayoutState::m_fontSize)
        .Field("m_fontSizeMin", &Lumitext::m_layout, &TextLayout::m_fontSizeMin)
        .Field("m_fontSizeMax", &Lumitext::m_layout, &TextLayout::m_fontSizeMax)
        .Field("m_fontSizeBase", &Lumitext::m_fontSizeBase)
        .Field("m_charSpacingMax", &Lumitext::m_charSpacingMax)
        .Field("m_lineSpacingMax", &Lumitext::m_lineSpacingMax)
        .Field("m_charWidthMaxAdj", &Lumitext::m_layout, &TextLayout::m_charWidthMaxAdj)
        .Field("m_characterSpacing", &Lumitext::m_layout, &TextLayout::m_characterSpacing)
        .Field("m_lineSpacing", &Lumitext::m_layout, &TextLayout::m_lineSpacing)
        .Field("m_paragraphSpacing", &Lumitext::m_layout, &TextLayout::m_paragraphSpacing)
        .Field("m_lineLength", &Lumitext::m_lineLength)
        .Field("m_anchor", &Lumitext::m_anchor)
        .Field("m_textAlignment", &Lumitext::m_layout, &TextLayout::m_textAlignment)
        .Field("m_enableKerning", &Lumitext::m_layout, &TextLayout::m_enableKerning)
        .Field("m_overrideHtmlColors", &Lumitext::m_overrideHtmlColors)
        .Field("m_enableExtraPadding", &Lumitext::m_enableExtraPadding)
        .Field("checkPaddingRequired", &Lumitext::m_layout, &TextLayout::checkPaddingRequired)
        .Field("m_enableWordWrapping", &Lumitext::m_layout, &TextLayout::m_enableWordWrapping)
        .Field("m_overflowMode", &Lumitext::m_layout, &TextLayout::m_overflowMode)
        .Field("m_wordWrappingRatios", &Lumitext::m_layout, &TextLayout::m_wordWrappingRatios)
        .Field("m_horizontalMapping", &Lumitext::m_horizontalMapping)
        .Field("m_verticalMapping", &Lumitext::m_verticalMapping)
        .Field("m_uvOffset", &Lumitext::m_uvOffset)
        .Field("m_uvLineOffset", &Lumitext::m_uvLineOffset)
        .Field("isInputParsingRequired", &Lumitext::m_layout, &TextLayout::m_state, &LayoutState::isInputParsingRequired)
        .Field("m_havePropertiesChanged", &Lumitext::m_havePropertiesChanged)
        .Field("hasFontAssetChanged", &Lumitext::hasFontAssetChanged)
        .Field("m_isRichText", &Lumitext::m_layout, &TextLayout::m_state, &LayoutState::m_isRichText)
        .Field("m_parseCtrlCharacters", &Lumitext::m_layout, &TextLayout::m_state, &LayoutState::m_parseCtrlCharacters)
        .Field("m_isRightToLeft", &Lumitext::m_isRightToLeft)
        .Field("m_inputSource", &Lumitext::m_inputSource)
        .Field("m_renderer", &Lumitext::m_renderer)
        .Field("m_ignoreCulling", &Lumitext::m_ignoreCulling)
        .Field("m_isOrthographic", &Lumitext::m_isOrthographic)
        .Field("m_isCullingEnabled", &Lumitext::m_isCullingEnabled)
        .Field("m_pageToDisplay", &Lumitext::m_pageToDisplay)
        .Field("m_maskType", &Lumitext::m_maskType)
        .Field("m_enableAutoSizing", &Lumitext::m_layout, &TextLayout::m_enableAutoSizing)
        .Method<&Lumitext::Awake>("Awake")
        .Method<&Lumitext::OnEnable>("OnEnable")
        .Method<&Lumitext::OnDisable>("OnDisable")
        .Method<&Lumitext::OnDestroy>("OnDestroy")
        .Method<&Lumitext::OnWillRenderObject>("OnWillRenderObject")
        .Method<&Lumitext::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
}
} // namespace Game::Text
