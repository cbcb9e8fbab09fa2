#include "Runtime/GI/Enlighten/OverlayManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>

const ColorRGBA32 kUVColor(125, 176, 250, 95);
const ColorRGBA32 kBoxColor(255, 255, 255, 255);
const ColorRGBA32 kPixelPerfectBoxColor(242, 184, 68, 255);

OverlayManager* OverlayManager::s_Instance = nullptr;

namespace
{
constexpr int kDebugMaterialHideFlags = 61;

// The debug materials, made on first use and kept; a failed attempt is tried again next time.
struct DebugMaterial
{
    const char* shaderName;
    PPtr<Korvo::Material> material;
};
DebugMaterial s_TextureUVMaterial{"Hidden/GIDebug/TextureUV", {}};
DebugMaterial s_ColoredMaterial{"Unlit/Color", {}};
DebugMaterial s_UVsAsPositionsMaterial{"Hidden/GIDebug/UV1sAsPositions", {}};

Korvo::Material* GetMaterial(DebugMaterial& slot)
{
    if (Korvo::Material* made = slot.material.Resolve())
        return made;
    Shader* shader = ScriptMapper::FindShader(slot.shaderName);
    if (shader == nullptr)
        return nullptr;
    Korvo::Material* made = Korvo::Material::CreateMaterial(*shader, kDebugMaterialHideFlags);
    slot.material = PPtr<Korvo::Material>(made);
    return made;
}

const ChannelAssigns* SetFirstPass(Korvo::Material& material)
{
    Shader* shader = material.GetShader();
    return material.SetPassSlow(0, g_SharedPassContext, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
}

ColorRGBAf ToColor(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void SetOffsetViewport(GfxDevice& device, int x, int y, int width, int height)
{
    RectInt viewport(x, y, width, height);
    ApplyViewportOffsetIfNeeded(device, viewport);
    device.SetViewport(viewport);
}

// The unit quad with texture coordinates equal to its positions.
void DrawUnitQuad(GfxDevice& device, const ChannelAssigns* channels)
{
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const auto& corner : kCorners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void RenderOverlaysForCamera(Camera&)
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().RenderOverlays();
}

// Also made and destroyed by the runtime's own start-up and clean-up steps, so that a clean-up
// without the engine's shutdown leaves none behind.
void InitializeOverlayManager(void*) { OverlayManager::InitializeClass(); }
void CleanupOverlayManager(void*) { OverlayManager::CleanupClass(); }
RegisterRuntimeInitializeAndCleanup s_OverlayManagerRegistrar(&InitializeOverlayManager, &CleanupOverlayManager, 0);
}

// [SECTION] Start-up and shutdown

void OverlayManager::InitializeClass()
{
    if (s_Instance != nullptr)
        return;
    s_Instance = KORVO_NEW(OverlayManager, kMemGI)();
    GetCameraRenderHooks().renderGIOverlays = &RenderOverlaysForCamera;
}

void OverlayManager::CleanupClass()
{
    if (s_Instance == nullptr)
        return;
    if (GetCameraRenderHooks().renderGIOverlays == &RenderOverlaysForCamera)
        GetCameraRenderHooks().renderGIOverlays = nullptr;
    KORVO_DELETE(s_Instance, kMemGI);
    CleanupOverlayMaterials();
}

Texture2D* OverlayManager::GetCachedTexture() const { return m_CachedTexture.Resolve(); }

OverlayManager::~OverlayManager()
{
    ReleaseCachedTexture();
}

void OverlayManager::ReleaseCachedTexture()
{
    m_CachedTextureHash = Hash128();
    if (Texture2D* texture = m_CachedTexture.Resolve())
        DestroySingleObject(texture);
    m_CachedTexture = PPtr<Texture2D>();
}

void OverlayManager::SetTarget(Object* target, const Hash128& systemHash)
{
    m_Target = PPtr<Object>(target);
    m_SystemHash = systemHash;
}

Object* OverlayManager::GetTarget() const
{
    return m_Target.Resolve();
}

// [SECTION] The frame

void OverlayManager::RenderOverlays()
{
    if (!IsWorldPlaying() || !EnlightenRuntimeManager::IsAvailable())
        return;
    if (m_Cycling && !m_Paused)
    {
        const double now = GetTimeSinceStartup();
        if (now > m_NextStepTime)
        {
            m_NextStepTime = now + m_Interval;
            DoCycleSkipInstances(1);
        }
    }
    Object* target = m_Target.Resolve();
    if (target == nullptr)
    {
        // A target destroyed since the last frame leaves nothing behind.
        ReleaseCachedTexture();
        return;
    }
    UpdateCachedTexture();
    Texture2D* texture = m_CachedTexture.Resolve();
    if (texture == nullptr)
        return;
    const TextureFilterMode filter = texture->GetSettings().m_FilterMode;
    texture->SetFilterMode(TextureFilterMode(std::clamp<int32_t>(m_FilterMode, kTexFilterNearest, kTexFilterTrilinear)));
    if (target->GetClassID() == MeshRenderer::GetClassIDStatic())
    {
        AABB bounds;
        static_cast<MeshRenderer*>(target)->GetWorldAABB(bounds);
        DoRenderBoundingBox(bounds);
    }
    DoRenderUVOverlay(texture, kDynamicLightmap, target, m_TextureType, 1.0f);
    texture->SetFilterMode(filter);
}

void OverlayManager::UpdateCachedTexture()
{
    EnlightenRuntimeManager* manager = EnlightenRuntimeManager::Get();
    if (manager == nullptr)
        return;
    // A system whose data is gone, or a kind it does not have, shows nothing.
    int width = 0, height = 0;
    if (!manager->GetRuntimeTextureSize(m_SystemHash, m_TextureType, width, height))
    {
        ReleaseCachedTexture();
        return;
    }
    const Hash128 hash = manager->GetRuntimeTextureHash(m_SystemHash, m_TextureType);
    if (hash == m_CachedTextureHash && m_CachedTexture.Resolve() != nullptr)
        return;
    ReleaseCachedTexture();
    m_CachedTexture = PPtr<Texture2D>(manager->CreateRuntimeTexture(m_SystemHash, m_TextureType));
    m_CachedTextureHash = hash;
}

void GetLightmapInstances(LightmapInstances& out)
{
    out.clear();
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    // No terrain class exists here, so every renderer entry of a known system is taken.
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    for (const EnlightenRendererInformation& entry : mapping.m_Renderers)
    {
        if (entry.systemId < 0 || size_t(entry.systemId) >= mapping.m_Systems.size())
            continue;
        out.emplace_back(entry.renderer.Resolve(), mapping.m_Systems[size_t(entry.systemId)].inputSystemHash);
    }
}

void OverlayManager::DoCycleSkipInstances(int step)
{
    LightmapInstances instances;
    GetLightmapInstances(instances);
    const int n = int(instances.size());
    if (n == 0)
        return;
    m_Index += step % n;
    if (m_Index >= n)
        m_Index -= n;
    if (m_Index < 0)
        m_Index += n;
    m_Index = std::clamp(m_Index, 0, n - 1);
    const std::pair<Object*, Hash128>& entry = instances[size_t(m_Index)];
    if (entry.first != nullptr)
        SetTarget(entry.first, entry.second);
}

// [SECTION] Drawing

RestoreVPAndMatrices::RestoreVPAndMatrices(GfxDevice& device)
    : m_Device(device), m_Viewport(device.GetViewport()), m_Matrices(device)
{
}

RestoreVPAndMatrices::~RestoreVPAndMatrices()
{
    m_Device.SetViewport(m_Viewport);
}

void DoRenderUVOverlay(Texture* texture, int lightmapType, Object* object, int kind, float scale)
{
    if (texture == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    RestoreVPAndMatrices restore(device);

    int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    ColorRGBA32 frame = kPixelPerfectBoxColor;
    if (scale > 0.0f)
    {
        frame = kBoxColor;
        if (width <= 0 || height <= 0)
            return;
        const ScreenManager& screen = GetScreenManager();
        const float aspect = float(height) / float(width);
        const int scaledWidth = int((float(screen.GetWidth()) - 10.0f + 0.5f) * scale);
        const int scaledHeight = int((float(screen.GetHeight()) - 10.0f + 0.5f) * scale);
        height = std::min(int(float(scaledWidth) * aspect), scaledHeight);
        width = int(float(height) / aspect);
    }

    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());

    const ChannelAssigns* frameChannels = ApplyColoredShader(ToColor(frame));
    if (frameChannels != nullptr)
    {
        SetOffsetViewport(device, 4, 4, width + 2, height + 2);
        DrawUnitQuad(device, frameChannels);
    }
    const ChannelAssigns* textureChannels = ApplyTextureUVShader(texture, kind, Vector4f(1, 1, 0, 0));
    if (textureChannels == nullptr)
        return;
    SetOffsetViewport(device, 5, 5, width, height);
    DrawUnitQuad(device, textureChannels);
    if (frameChannels != nullptr && object != nullptr && scale > 0.0f && object->Is<MeshRenderer>())
        DoRenderMeshRendererUVOverlay(lightmapType, *static_cast<MeshRenderer*>(object));
    // No terrain class exists here, so no terrain layout is drawn.
}

void DoRenderMeshRendererUVOverlay(int lightmapType, MeshRenderer& renderer)
{
    Vector4f scaleOffset(1, 1, 0, 0);
    if (lightmapType == kDynamicLightmap)
    {
        LightmapSettings* settings = GetLightmapSettingsPtr();
        const EnlightenRendererInformation* info =
            settings ? settings->GetEnlightenSceneMapping().GetRendererInformation(renderer.GetInstanceID()) : nullptr;
        if (info != nullptr)
            scaleOffset = EnlightenSceneMapping::GetDynamicLightmapSTInSystem(&renderer, *info);
    }
    else if (lightmapType == kStaticLightmap && renderer.GetStaticBatchIndex() == 0)
        scaleOffset = renderer.GetLightmapST();
    const ChannelAssigns* channels = ApplyUVsAsPositionsShader(ToColor(kUVColor), scaleOffset, lightmapType);
    Mesh* mesh = renderer.GetMeshUsedForRendering();
    if (channels == nullptr || mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetWireframe(true);
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        const int subMesh = renderer.GetSubsetIndex(slot);
        if (subMesh >= 0 && subMesh < mesh->GetSubMeshCount())
            DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh, renderer.GetAdditionalVertexStreams());
    }
    device.SetWireframe(false);
}

void DoRenderBoundingBox(const AABB& bounds)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f());
    if (ApplyColoredShader(ToColor(kUVColor)) != nullptr)
        RenderBoundingBox(device, bounds);
    device.SetWorldMatrix(world);
}

void RenderBoundingBox(GfxDevice& device, const AABB& bounds)
{
    const Vector3f grow = bounds.GetExtent() * 1.01f;
    const Vector3f lo = bounds.GetCenter() - grow, hi = bounds.GetCenter() + grow;
    // The corners of a face at height y, in order around it.
    auto face = [&](float y) {
        const Vector3f c[4] = {Vector3f(lo.x, y, lo.z), Vector3f(hi.x, y, lo.z), Vector3f(hi.x, y, hi.z),
                               Vector3f(lo.x, y, hi.z)};
        device.ImmediateBegin(kPrimitiveLines, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            device.ImmediateVertex(c[i].x, c[i].y, c[i].z);
            device.ImmediateVertex(c[(i + 1) % 4].x, c[(i + 1) % 4].y, c[(i + 1) % 4].z);
        }
        device.ImmediateEnd();
    };
    face(lo.y);
    face(hi.y);
    const float corners[4][2] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
    for (const auto& xz : corners)
    {
        device.ImmediateBegin(kPrimitiveLines, nullptr);
        device.ImmediateVertex(xz[0], lo.y, xz[1]);
        device.ImmediateVertex(xz[0], hi.y, xz[1]);
        device.ImmediateEnd();
    }
}

float GetDecodeHDRScale(int kind)
{
    if (kind == kGITextureTypeEmissive)
        return 97.0f;
    if (kind == kGITextureTypeIrradiance || kind == 5)
        return 5.0f;
    return -1.0f;
}

void SetStaticAndDynamicLightmapScaleAndOffset(const Vector4f& scaleOffset)
{
    ApplyBuiltinInstanceProperty instance;
    instance.Init(GetGfxDevice());
    instance.SetBuiltinVector(kShaderVecLightmapST, scaleOffset);
    instance.SetBuiltinVector(kShaderVecDynamicLightmapST, scaleOffset);
    instance.FlushPropertiesIfAny();
}

const ChannelAssigns* ApplyTextureUVShader(Texture* texture, int kind, const Vector4f& scaleOffset)
{
    Korvo::Material* material = GetMaterial(s_TextureUVMaterial);
    if (material == nullptr)
        return nullptr;
    material->SetTexture(Vistrel::FastPropertyName("_MainTex"), texture);
    material->SetFloat(Vistrel::FastPropertyName("_StaticUV1"), kind == 5 || kind == 6 ? 1.0f : 0.0f);
    material->SetColor(Vistrel::FastPropertyName("_Decode_HDR"), ColorRGBAf(GetDecodeHDRScale(kind), 1.0f, 0.0f, 0.0f));
    const bool toLinear = (kind == kGITextureTypeEmissive || kind == kGITextureTypeIrradiance) &&
                          GetActiveColorSpace() == kGammaColorSpace;
    material->SetFloat(Vistrel::FastPropertyName("_ConvertToLinearSpace"), toLinear ? 1.0f : 0.0f);
    SetStaticAndDynamicLightmapScaleAndOffset(scaleOffset);
    return SetFirstPass(*material);
}

const ChannelAssigns* ApplyColoredShader(const ColorRGBAf& colour)
{
    Korvo::Material* material = GetMaterial(s_ColoredMaterial);
    if (material == nullptr)
        return nullptr;
    material->SetColor(Vistrel::FastPropertyName("_Color"), colour);
    return SetFirstPass(*material);
}

const ChannelAssigns* ApplyUVsAsPositionsShader(const ColorRGBAf& colour, const Vector4f& scaleOffset, int lightmapType)
{
    if (lightmapType != kStaticLightmap && lightmapType != kDynamicLightmap)
        return nullptr;
    Korvo::Material* material = GetMaterial(s_UVsAsPositionsMaterial);
    if (material == nullptr)
        return nullptr;
    material->SetColor(Vistrel::FastPropertyName("_Color"), colour);
    material->SetFloat(Vistrel::FastPropertyName("_StaticUV1"), lightmapType == kStaticLightmap ? 1.0f : 0.0f);
    SetStaticAndDynamicLightmapScaleAndOffset(scaleOffset);
    return SetFirstPass(*material);
}

void CleanupOverlayMaterials()
{
    for (DebugMaterial* slot : {&s_TextureUVMaterial, &s_ColoredMaterial, &s_UVsAsPositionsMaterial})
    {
        if (Korvo::Material* made = slot->material.Resolve())
            DestroySingleObject(made);
        slot->material = PPtr<Korvo::Material>();
    }
}
