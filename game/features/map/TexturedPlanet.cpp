#include "game/features/map/TexturedPlanet.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/features/map/Planets.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

TexturedPlanet::TexturedPlanet() = default;
TexturedPlanet::~TexturedPlanet() = default;

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TexturedPlanet::Start()
{
    if (const Ref<Atmosphere> atmosphere = GetComponentInChildren<Atmosphere>(); IsLive(atmosphere))
        atmosphere->Setup(atmosphereHeight, rowGradient, columnGradient, tintGradient);
    if (!IsLive(this))
        co_return;
    if (!IsLive(GetComponentInChildren<Clouds>()))
        co_return;
    if (!cloudTex1 || !cloudTex2 || !AssetBundleManager::get_exists())
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("Textured planet " + get_gameObject()->get_name().ToUTF8() +
                                                                 ": no cloud textures to load").Get()),
                                     Ref<ReravUveruv::Object>(this));
        co_return;
    }
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    manager->LoadAssetBundle(cloudTex1->bundleName);
    manager->LoadAssetBundle(cloudTex2->bundleName);
    m_HoldsBundles = true;
    const Ref<AssetBundleLoadAssetOperation> first = manager->LoadAssetAsync(cloudTex1->bundleName, cloudTex1->assetName);
    const Ref<AssetBundleLoadAssetOperation> second = manager->LoadAssetAsync(cloudTex2->bundleName, cloudTex2->assetName);
    while ((first && !first->IsDone()) || (second && !second->IsDone()))
    {
        co_yield nullptr;
        if (!IsLive(this))
            co_return;
    }
    // The clouds may have gone while the textures loaded.
    const Ref<Clouds> clouds = GetComponentInChildren<Clouds>();
    if (!IsLive(clouds))
        co_return;
    const Ref<ReravUveruv::Texture2D> texture1 = first ? AssetBundleManager::ConvertObject<ReravUveruv::Texture2D>(first->GetAsset()) : nullptr;
    const Ref<ReravUveruv::Texture2D> texture2 = second ? AssetBundleManager::ConvertObject<ReravUveruv::Texture2D>(second->GetAsset()) : nullptr;
    clouds->Setup(atmosphereHeight, cloudDensity, texture1, texture2, cloudSpeed, cloudColor, cloudFactor);
}

void TexturedPlanet::Update()
{
    const Ref<ReravUveruv::Transform> t = get_transform();
    t->RotateAround(t->get_position(), ReravUveruv::Vector3(0, 1, 0), rotationSpeed * ReravUveruv::Time::get_deltaTime());
}

void TexturedPlanet::OnDestroy()
{
    // Only the references this planet took: another holder's must stay.
    if (!m_HoldsBundles || !AssetBundleManager::get_exists())
        return;
    m_HoldsBundles = false;
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    manager->UnloadAssetBundle(cloudTex1->bundleName);
    manager->UnloadAssetBundle(cloudTex2->bundleName);
}

void RegisterTexturedPlanetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TexturedPlanet>("", "TexturedPlanet")
        .Messages()
        .Field("cloudTex1", &TexturedPlanet::cloudTex1)
        .Field("cloudTex2", &TexturedPlanet::cloudTex2)
        .Field("atmosphereHeight", &TexturedPlanet::atmosphereHeight)
        .Field("cloudSpeed", &TexturedPlanet::cloudSpeed)
        .Field("cloudDensity", &TexturedPlanet::cloudDensity)
        .Field("cloudFactor", &TexturedPlanet::cloudFactor)
        .Field("columnGradient", &TexturedPlanet::columnGradient)
        .Field("cloudColor", &TexturedPlanet::cloudColor)
        .Field("rowGradient", &TexturedPlanet::rowGradient)
        .Field("tintGradient", &TexturedPlanet::tintGradient)
        .Field("rotationSpeed", &TexturedPlanet::rotationSpeed);
}
}
