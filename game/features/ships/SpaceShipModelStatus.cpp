// The ship model's cloak, battle status effects, boarding effects, scan effect, and the name label
// with its icon and the inspection of its player on a tap.
#include "game/features/ships/SpaceShipModel.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/net/NetMsg.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/ships/ShipObjects.h"
#include "game/features/social/Social.h"
#include "game/text/world/Lumitext.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/Extensions.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Kits/Tween/Tween.h"

#include <string>
#include <string_view>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void FadeCloak(const Ref<ReravUveruv::Material>& material, float start, float target, float seconds)
{
    if (!Alive(material))
        return;
    material->SetFloat(String(SpaceShipModel::kCloakProperty), start);
    Tween::Tweens::MaterialFloat(material, SpaceShipModel::kCloakProperty, target, seconds);
}

// An outside name fit to load: no "..", backslash, colon or empty segment.
bool SafeName(std::string_view name)
{
    if (name.empty() || name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    size_t begin = 0;
    while (begin <= name.size())
    {
        const size_t end = std::min(name.find('/', begin), name.size());
        const std::string_view segment = name.substr(begin, end - begin);
        if (segment.empty() || segment == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}

void SpaceShipModel::set_cloakState(bool value)
{
    if (value == m_CloakState)
        return;
    m_CloakState = value;
    CloakFade(value ? 1.0f : 0.0f);
}

void SpaceShipModel::CloakFade(float target)
{
    SetRenderers(true);
    const float start = target > 0.5f ? 0.0f : 1.0f;
    for (const lodRenderer& lod : lods)
    {
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.renderer) && Alive(hull.cloakMaterial))
            {
                hull.renderer->set_material(hull.cloakMaterial);
                FadeCloak(hull.cloakMaterial, start, target, cloakFadeTime);
            }
        for (const auto* renderers : {&lod.engineRenderers, &lod.extraRenderers})
            for (const Ref<ReravUveruv::Renderer>& renderer : *renderers)
                if (Alive(renderer))
                    FadeCloak(renderer->get_material(), start, target, cloakFadeTime);
    }
    if (target <= 0.5f)
        StartCoroutine(ResetMaterial(cloakFadeTime));
    if (Alive(cloakParticles))
    {
        if (!Alive(cloakRoot))
        {
            const Ref<ReravUveruv::Transform> parent = cloakParticles->get_transform()->get_parent();
            cloakRoot = parent ? parent->get_gameObject() : nullptr;
        }
        if (Alive(cloakRoot))
            cloakRoot->SetActive(true);
        cloakParticles->Play();
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::ResetMaterial(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    // A cloak begun meanwhile keeps its materials.
    if (m_CloakState)
        co_return;
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.renderer) && Alive(hull.material))
                hull.renderer->set_material(hull.material);
    if (Alive(cloakRoot))
        cloakRoot->SetActive(false);
}

void SpaceShipModel::SetCloak(float value)
{
    const String property(kCloakProperty);
    for (const lodRenderer& lod : lods)
    {
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.renderer) && Alive(hull.cloakMaterial))
            {
                hull.renderer->set_material(hull.cloakMaterial);
                hull.cloakMaterial->SetFloat(property, value);
            }
        for (const auto* renderers : {&lod.engineRenderers, &lod.extraRenderers})
            for (const Ref<ReravUveruv::Renderer>& renderer : *renderers)
                if (Alive(renderer))
                    if (const Ref<ReravUveruv::Material> material = renderer->get_material())
                        material->SetFloat(property, value);
    }
}

void SpaceShipModel::CloakCleanup()
{
    for (lodRenderer& lod : lods)
        for (shipHull& hull : lod.hulls)
            hull.cloakMaterial = nullptr;
}

void SpaceShipModel::SetStatusFX(int32_t statuses)
{
    const bool cloaked = (statuses & kStatusCloaked) != 0;
    if (cloaked != m_CloakState)
    {
        m_CloakState = cloaked;
        CloakFade(cloaked ? 1.0f : 0.0f);
    }
    SetBoarding((statuses & kStatusBoarding) != 0);
}

namespace
{
void ShowPooled(SpaceShipModel& model, bool on, const Ref<ReravUveruv::GameObject>& prefab, Ref<ReravUveruv::GameObject>& instance)
{
    if (on == Alive(instance) || !Alive(prefab))
        return;
    if (on)
    {
        instance = ObjectPool::Spawn(prefab, String(SpaceShipModel::kPoolGroup));
        if (instance)
            instance->get_transform()->SetParent(model.get_transform(), false);
        return;
    }
    ObjectPool::RecycleInstance(instance);
    instance = nullptr;
}
}

void SpaceShipModel::SetBoarding(bool on) { ShowPooled(*this, on, boardingFx, boardingInstance); }
void SpaceShipModel::SetBoarded(bool on) { ShowPooled(*this, on, boardedFx, boardedInstance); }

void SpaceShipModel::PlayScanFX()
{
    if (!Alive(scanFX))
        return;
    const Ref<ReravUveruv::GameObject> scan = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(scanFX);
    if (!scan)
        return;
    const Ref<ReravUveruv::Transform> t = scan->get_transform();
    t->SetParent(get_transform(), true);
    t->set_localPosition(ReravUveruv::Vector3());
    t->set_rotation(ReravUveruv::Quaternion::identity());
    ReravUveruv::Object::Destroy(scan, kScanSeconds);
}

bool SpaceShipModel::GetAssetBundleNames(const LabelIcon& icon, String& assetName, String& bundleName)
{
    assetName = String("");
    bundleName = String("");
    if (!icon.bundleName.IsEmpty())
    {
        if (!SafeName(icon.bundleName.ToUTF8()))
            return false;
        assetName = bundleName = icon.bundleName;
        return true;
    }
    std::string bundle = icon.path.IsNull() ? std::string() : icon.path.ToUTF8();
    if (const size_t dot = bundle.find(kIconExtensionSeparator); dot != std::string::npos)
        bundle.resize(dot);
    if (!bundle.empty() && bundle.front() == '/')
        bundle.erase(0, 1);
    if (!SafeName(bundle))
        return false;
    const size_t slash = bundle.rfind(kIconPathSeparator);
    const std::string asset = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    assetName = String(asset.c_str());
    bundleName = String((kIconBundlePrefix + ReplaceAll(bundle, kIconPathSeparator, kIconBundleSeparator)).c_str());
    return true;
}

namespace
{
void LogLabel(const std::string& what)
{
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(("Ship label: " + what).c_str()).Get()));
}

Ref<ReravUveruv::Material> IconMaterial(const Ref<ReravUveruv::Transform>& icon)
{
    if (!Alive(icon))
        return nullptr;
    const Ref<ReravUveruv::MeshRenderer> renderer = icon->GetComponent<ReravUveruv::MeshRenderer>();
    return Alive(renderer) ? renderer->get_material() : nullptr;
}

// The icon shown at alpha 1 (faded in) at the left edge of the text.
void ShowIcon(const Ref<ReravUveruv::Transform>& icon, const Ref<ReravUveruv::Material>& material, const Ref<Text::Lumitext>& label)
{
    if (Alive(material))
        Tween::Tweens::MaterialFloat(material, SpaceShipModel::kIconAlphaProperty, 1.0f, SpaceShipModel::kIconFadeSeconds);
    // The text laid out first: its bounds are stale until a camera draws it.
    if (Alive(label))
        label->ForceMeshUpdate();
    const float extent = Alive(label) ? label->get_bounds().extents().x : 0.0f;
    if (Alive(icon))
        icon->set_localPosition(ReravUveruv::Vector3(-extent, 0, 0));
}
}

bool SpaceShipModel::ResolveLabelIcon(const LabelIcon& icon, String& assetName, String& bundleName)
{
    if (!GetAssetBundleNames(icon, assetName, bundleName))
    {
        LogLabel("icon names refused");
        return false;
    }
    // The names come with another player's data: only a bundle the manifest lists is loaded.
    if (!bundleName.IsEmpty() && !(AssetBundleManager::get_exists() && AssetBundleManager::get_instance()->AssetBundleExists(bundleName)))
    {
        LogLabel("icon bundle " + bundleName.ToUTF8() + " is not in the manifest");
        assetName = bundleName = String("");
        return false;
    }
    return true;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::CreateNameLabel(Ref<ReravUveruv::Transform> parent, String text,
                                                                              std::optional<LabelIcon> icon, int32_t playerId)
{
    String assetName(""), bundleName("");
    const bool defaultIcon = icon && !ResolveLabelIcon(*icon, assetName, bundleName);
    labelBundle = bundleName.IsEmpty() ? String() : bundleName;

    const Ref<ReravUveruv::GameObject> prefab = ReravUveruv::Resources::Load<ReravUveruv::GameObject>(String(kNameLabelResource));
    if (!prefab)
    {
        LogLabel("no label prefab");
        co_return;
    }
    const Ref<ReravUveruv::GameObject> label = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
    const Ref<ReravUveruv::Transform> lt = label->get_transform();
    if (Alive(parent))
        lt->SetParent(parent);
    TransformExtensions::Reset(lt);
    const Ref<Text::Lumitext> words = label->GetComponentInChildren<Text::Lumitext>();
    if (Alive(words))
    {
        words->set_richText(false); // another player's name: no markup
        words->set_text(text.IsNull() ? String("") : text);
    }
    inspectPlayerId = playerId;
    if (!clickable && !hullCollider.empty() && Alive(hullCollider[0]))
    {
        clickable = hullCollider[0]->get_gameObject()->AddComponent<RaycastClickable>();
        const ScriptRuntime::WeakRef<SpaceShipModel> self(Ref<SpaceShipModel>(this));
        m_ClickHandler = RaycastClickableMgr::ClickedHandler::From([self](Ref<RaycastClickable> tapped) {
            if (const Ref<SpaceShipModel> model = self.Lock(); Alive(model))
                model->OnRaycastClick(tapped);
        });
        RaycastClickableMgr::get_instance()->add_OnClicked(m_ClickHandler);
    }
    const Ref<ReravUveruv::Transform> iconTransform = lt->get_childCount() > 1 ? lt->GetChild(1) : nullptr;
    const Ref<ReravUveruv::Material> material = IconMaterial(iconTransform);
    if (Alive(material))
        material->SetFloat(String(kIconAlphaProperty), 0.0f);
    if (defaultIcon)
    {
        ShowIcon(iconTransform, material, words);
        co_return;
    }
    if (assetName.IsEmpty() || bundleName.IsEmpty())
        co_return;

    const Ref<AssetBundleLoadAssetOperation> load = AssetBundleManager::get_instance()->LoadAssetAsync(bundleName, assetName);
    while (load && !load->IsDone())
        co_yield nullptr;
    // The model or the label may have gone while the icon loaded.
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !Alive(label) || !load)
        co_return;
    const Ref<ReravUveruv::Texture> texture = AssetBundleManager::ConvertObject<ReravUveruv::Texture>(load->GetAsset());
    if (!Alive(texture))
        co_return;
    if (Alive(material))
        material->SetTexture(String(kIconTextureProperty), texture);
    ShowIcon(iconTransform, material, words);
}

void SpaceShipModel::OnRaycastClick(Ref<RaycastClickable> collider)
{
    if (!collider || collider.Get() != clickable.Get() || inspectPlayerId == -1 || inspectPending)
        return;
    inspectPending = true;
    const ScriptRuntime::WeakRef<SpaceShipModel> self(Ref<SpaceShipModel>(this));
    LoginMessages::PlayerInspect(
        inspectPlayerId,
        CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
            const Ref<SpaceShipModel> model = self.Lock();
            const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response, kInspectedPlayerKey);
            PlayerInspection::Open(player);
            if (Alive(model))
                model->inspectPending = false;
        }),
        CallbackDelegate::From([self](Ref<NetMsgResponse>) {
            if (const Ref<SpaceShipModel> model = self.Lock(); Alive(model))
                model->inspectPending = false;
        }));
}
}
