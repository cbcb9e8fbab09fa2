#include "game/text/assets/SpriteAsset.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/StyleSheet.h"
#include "game/text/records/RichTextComponent.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/services/EventManager.h"
#include "game/text/services/StupidPool.h"

#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game::Text
{
namespace TextProtocol = Game::Protocol::Text;
using ReravUveruv::Component;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::UIVertex;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

void SpriteAsset::OnValidate()
{
    Lumi_EventManager::ON_SPRITE_ASSET_PROPERTY_CHANGED(true, Ref<ReravUveruv::Object>(this));
}

Ref<LMT_Settings> LMT_Settings::Load()
{
    return ReravUveruv::As<LMT_Settings>(ReravUveruv::Resources::Load(String(TextProtocol::Resource::kSettings)).Get());
}

Ref<LumitextFont> LMT_Settings::LoadDefaultFont()
{
    if (Ref<LMT_Settings> settings = Load(); settings && settings->m_defaultFontAsset)
        return settings->m_defaultFontAsset;
    return ReravUveruv::As<LumitextFont>(ReravUveruv::Resources::Load(String(TextProtocol::Resource::kDefaultFont)).Get());
}

// [SECTION] InlineGraphic
Ref<ReravUveruv::Texture> InlineGraphic::get_mainTexture()
{
    if (texture)
        return texture;
    return Ref<ReravUveruv::Texture>(s_DefaultMainTexture.Get());
}

void InlineGraphic::Awake()
{
    MaskableGraphic::Awake();
    m_manager = GetComponentInParent<InlineGraphicManager>();
}

void InlineGraphic::OnEnable()
{
    MaskableGraphic::OnEnable();
    if (!m_RectTransform)
        m_RectTransform = ReravUveruv::As<RectTransform>(get_transform().Get());
    if (Ref<InlineGraphicManager> manager = m_manager.Lock(); manager && manager->m_spriteAsset)
        texture = manager->m_spriteAsset->spriteSheet;
}

void InlineGraphic::OnRectTransformDimensionsChange()
{
    if (!m_RectTransform)
        m_RectTransform = ReravUveruv::As<RectTransform>(get_transform().Get());
    if (!m_ParentRectTransform)
        if (Ref<ReravUveruv::Transform> parent = get_transform()->get_parent())
            m_ParentRectTransform = ReravUveruv::As<RectTransform>(parent.Get());
    if (!m_RectTransform || !m_ParentRectTransform)
        return;
    const Vector2 pivot = m_ParentRectTransform->get_pivot();
    if (m_RectTransform->get_pivot() != pivot)
        m_RectTransform->set_pivot(pivot);
}

// [SECTION] InlineGraphicManager
void InlineGraphicManager::set_inlineGraphic(Ref<InlineGraphic> value)
{
    if (m_inlineGraphic.Get() != value.Get())
        m_inlineGraphic = value;
}

void InlineGraphicManager::CacheTextComponents()
{
    Ref<ScriptRuntime::Array<Ref<Component>>> components = GetComponents<Component>();
    if (!components)
        return;
    for (size_t i = 0; i < components->GetLength(); ++i)
    {
        const Ref<Component>& component = (*components)[i];
        auto* text = dynamic_cast<IRichTextComponent*>(component.Get());
        if (!text)
            continue;
        ScriptRuntime::WeakRef<Component>& slot = text->IsCanvasText() ? m_textComponentUI : m_textComponent;
        if (!slot.Lock())
            slot = component;
    }
}

void InlineGraphicManager::RequestRegeneration(const ScriptRuntime::WeakRef<Component>& component)
{
    if (Ref<Component> text = component.Lock())
        if (auto* rich = dynamic_cast<IRichTextComponent*>(text.Get()))
            rich->set_havePropertiesChanged(true);
}

void InlineGraphicManager::Awake()
{
    CacheTextComponents();
    if (!m_textComponent.Lock() && !m_textComponentUI.Lock())
        KitLogWarning(TextProtocol::Log::kInlineGraphicsWithoutText, this);
    AddInlineGraphicsChild();
}

void InlineGraphicManager::OnEnable()
{
    if (!m_textComponent.Lock() || !m_textComponentUI.Lock())
        CacheTextComponents();
    m_uiVertex = ScriptRuntime::NewArray<UIVertex>(4);
    LoadSpriteAsset(m_spriteAsset);
}

void InlineGraphicManager::OnDestroy()
{
    if (m_inlineGraphic)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(m_inlineGraphic->get_gameObject().Get()));
}

void InlineGraphicManager::AddInlineGraphicsChild()
{
    if (m_inlineGraphic)
        return;
    Ref<GameObject> child = GameObject::New(String(TextProtocol::kInlineGraphicObjectName));
    child->AddComponent<RectTransform>();
    Ref<InlineGraphic> graphic = child->AddComponent<InlineGraphic>();
    if (!graphic)
        return;
    m_inlineGraphic = graphic;
    m_inlineGraphicRectTransform = ReravUveruv::As<RectTransform>(child->get_transform().Get());
    m_inlineGraphicCanvasRenderer = child->GetComponent<ReravUveruv::CanvasRenderer>();
    if (!m_inlineGraphicRectTransform)
        return;
    m_inlineGraphicRectTransform->SetParent(get_transform(), true);
    m_inlineGraphicRectTransform->set_localPosition(Vector3(0, 0, 0));
    m_inlineGraphicRectTransform->set_anchoredPosition3D(Vector3(0, 0, 0));
    m_inlineGraphicRectTransform->set_sizeDelta(Vector2(0, 0));
    m_inlineGraphicRectTransform->set_anchorMin(Vector2(0, 0));
    m_inlineGraphicRectTransform->set_anchorMax(Vector2(1, 1));
    CacheTextComponents();
}

void InlineGraphicManager::LoadSpriteAsset(Ref<SpriteAsset> spriteAsset)
{
    if (!spriteAsset)
    {
        Ref<LMT_Settings> settings = LMT_Settings::Load();
        if (settings && settings->m_defaultSpriteAsset)
            spriteAsset = settings->m_defaultSpriteAsset;
        else
            spriteAsset = ReravUveruv::As<SpriteAsset>(
                ReravUveruv::Resources::Load(String(TextProtocol::Resource::kDefaultSpriteAsset)).Get());
        if (!spriteAsset)
        {
            m_spriteAsset = nullptr;
            return;
        }
    }
    m_spriteAsset = spriteAsset;
    if (m_inlineGraphic)
        m_inlineGraphic->texture = spriteAsset->spriteSheet;
    RequestRegeneration(m_textComponent);
    RequestRegeneration(m_textComponentUI);
}

void InlineGraphicManager::AllocatedVertexBuffers(int32_t spriteCount)
{
    if (!m_inlineGraphic)
    {
        AddInlineGraphicsChild();
        LoadSpriteAsset(m_spriteAsset);
    }
    if (!m_uiVertex)
        m_uiVertex = ScriptRuntime::NewArray<UIVertex>(4);
    const int64_t needed = int64_t(spriteCount) * 4;
    if (int64_t(m_uiVertex->GetLength()) < needed)
        m_uiVertex = ScriptRuntime::NewArray<UIVertex>(size_t(NextPowerOfTwo(int32_t(std::min<int64_t>(needed, 1 << 30)))));
}

void InlineGraphicManager::UpdatePivot(Vector2 pivot)
{
    if (!m_inlineGraphicRectTransform && m_inlineGraphic)
        m_inlineGraphicRectTransform = ReravUveruv::As<RectTransform>(m_inlineGraphic->get_transform().Get());
    if (m_inlineGraphicRectTransform)
        m_inlineGraphicRectTransform->set_pivot(pivot);
}

void InlineGraphicManager::ClearUIVertex()
{
    if (!m_uiVertex || m_uiVertex->GetLength() == 0)
        return;
    for (size_t i = 0; i < m_uiVertex->GetLength(); ++i)
        (*m_uiVertex)[i] = UIVertex();
    if (m_inlineGraphicCanvasRenderer)
        m_inlineGraphicCanvasRenderer->Clear();
}

void InlineGraphicManager::DrawSprite(Ref<ScriptRuntime::Array<UIVertex>> vertices, int32_t spriteCount)
{
    if (!m_inlineGraphicCanvasRenderer && m_inlineGraphic)
        m_inlineGraphicCanvasRenderer = m_inlineGraphic->GetComponent<ReravUveruv::CanvasRenderer>();
    if (!m_inlineGraphicCanvasRenderer || !vertices)
        return;
    const int64_t count = std::min<int64_t>(int64_t(spriteCount) * 4, int64_t(vertices->GetLength()));
    m_inlineGraphicCanvasRenderer->SetVertices(vertices, int32_t(std::max<int64_t>(count, 0)));
    if (m_inlineGraphic)
        m_inlineGraphic->UpdateMaterial();
}

Ref<SpriteInfo> InlineGraphicManager::GetSprite(int32_t index)
{
    if (!m_spriteAsset)
    {
        KitLogWarning(TextProtocol::Log::kNoSpriteAsset, this);
        return nullptr;
    }
    const Ref<List<Ref<SpriteInfo>>>& list = m_spriteAsset->spriteInfoList;
    if (list && index >= 0 && index < list->Count())
        return (*list)[index];
    KitLogWarning(FormatKitText(TextProtocol::Log::kSpriteIndexOutOfRange, {std::to_string(index)}), this);
    return nullptr;
}

int32_t InlineGraphicManager::GetSpriteIndexByHashCode(int32_t hashCode)
{
    if (!m_spriteAsset || !m_spriteAsset->spriteInfoList)
    {
        KitLogWarning(TextProtocol::Log::kNoSpriteAsset, this);
        return -1;
    }
    const Ref<List<Ref<SpriteInfo>>>& list = m_spriteAsset->spriteInfoList;
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] && (*list)[i]->hashCode == hashCode)
            return i;
    return -1;
}

int32_t InlineGraphicManager::GetSpriteIndexByIndex(int32_t index)
{
    if (!m_spriteAsset || !m_spriteAsset->spriteInfoList)
    {
        KitLogWarning(TextProtocol::Log::kNoSpriteAsset, this);
        return -1;
    }
    const Ref<List<Ref<SpriteInfo>>>& list = m_spriteAsset->spriteInfoList;
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] && (*list)[i]->id == index)
            return i;
    return -1;
}

void RegisterSpriteAssetClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Lumitext";
    image.Class<SpriteInfo>(ns, "SpriteInfo")
        .Serializable()
        .Field("id", &SpriteInfo::id)
        .Field("name", &SpriteInfo::name)
        .Field("hashCode", &SpriteInfo::hashCode)
        .Field("x", &SpriteInfo::x)
        .Field("y", &SpriteInfo::y)
        .Field("width", &SpriteInfo::width)
        .Field("height", &SpriteInfo::height)
        .Field("pivotX", &SpriteInfo::pivotX)
        .Field("pivotY", &SpriteInfo::pivotY)
        .Field("xOffset", &SpriteInfo::xOffset)
        .Field("yOffset", &SpriteInfo::yOffset)
        .Field("xAdvance", &SpriteInfo::xAdvance)
        .Field("scale", &SpriteInfo::scale);
    image.Class<SpriteAsset>(ns, "SpriteAsset")
        .Messages()
        .Field("spriteSheet", &SpriteAsset::spriteSheet)
        .Field("material", &SpriteAsset::material)
        .Field("spriteInfoList", &SpriteAsset::spriteInfoList);
    image.Class<LMT_Settings>(ns, "LMT_Settings")
        .Field("m_defaultFontAsset", &LMT_Settings::m_defaultFontAsset)
        .Field("m_defaultSpriteAsset", &LMT_Settings::m_defaultSpriteAsset)
        .Field("m_defaultStyleSheet", &LMT_Settings::m_defaultStyleSheet);
    image.Class<InlineGraphic>(ns, "InlineGraphic");
    image.Class<InlineGraphicManager>(ns, "InlineGraphicManager")
        .Messages()
        .Field("m_spriteAsset", &InlineGraphicManager::m_spriteAsset);
}
}
