#include "Classes/PlayerStartup.h"

#include "Classes/KorvoAppController.h"
#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Substance/ProceduralRegistration.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <vector>

namespace
{
void RenderScriptCamera(Camera& camera, unsigned flags)
{
    camera.StandaloneRender(int(flags), nullptr, std::string());
}

void CoroutineEnumeratorsOf(Object& behaviour, std::vector<ScriptingObject*>& out)
{
    if (behaviour.Is<ViroZizuvadez>())
        static_cast<ViroZizuvadez&>(behaviour).GetCoroutineEnumerators(out);
}

void WillUnloadScriptableObject(Object& object)
{
    if (object.Is<ViroZizuvadez>())
        static_cast<ViroZizuvadez&>(object).WillUnloadScriptableObject();
}

// The cube probe a renderer's probe anchor carries (flattening moves the bounds to the anchor).
bool AnchorProbeOf(Transform& anchor, AnchorProbe& out)
{
    ReflectionProbes* probes = GetReflectionProbesPtr();
    if (probes == nullptr)
        return false;
    AABB bounds;
    const ReflectionProbe* probe = probes->FindProbeFromAnchor(&anchor, bounds);
    if (probe == nullptr)
        return false;
    out.lookupIndex = probe->GetLookupIndex();
    out.importance = probe->GetImportance();
    return true;
}

// A native plug-in's render event runs between the real device's plug-in marks.
void BeforePluginRendering()
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->BeforePluginRender();
}
void AfterPluginRendering()
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->AfterPluginRender();
}

bool LinearRenderingSupported()
{
    return GetGraphicsCaps().hasSRGBReadWrite;
}

void ReportScriptRegistryError(const char* message)
{
    ErrorString(message);
}
}

EngineCore& KorvoInstallPlayer()
{
    EngineCore& core = InstallEngineCore();
    InstallScriptRuntime();
    KorvoInstallInputServices();

    // Procedural materials generate their textures once graphics have started.
    InstallProceduralMaterials();
    // A client device when start-up asks for one (-gfxThreadingMode NonThreadedClient).
    SetGfxClientDeviceFactory(&CreateThreadedClientGfxDevice);
    // The script Camera.Render, Graphics.DrawTexture and GL.ClearWithSkybox.
    ScriptCameraServices camera;
    camera.standaloneRender = &RenderScriptCamera;
    SetScriptCameraServices(camera);
    ScriptDrawingServices drawing = GetScriptDrawingServices();
    drawing.drawGUITexture = static_cast<void (*)(const Rectf&, Texture*, const Rectf&, int, int, int, int, ColorRGBA32,
                                                  Korvo::Material*)>(&DrawGUITexture);
    drawing.clearWithSkybox = &Camera::ClearWithSkybox;
    SetScriptDrawingServices(drawing);
    // The immediate-mode GUI's style backgrounds, images, cursor and selection.
    SetGUITextureDrawFunction(static_cast<GUITextureDrawFunction>(&DrawGUITexture));
    // Unloading unused assets with the scripts' references as roots: the runtime's heap walk, the
    // running coroutines' enumerators and the notice to scriptable objects about to go.
    InstallScriptObjectGarbageCollectorHooks();
    GarbageCollectorScriptHooks collection = GetGarbageCollectorScriptHooks();
    collection.willUnloadScriptableObject = &WillUnloadScriptableObject;
    SetGarbageCollectorScriptHooks(collection);
    SetBehaviourCoroutineQuery(&CoroutineEnumeratorsOf);
    // Renderers anchored at a reflection probe, native plug-in render events, the linear colour
    // space's device check and the script registry's refusals.
    SetAnchorProbeLookup(&AnchorProbeOf);
    SetPluginRenderingMarks(&BeforePluginRendering, &AfterPluginRendering);
    SetLinearRenderingSupportQuery(&LinearRenderingSupported);
    ScriptRuntime::SetErrorReporter(&ReportScriptRegistryError);
    return core;
}
