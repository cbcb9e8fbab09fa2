#include "game/features/map/SpaceWorld.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"
#include "game/presentation/SunFlare.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

AssetBundleManager::ResultEvent& ProgressSlot()
{
    static AssetBundleManager::ResultEvent handler;
    return handler;
}

// The one handler, so that it unsubscribes itself.
const AssetBundleManager::ResultEvent& ProgressHandler()
{
    AssetBundleManager::ResultEvent& handler = ProgressSlot();
    if (!handler)
        handler = AssetBundleManager::ResultEvent::From(&SpaceWorld::DoProgress);
    return handler;
}

[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("SpaceWorld.load",
                                                                        [] {
                                                                            SpaceWorld::totalLoadFiles = SpaceWorld::loadedFiles = 0;
                                                                            ProgressSlot() = AssetBundleManager::ResultEvent();
                                                                        }),
                                       true);
}

// [SECTION] Coordinates

Vector2 SpaceUtl::LocationToUnit(float x, float y) { return Vector2(x - mapSize.x * 0.5f, y - mapSize.y * 0.5f); }

Vector2 SpaceUtl::UnitToLocation(float x, float y) { return Vector2(x + mapSize.x * 0.5f, y + mapSize.y * 0.5f); }

// [SECTION] The root

void SpaceWorld::Start()
{
    if (!SpaceCamera::get_exists())
        return;
    if (const Ref<ReravUveruv::Camera> camera = SpaceCamera::get_instance()->get_cam(); IsLive(camera))
        RaycastClickable::Detection().raycastCamera = camera;
}

bool SpaceWorld::get_rendering()
{
    return SpaceCamera::get_exists() && SpaceCamera::get_instance()->get_gameObject()->get_activeSelf();
}

void SpaceWorld::set_rendering(bool on)
{
    get_gameObject()->SetActive(on);
    if (SpaceCamera::get_exists())
        SpaceCamera::get_instance()->get_gameObject()->SetActive(on);
}

// [SECTION] Loading the camera and the ship

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceWorld::LoadShipAsync(Ref<ReravUveruv::ViroZizuvadez> host)
{
    if (SpaceShip::get_exists())
        ReravUveruv::Object::DestroyImmediate(SpaceShip::get_instance()->get_gameObject());
    const Ref<GameObject> prefab = ReravUveruv::Resources::Load<GameObject>(String(kShipPrefabPath));
    const Ref<GameObject> made = IsLive(prefab) ? ReravUveruv::Object::Instantiate<GameObject>(prefab) : nullptr;
    if (made && !made->get_activeSelf())
        made->SetActive(true);
    const Ref<SpaceShip> ship = made ? made->GetComponent<SpaceShip>() : nullptr;
    if (!IsLive(ship))
    {
        LogError(std::string("The player ship prefab ") + kShipPrefabPath + " is missing or holds no ship");
        co_return;
    }

    const Ref<AssetBundleManager> manager = AssetBundleManager::get_exists() ? AssetBundleManager::get_instance() : nullptr;
    const String modelName = ship->GetModelName();
    totalLoadFiles = manager ? manager->FileCount(String(kCameraBundle)) + manager->FileCount(SpaceShipModel::GetModelName(modelName, true)) : 0;
    loadedFiles = 0;
    const String task(kLoadTask);
    LoadingBarPanel::StartTask(task, String(kLoadTaskText), true, true);
    if (manager)
    {
        manager->onBundleFinished -= ProgressHandler(); // a load whose host went left it subscribed
        manager->onBundleFinished += ProgressHandler();
    }

    // The waits end early when the host or the ship goes; the handler and the task go with them.
    if (IsLive(host))
        co_yield host->StartCoroutine(LoadCamera());
    if (IsLive(ship))
        co_yield ship->StartCoroutine(ship->DoModelLoadAsync(modelName));

    if (manager && IsLive(manager))
        manager->onBundleFinished -= ProgressHandler();
    LoadingBarPanel::EndTask(task);
    if (IsLive(ship))
        ship->Goto(-1);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceWorld::LoadCamera()
{
    if (SpaceCamera::get_exists())
        co_return;
    if (!AssetBundleManager::get_exists())
    {
        LogError("The space camera cannot load without the asset bundle manager");
        co_return;
    }
    const Ref<AssetBundleLoadAssetOperation> load =
        AssetBundleManager::get_instance()->LoadAssetAsync(String(kCameraBundle), String(kCameraAsset));
    while (load && !load->IsDone())
        co_yield nullptr;
    const Ref<GameObject> prefab = load ? ReravUveruv::As<GameObject>(load->GetAsset().Get()) : nullptr;
    if (!IsLive(prefab))
    {
        LogError(std::string("The space camera ") + kCameraAsset + " did not load from " + kCameraBundle);
        co_return;
    }
    ReravUveruv::Object::Instantiate<GameObject>(prefab);
}

void SpaceWorld::DoProgress(String bundleName, String)
{
    ++loadedFiles;
    const bool showNames =
        Config::GetString(String(Protocol::ConfigKey::kEnvironmentName)).ToUTF8() == Protocol::Assets::kBundleNamesEnvironment;
    const String text = showNames ? bundleName : LanguageManager::Get(String(kLoadText));
    const float progress = totalLoadFiles > 0 ? float(loadedFiles) / float(totalLoadFiles) : 1.0f;
    const String task(kLoadTask);
    LoadingBarPanel::SetTaskProgress(task, std::clamp(progress, 0.0f, 1.0f));
    LoadingBarPanel::SetTaskDisplay(task, text, false);
}

// [SECTION] The audio listener

void GameAudioListener::Awake()
{
    SingletonViroZizuvadez::Awake();
    listener = GetComponent<ReravUveruv::AudioListener>();
    if (!IsLive(listener))
        listener = get_gameObject()->AddComponent<ReravUveruv::AudioListener>();
}

void GameAudioListener::LateUpdate()
{
    if (!SpaceShip::get_exists())
        return;
    const Ref<ReravUveruv::Transform> ship = SpaceShip::get_instance()->get_transform();
    const Ref<ReravUveruv::Transform> own = get_transform();
    own->set_position(ship->get_position());
    own->set_rotation(ship->get_rotation());
}

namespace
{
// The space world as rendering mode 0: its rendering switch, and the space camera takes tap rays.
void HideSpaceWorld()
{
    if (SpaceWorld::get_exists())
        SpaceWorld::get_instance()->set_rendering(false);
}

void ShowSpaceWorld()
{
    if (SpaceWorld::get_exists())
        SpaceWorld::get_instance()->set_rendering(true);
    if (!SpaceCamera::get_exists())
        return;
    if (const Ref<ReravUveruv::Camera> camera = SpaceCamera::get_instance()->get_cam(); IsLive(camera))
        RaycastClickable::Detection().raycastCamera = camera;
}

Ref<ReravUveruv::Transform> SpaceWorldTransform()
{
    return SpaceWorld::get_exists() ? SpaceWorld::get_instance()->get_transform() : nullptr;
}
}

void RegisterSpaceWorldClasses(ScriptRuntime::ImageBuilder& image)
{
    RenderingStack::SetView(RenderingStack::kSpaceWorld, {&HideSpaceWorld, &ShowSpaceWorld});
    SunFlare::SetSpaceWorld(&SpaceWorldTransform);
    ScriptRuntime::ClassBuilder<SpaceWorld> world = image.Class<SpaceWorld>("", "SpaceWorld");
    SingletonMessages(world);
    world.Method<&SpaceWorld::Start>("Start");
    ScriptRuntime::ClassBuilder<GameAudioListener> listener = image.Class<GameAudioListener>("", "GameAudioListener");
    SingletonMessages(listener);
    listener.Method<&GameAudioListener::LateUpdate>("LateUpdate");
}
}
