// Mutated stored cameras, quality settings, graphics settings, lights, flare and GUI layers through the
// reader (either byte order, exact or tolerant against the class's own type tree; the first byte
// picks the class and the reader). Then the consistency check, the wake, and use: a camera's matrices, pixel
// rectangles, conversions and frustum planes on a screen whose size the input picks; the quality
// levels applied and edited; the graphics settings' built-in shader entries and warm-up.
// Checked: no crash or undefined behaviour, and the repaired values keep their invariants (a
// camera's rendering path in range, a finite perspective camera's near plane at least 0.01 and its
// far plane beyond it; a non-empty quality list with the current index inside it and every level
// within its ranges, the LOD manager carrying the applied level's bias; a light's type, spot angle,
// range, lightmapping mode and shadow near plane within their bounds and its spot trigonometry
// finite after the check and the derived values; a light that reaches a fixed view placed as an
// active light, its screen rectangle, when valid, inside the viewport; a flare layer's camera
// registered with the flare manager exactly while the layer is enabled on an active object; a GUI
// layer whose set holds only an unknown ID draws and hits nothing).

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The camera is read in place on its game object: the link to the game object is not read.
const TransferInstructionFlags kReadFlags = kTransferSkipHierarchyLinks;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether the render manager still lists a camera (by ID: a destroyed camera's pointer is not read).
bool CameraListed(int instanceID)
{
    const RenderManager& manager = GetRenderManager();
    for (const RenderManager::CameraList* list : {&manager.GetOnscreenCameraList(), &manager.GetOffscreenCameraList()})
        for (const PPtr<Camera>& entry : *list)
            if (entry.GetInstanceID() == instanceID)
                return true;
    return false;
}

template <class T>
const TypeTree& TreeFor(T& shape)
{
    static TypeTree* s_Tree = [&shape] {
        TypeTree* tree = new TypeTree();
        ProxyTransfer proxy(*tree, kReadFlags, &shape, int(sizeof(T)));
        shape.VirtualRedirectTransfer(proxy);
        return tree;
    }();
    return *s_Tree;
}

template <class T>
void Read(T& object, const dynamic_array<uint8_t>& bytes, bool swap, bool tolerant)
{
    MemoryCacheReader cacher(bytes);
    const TransferInstructionFlags flags = kReadFlags | (swap ? kSwapByteOrderTransfer : 0);
    if (tolerant)
    {
        SafeBinaryRead reader;
        reader.Init(TreeFor(object).Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        return;
    }
    if (swap)
    {
        StreamedBinaryRead<true> reader;
        reader.SetFlags(flags);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        object.Transfer(reader);
        reader.GetCachedReader().End();
        return;
    }
    StreamedBinaryRead<false> reader;
    reader.SetFlags(flags);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.Transfer(reader);
    reader.GetCachedReader().End();
}

void UseCamera(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    static TestScreenManager s_Screen;
    const int width = in.Take<uint8_t>() * 8;
    const int height = in.Take<uint8_t>() * 8;
    s_Screen.SetResolutionImmediate(width, height, true, 60);
    SetScreenManager(&s_Screen);

    Camera* camera = cameratest::MakeCamera("Camera", (mode & 8) != 0);
    Read(*camera, bytes, mode & 1, mode & 2);
    camera->CheckConsistency();
    Require(int(camera->GetRenderingPath()) >= kRenderPathFirst && int(camera->GetRenderingPath()) <= kRenderPathLast);
    if (!camera->GetOrthographic() && std::isfinite(camera->GetNear()))
        Require(camera->GetNear() >= 0.01f);
    if (std::isfinite(camera->GetNear()) && std::isfinite(camera->GetFar()))
        Require(camera->GetFar() >= camera->GetNear() + 0.01f);
    camera->AwakeFromLoad(AwakeFromLoadMode(0));
    Require(camera->GetGameObjectPtr() != nullptr);

    const Matrix4x4f& clip = camera->GetWorldToClipMatrix();
    (void)clip;
    (void)camera->GetCameraRect(false);
    (void)camera->GetScreenViewportRectInt();
    (void)camera->GetRenderRectangle();
    const Vector3f point(0.5f, -2.0f, 7.0f);
    bool ok = false;
    const Vector3f screen = camera->WorldToScreenPoint(point, &ok);
    (void)camera->ScreenToWorldPoint(screen);
    (void)camera->WorldToViewportPoint(point);
    (void)camera->ViewportToWorldPoint(Vector3f(0.25f, 0.75f, 3.0f));
    (void)camera->ScreenPointToRay(Vector2f(screen.x, screen.y));
    Plane planes[6];
    float baseFar = 0.0f;
    camera->CalculateFrustumPlanes(planes, camera->GetWorldToClipMatrix(), camera->GetFar(), baseFar, (mode & 4) != 0);
    camera->ResetAspect();
    camera->ResetProjectionMatrix();
    (void)camera->GetProjectionMatrix();
    const int cameraID = camera->GetInstanceID();
    cameratest::DestroyCamera(camera);
    Require(!CameraListed(cameraID));
    SetScreenManager(nullptr);
}

void CheckLevels(const QualitySettings& quality)
{
    const std::vector<QualitySettings::QualitySetting>& levels = quality.GetQualitySettings();
    Require(!levels.empty());
    Require(quality.GetCurrentIndex() >= 0 && quality.GetCurrentIndex() < int(levels.size()));
    for (const QualitySettings::QualitySetting& q : levels)
    {
        Require(q.pixelLightCount >= 0);
        Require(q.shadows >= 0 && q.shadows <= 2);
        Require(q.shadowResolution >= 0 && q.shadowResolution <= 3);
        Require(q.shadowCascades == 1 || q.shadowCascades == 2 || q.shadowCascades == 4);
        Require(q.shadowDistance >= 0.0f && q.shadowNearPlaneOffset >= 0.0f);
        Require(q.blendWeights == 1 || q.blendWeights == 2 || q.blendWeights == 4);
        Require(q.textureQuality >= 0 && q.textureQuality <= 10);
        Require(q.anisotropicTextures >= 0 && q.anisotropicTextures <= 2);
        Require(q.antiAliasing == 0 || q.antiAliasing == 2 || q.antiAliasing == 4 || q.antiAliasing == 8);
        Require(q.vSyncCount >= 0 && q.vSyncCount <= 2);
        Require(q.lodBias >= 0.0f);
    }
}

void UseQuality(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    QualitySettings* quality = ProduceObject<QualitySettings>();
    Read(*quality, bytes, mode & 1, mode & 2);
    quality->CheckConsistency();
    CheckLevels(*quality);
    quality->AwakeFromLoad(AwakeFromLoadMode(0));
    Require(GetLODGroupManager().GetLODBias() == quality->GetCurrent().lodBias);
    quality->ApplySettings(in.Take<int8_t>(), (mode & 8) != 0);
    quality->SetAntiAliasing(in.Take<int8_t>());
    float bias = 0.0f;
    bias = in.Take<float>();
    quality->SetLODBias(bias);
    quality->SetMasterTextureLimit(in.Take<int8_t>());
    CheckLevels(*quality);
    DestroySingleObject(quality);
}

void UseGraphics(const dynamic_array<uint8_t>& bytes, uint8_t mode)
{
    GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
    Read(*graphics, bytes, mode & 1, mode & 2);
    graphics->CheckConsistency();
    graphics->AwakeFromLoad(AwakeFromLoadMode(0));
    for (int type = kBuiltinShaderDeferred; type <= kBuiltinShaderLegacyDeferred; ++type)
        (void)graphics->GetBuiltinShaderSettings(BuiltinShaderType(type)).m_Mode;
    for (const PPtr<Shader>& shader : graphics->GetAlwaysIncludedShaders())
        (void)static_cast<Shader*>(shader);
    graphics->WarmupPreloadedShaders();
    DestroySingleObject(graphics);
}
void CheckLight(const SharedLightData& d)
{
    Require(d.m_Type >= kLightSpot && d.m_Type <= kLightArea);
    Require(d.m_SpotAngle >= 1.0f && d.m_SpotAngle <= 179.0f);
    Require(d.m_Range >= 0.0f && d.m_CookieSize >= 0.0f);
    Require(d.m_Lightmapping == 1 || d.m_Lightmapping == 2 || d.m_Lightmapping == 4);
    Require(d.m_Shadows.m_Bias >= 0.0f && d.m_Shadows.m_Bias <= 10.0f);
    Require(d.m_Shadows.m_NormalBias >= 0.0f && d.m_Shadows.m_NormalBias <= 3.0f);
    Require(d.m_Shadows.m_NearPlane <= 10.0f && d.m_Shadows.m_NearPlane >= std::min(0.1f, 0.01f * d.m_Range));
}

// Places the light where the input says and, when its sphere reaches a fixed view (clip space is
// world space, looking along +z from the origin), makes its active record as light culling does.
void CullFuzzedLight(Light& light, korvotest::FuzzInput& in)
{
    const float x = in.Take<int8_t>() * 0.05f, y = in.Take<int8_t>() * 0.05f, z = in.Take<int8_t>() * 0.05f;
    light.GetWritableLightData().m_LocalToWorld.SetTranslate(Vector3f(x, y, z));
    const SharedLightData& d = light.GetLightData();
    if (!IsValidRenderingLight(light, 0xFFFFFFFFu) || (d.m_Type != kLightSpot && d.m_Type != kLightPoint))
        return;
    ShadowCullData view;
    view.viewDir = Vector3f(0.0f, 0.0f, 1.0f);
    view.projectionNear = 0.01f;
    view.projectionFar = 1.0f;
    view.shadowDistance = 0.5f;
    view.useSphereCulling = (in.Take<uint8_t>() & 1) != 0;
    view.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.2f);
    view.shadowCullRadius = 0.3f;
    view.shadowCullSquareRadius = 0.09f;
    const Plane planes[6] = {Plane(1, 0, 0, 1), Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                             Plane(0, -1, 0, 1), Plane(0, 0, 1, -0.01f), Plane(0, 0, -1, 1)};
    std::copy(planes, planes + 6, view.shadowCullPlanes);
    const float radius = d.m_Type == kLightSpot ? d.m_Range * d.m_InvCosHalfSpotAngle : d.m_Range;
    const Vector4f sphere(x, y, z, radius);
    if (!(PointDistanceToFrustum(sphere, planes, 6) < radius))
        return;
    Rectf rect;
    const bool valid = CalculateLightScreenBounds(view, light, d.m_LocalToWorld, rect);
    if (valid)
        Require(rect.x >= 0.0f && rect.y >= 0.0f && rect.x + rect.width <= 1.0f + 1e-5f &&
                rect.y + rect.height <= 1.0f + 1e-5f);
    ActiveLight active;
    SetupActiveLocalLight(MakeLocalLightCullingParameters(view), view, light, d.m_LocalToWorld, sphere, rect, valid,
                          1.0f, 0, active);
    Require(active.light == &d);
    active.light->Release(SharedLightData::kMemLabel);
}

void UseLight(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    Light* light = ProduceObject<Light>();
    Read(*light, bytes, mode & 1, mode & 2);
    light->CheckConsistency();
    CheckLight(light->GetLightData());
    light->AwakeFromLoad(AwakeFromLoadMode(0));
    light->Precalc();
    Require(std::isfinite(light->GetLightData().m_CotanHalfSpotAngle));
    Require(std::isfinite(light->GetLightData().m_InvCosHalfSpotAngle));
    light->SetIntensity(in.Take<float>());
    Require(light->GetIntensity() >= 0.0f && light->GetIntensity() <= 8.0f);
    light->SetType(LightType(in.Take<int8_t>()));
    light->CheckConsistency();
    CheckLight(light->GetLightData());
    light->Precalc();
    CullFuzzedLight(*light, in);
    DestroySingleObject(light);
}
// A stored flare layer on a camera's game object: while enabled on an active object its camera is
// registered with the flare manager, and it is not otherwise; the camera then draws flares.
void UseFlareLayer(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    FlareManager& flares = GetFlareManager();
    const int flare = flares.AddFlare();
    flares.UpdateFlare(flare, nullptr, Vector3f(in.Take<int8_t>(), in.Take<int8_t>(), in.Take<int8_t>()),
                       (mode & 4) != 0, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1, 6);
    Camera* camera = cameratest::MakeCamera("Flares", false);
    FlareLayer* layer = ProduceObject<FlareLayer>();
    Read(*layer, bytes, mode & 1, mode & 2);
    layer->CheckConsistency();
    Korvo::GameObject* go = camera->GetGameObjectPtr();
    go->AddComponentInternal(layer);
    const int cameraID = camera->GetInstanceID();
    const auto registered = [&] { return flares.GetVisibility(cameraID) != nullptr; };
    for (int step = 0; step < 3; ++step)
    {
        const uint8_t action = in.Take<uint8_t>();
        if (action & 1)
            go->Activate();
        else
            go->Deactivate(kNormalDeactivate);
        layer->SetEnabled((action & 2) != 0);
        Require(registered() == (layer->GetEnabled() && go->IsActive()));
        if (const auto hook = GetCameraRenderHooks().renderFlareLayer)
            hook(*camera);
    }
    cameratest::DestroyCamera(camera);
    Require(!registered());
    flares.DeleteFlare(flare);
}

// A stored GUI layer on a camera's game object, drawn and hit-tested with no elements and with a
// destroyed one left in the set: nothing is drawn or hit.
void UseGUILayer(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    Camera* camera = cameratest::MakeCamera("GUI", (mode & 8) != 0);
    GUILayer* layer = ProduceObject<GUILayer>();
    Read(*layer, bytes, mode & 1, mode & 2);
    layer->CheckConsistency();
    camera->GetGameObjectPtr()->AddComponentInternal(layer);
    GUILayer::GetElements().pending.push_back({true, in.Take<int32_t>()});
    const Vector2f point(in.Take<int16_t>(), in.Take<int16_t>());
    if (const auto hook = GetCameraRenderHooks().renderGUILayer)
        hook(*camera);
    Require(layer->HitTest(point) == nullptr);
    GUILayer::GetElements().elements.clear();
    cameratest::DestroyCamera(camera);
}

void RegisterLayerClasses()
{
    RegisterClass_FlareLayer();
    RegisterClass_GUILayer();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cameratest::StartCameraTestWorldOnce(&RegisterLayerClasses);
        SetGfxDevice(new RecordingGfxDevice());
        InstallFlareManager();
        InstallGUILayer();
        InitializeLODGroupManager();
        Camera* camera = cameratest::MakeCamera("Shape", false);
        TreeFor(*camera);
        cameratest::DestroyCamera(camera);
        QualitySettings* quality = ProduceObject<QualitySettings>();
        TreeFor(*quality);
        DestroySingleObject(quality);
        GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
        TreeFor(*graphics);
        DestroySingleObject(graphics);
        Light* light = ProduceObject<Light>();
        TreeFor(*light);
        DestroySingleObject(light);
        FlareLayer* layer = ProduceObject<FlareLayer>();
        TreeFor(*layer);
        DestroySingleObject(layer);
        GUILayer* guiLayer = ProduceObject<GUILayer>();
        TreeFor(*guiLayer);
        DestroySingleObject(guiLayer);
        return true;
    }();
    (void)s_Started;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    // The values used after the read come first; the stored bytes are the rest.
    korvotest::FuzzInput after = in.Split(12);
    const dynamic_array<uint8_t> input = korvotest::StoredBytes(in);

    switch ((mode >> 4) % 6)
    {
        case 0: UseCamera(input, mode, after); break;
        case 1: UseQuality(input, mode, after); break;
        case 2: UseGraphics(input, mode); break;
        case 4: UseFlareLayer(input, mode, after); break;
        case 5: UseGUILayer(input, mode, after); break;
        default: UseLight(input, mode, after); break;
    }
    return 0;
}
