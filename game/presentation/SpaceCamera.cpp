#include "game/presentation/SpaceCamera.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/platform/Performance.h"
#include "game/presentation/PauseCamera.h"
#include "game/presentation/SunFlare.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace Game
{
namespace
{
namespace CameraTexts = Protocol::Presentation::MainCamera;
using ReravUveruv::Camera;
using ReravUveruv::CameraClearFlags;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// A required reference: a missing one raises the runtime's null-reference error.
template <class T>
T& RequiredLive(const Ref<T>& object)
{
    if (!IsLive(object))
        Scripting::RaiseNullException("Object reference not set to an instance of an object");
    return *object.Get();
}

ScriptRuntime::Delegate<void(bool)> CoveredHandler(SpaceCamera* camera)
{
    return ScriptRuntime::Delegate<void(bool)>::Bind<&SpaceCamera::UICoversWorld>(Ref<SpaceCamera>(camera));
}
}

void SpaceCamera::Awake()
{
    SingletonViroZizuvadez::Awake();
    fogEffect = GetComponent<AlphaSortedGlobalFog>();
    m_ScreenOverlay = GetComponent<ScreenOverlay>();
    offScreenParticles = GetComponent<OffScreenParticleCamera>();
}

void SpaceCamera::Start()
{
    UIMgr::OnCoveredChanged() += CoveredHandler(this);
    // The steps below read the bundle variant.
    AssetBundleManager::EnsureExists();
    SetWarp(false);
    RequiredLive(get_cam()).set_depthTextureMode(AssetBundleManager::get_variantLevel() != 0 ? ReravUveruv::DepthTextureMode::Depth
                                                                                           : ReravUveruv::DepthTextureMode::None);
    // A saved scene may hold pause children of earlier runs.
    const Ref<ReravUveruv::Transform> self = get_transform();
    for (Ref<ReravUveruv::Transform> stale = self->Find(String(CameraTexts::kPauseChild)); IsLive(stale);
         stale = self->Find(String(CameraTexts::kPauseChild)))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(stale->get_gameObject().Get()));
    const Ref<ReravUveruv::GameObject> child = ReravUveruv::GameObject::New(String(CameraTexts::kPauseChild));
    child->AddComponent<Camera>()->set_enabled(false);
    pauseCamera = child->AddComponent<PauseCamera>();
    child->get_transform()->SetParent(self);
    TransformExtensions::Reset(child->get_transform());
    UICoversWorld(false);
    if (IsLive(flareCamera))
    {
        flareBatch = flareCamera->get_gameObject()->GetComponentInChildren<LensFlare::ProFlareBatch>();
        if (IsLive(flareBatch))
            flareBatch->ForceRefresh();
    }
}

void SpaceCamera::OnDestroy()
{
    SingletonViroZizuvadez::OnDestroy();
    UIMgr::OnCoveredChanged() -= CoveredHandler(this);
}

Ref<Camera> SpaceCamera::get_cam()
{
    if (!IsLive(cachedCamera))
        cachedCamera = GetComponent<Camera>();
    return cachedCamera;
}

void SpaceCamera::UICoversWorld(bool covered)
{
    const Ref<Camera> camera = get_cam();
    RequiredLive(camera).set_enabled(!covered);
    RequiredLive(flareCamera).set_enabled(!covered);
    RequiredLive(pauseCamera).UICoversWorld(camera, covered);
}

void SpaceCamera::SetWarp(bool warp)
{
    RequiredLive(flareCamera).set_enabled(!warp);
    // Leaving warp asks the level in force, not what was on before.
    const Ref<Level> level = warp ? nullptr : PerformanceManager::get_currentLevel();
    RequiredLive(fogEffect).set_enabled(!warp && level && level->fog);
    RequiredLive(offScreenParticles).set_enabled(!warp && level && level->offScreenParticles);
    Camera& camera = RequiredLive(get_cam());
    camera.set_cullingMask((warp ? warpCullingMask : normalCullingMask).value());
    if (AssetBundleManager::get_variantLevel() == 0)
        camera.set_clearFlags(warp ? CameraClearFlags::SolidColor : CameraClearFlags::Skybox);
}

void SpaceCamera::SetOverlayIntensity(float value) { RequiredLive(m_ScreenOverlay).intensity = value; }

void SpaceCamera::LetterboxCamera(float) {}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceCamera::LetterboxCameraWithDelay(float size, float delay)
{
    co_yield Yielders::Seconds(delay);
    if (get_exists())
        get_instance()->LetterboxCamera(size);
}

void RegisterSpaceCameraClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<SpaceCamera> camera = image.Class<SpaceCamera>("", "SpaceCamera");
    SingletonMessages(camera);
    camera.Method<&SpaceCamera::Start>("Start")
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Field("flareCamera", &SpaceCamera::flareCamera)
        .Field("flareBatch", &SpaceCamera::flareBatch)
        .Field("warpCullingMask", &SpaceCamera::warpCullingMask)
        .Field("normalCullingMask", &SpaceCamera::normalCullingMask)
        .Field("pauseCamera", &SpaceCamera::pauseCamera)
        .Field("fogEffect", &SpaceCamera::fogEffect)
        .Field("offScreenParticles", &SpaceCamera::offScreenParticles)
        .Field("cachedCamera", &SpaceCamera::cachedCamera)
        .Method<&SpaceCamera::UICoversWorld>("UICoversWorld")
        .Method<&SpaceCamera::SetWarp>("SetWarp");
    RegisterSunFlareClasses(image);
}
}
