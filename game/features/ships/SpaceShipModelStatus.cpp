// The ship model's cloak, battle status effects, boarding effects, scan effect and label icon names.
#include "game/features/ships/SpaceShipModel.h"

#include "game/features/ships/ShipObjects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"

#include "Platform/Tween/Tween.h"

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
}
