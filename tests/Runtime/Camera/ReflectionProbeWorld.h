#pragma once
// The reflection probe world: the camera test world with the render settings and reflection probe
// classes (so the probe manager exists), a recording device with the built-in textures, the current
// scene's render settings and quality settings with realtime probes on; and helpers that make and
// destroy probes on game objects. Shared by the probe tests, fuzzer and benchmarks.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

namespace probetest
{
inline void RegisterProbeWorldClasses()
{
    RegisterClass_RenderSettings();
    RegisterClass_ReflectionProbe();
}

// The settings the world put in the context, owned by it.
struct ProbeWorld
{
    RenderSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    bool savedHDRSupport = false;
};

inline ProbeWorld StartProbeWorld()
{
    cameratest::StartCameraTestWorldOnce(&RegisterProbeWorldClasses);
    SetGfxDevice(new RecordingGfxDevice());
    InitializeBuiltinShaderParamNames();
    builtintex::GenerateBuiltinTextures();
    ProbeWorld world;
    // Realtime probes keep HDR on the recording device.
    world.savedHDRSupport = GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()];
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = true;
    world.quality = ProduceObject<QualitySettings>();
    SetManagerPtrInContext(kQualitySettings, world.quality);
    world.quality->GetCurrentForEdit().realtimeReflectionProbes = true;
    world.settings = ProduceObject<RenderSettings>();
    SetManagerPtrInContext(kRenderSettings, world.settings);
    return world;
}

inline void StopProbeWorld(ProbeWorld& world)
{
    GetReflectionProbes().CleanupRendererPool(true);
    SetManagerPtrInContext(kRenderSettings, nullptr);
    SetManagerPtrInContext(kQualitySettings, nullptr);
    DestroySingleObject(world.settings);
    DestroySingleObject(world.quality);
    builtintex::CleanupBuiltinTextures();
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = world.savedHDRSupport;
    world = ProbeWorld();
}

// A probe on an active game object at `position`, with the given box and mode, registered with the
// manager once active.
inline ReflectionProbe* MakeProbe(const Vector3f& position, const Vector3f& boxSize, int mode = ReflectionProbe::kModeBaked,
                                  bool active = true)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName("Probe");
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
    probe->m_BoxSize = boxSize;
    probe->m_Mode = mode;
    go->AddComponentInternal(probe);
    transform->SetPosition(position);
    if (active)
        go->Activate();
    return probe;
}

inline Transform& TransformOfProbe(const ReflectionProbe& probe)
{
    return *static_cast<Transform*>(probe.GetGameObject().QueryComponentTransform());
}

inline void DestroyProbe(ReflectionProbe* probe) { cameratest::DestroyGameObjectWithComponents(probe->GetGameObjectPtr()); }
} // namespace probetest
