#include "Runtime/Camera/RenderLoops/DeferredUtils.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/ScreenSpaceShadows.h"
#include "Runtime/Camera/ShaderReplaceData.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Word.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace
{
constexpr int kMeshClassID = 43;
constexpr int kSlotForward = 2;
const char* const kLightMeshNames[3] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
const char* const kCombineShaderName = "Hidden/Internal-CombineDepthNormals";

PPtr<Mesh> s_LightMeshes[3]; // icosahedron, icosphere, pyramid
bool s_LightMeshMade[3];      // made in code, not a built-in resource
PPtr<Texture> s_DefaultSpotCookie;
PPtr<Korvo::Material> s_CombineMaterial;

int SubShaderForSlot(Shader* shader, int slot)
{
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    return parsed != nullptr ? parsed->subShaderIndexForRenderPath[slot] : -1;
}

RenderBufferManager* Pool() { return GetRenderBufferManagerPtr(); }
} // namespace

Vistrel::SubShader* SubShaderAt(Shader* shader, int index)
{
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || index < 0 || size_t(index) >= parsed->subShaders.size())
        return nullptr;
    return parsed->subShaders[size_t(index)];
}

// [SECTION] Lighting layers

LightingLayers::LightingLayers(uint32_t mask) : layerMask(mask), layerCount(0)
{
    for (int layer = 0; layer < 32; ++layer)
    {
        layerToStencilBit[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        if (layerCount < 4)
            layerToStencilBit[layer] = 3 - layerCount;
        ++layerCount;
    }
}

uint32_t CalculateLightingLayers()
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return 0;
    uint32_t lit = 0xFFFFFFFFu;
    for (ListNode<Light>& node : manager->GetAllLights())
    {
        const uint32_t mask = node.GetData()->GetLightData().m_CullingMask;
        if (mask != 0)
            lit &= mask;
    }
    return ~lit;
}

uint32_t LightMask(uint32_t cullingMask, const LightingLayers& layers)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && layers.layerToStencilBit[layer] != -1)
            bits |= 1u << layers.layerToStencilBit[layer];
    return bits;
}

// [SECTION] Light contexts

void SetupLightContext(LightingContext& context, const ActiveLight& light, const CullResults& cullResults,
                       ShadowMapCache* cache, const MinMaxAABB& receiverBounds)
{
    context.light = &light;
    context.jobHeader = nullptr;
    context.cachedData =
        FindShadowMapInCache(cache, light.light != nullptr ? light.light->m_OwnerInstanceID : 0);
    if (context.cachedData == nullptr && light.shadowedLight != nullptr &&
        GetCurrentQualityLevel().shadows != QualitySettings::kShadowsDisable)
        context.jobHeader = PrepareShadowMaps(cullResults, light, receiverBounds);
}

void SetupActiveLightsContext(ActiveLightingContext& context, const ActiveLights& activeLights,
                              const CullResults& cullResults, ShadowMapCache* cache, const MinMaxAABB& receiverBounds)
{
    const size_t count = activeLights.lights.size();
    const ActiveLight* main = activeLights.hasMainLight && count != 0 ? &activeLights.lights[0] : nullptr;
    context.mainLight = LightingContext();
    context.mainLight.light = main;
    context.numLights = 0;
    const size_t slots = main != nullptr ? count - 1 : count;
    context.lights = slots != 0 ? static_cast<LightingContext*>(
                                      KORVO_MALLOC_ALIGNED(kMemTempAlloc, slots * sizeof(LightingContext), 16))
                                : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const ActiveLight& light = activeLights.lights[i];
        if (&light == main || !light.visibleOnScreen || context.lights == nullptr)
            continue;
        LightingContext* entry = new (&context.lights[context.numLights++]) LightingContext();
        SetupLightContext(*entry, light, cullResults, cache, receiverBounds);
    }
    if (main != nullptr)
        SetupLightContext(context.mainLight, *main, cullResults, cache, receiverBounds);
}

void CleanupActiveLightsContext(ActiveLightingContext& context)
{
    for (int i = 0; i < context.numLights; ++i)
    {
        ReleaseShadowMapJobHeader(context.lights[i].jobHeader);
        context.lights[i].jobHeader = nullptr;
    }
    ReleaseShadowMapJobHeader(context.mainLight.jobHeader);
    context.mainLight.jobHeader = nullptr;
    if (context.lights != nullptr)
        KORVO_FREE(kMemTempAlloc, context.lights);
    context.lights = nullptr;
    context.numLights = 0;
}

// [SECTION] Light volumes

namespace
{
// Triangles wound outward (seen from outside, counter-clockwise) around the centre.
void AddOutwardTriangle(std::vector<uint16_t>& indices, const std::vector<Vector3f>& points, uint16_t a, uint16_t b,
                        uint16_t c, const Vector3f& centre)
{
    const Vector3f n = Cross(points[b] - points[a], points[c] - points[a]);
    const Vector3f mid = (points[a] + points[b] + points[c]) * (1.0f / 3.0f) - centre;
    if (Dot(n, mid) < 0.0f)
        std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

// A closed volume enclosing the unit sphere (the spheres) or the unit cone's pyramid.
void BuildLightVolume(int which, std::vector<Vector3f>& points, std::vector<uint16_t>& indices)
{
    if (which == 2)
    {
        points = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
        const Vector3f centre(0, 0, 0.75f);
        const uint16_t faces[6][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 2, 3}, {1, 3, 4}};
        for (const auto& f : faces)
            AddOutwardTriangle(indices, points, f[0], f[1], f[2], centre);
        return;
    }
    const float t = 1.6180340f;
    points = {Vector3f(-1, t, 0), Vector3f(1, t, 0),   Vector3f(-1, -t, 0), Vector3f(1, -t, 0),
              Vector3f(0, -1, t), Vector3f(0, 1, t),   Vector3f(0, -1, -t), Vector3f(0, 1, -t),
              Vector3f(t, 0, -1), Vector3f(t, 0, 1),   Vector3f(-t, 0, -1), Vector3f(-t, 0, 1)};
    std::vector<std::array<uint16_t, 3>> faces = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (Vector3f& p : points)
        p = Normalize(p);
    if (which == 1)
    {
        std::vector<std::array<uint16_t, 3>> finer;
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
        auto middle = [&](uint16_t a, uint16_t b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = middles.find(key);
            if (it != middles.end())
                return it->second;
            points.push_back(Normalize(points[a] + points[b]));
            const uint16_t index = uint16_t(points.size() - 1);
            middles[key] = index;
            return index;
        };
        for (const auto& f : faces)
        {
            const uint16_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = finer;
    }
    // Scaled so that every face plane lies at least one unit out.
    float nearest = 1.0f;
    for (const auto& f : faces)
    {
        const Vector3f n = Normalize(Cross(points[f[1]] - points[f[0]], points[f[2]] - points[f[0]]));
        nearest = std::min(nearest, std::fabs(Dot(n, points[f[0]])));
    }
    for (Vector3f& p : points)
        p = p * (1.0f / nearest);
    for (const auto& f : faces)
        AddOutwardTriangle(indices, points, f[0], f[1], f[2], Vector3f(0, 0, 0));
}

// The volume made here when the built-in resource is not there (the resources file holds no
// primitive meshes).
Mesh* MakeLightVolumeMesh(int which)
{
    std::vector<Vector3f> points;
    std::vector<uint16_t> indices;
    BuildLightVolume(which, points, indices);
    Mesh* mesh = ProduceObject<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(kLightMeshNames[which]);
    mesh->SetHideFlags(61);
    mesh->ResizeVertices(unsigned(points.size()), 1u << kShaderChannelVertex);
    StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (size_t i = 0; i < points.size(); ++i)
        p[int(i)] = points[i];
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_IndexBuffer.clear();
    data.m_SubMeshes.clear();
    data.m_IndexBuffer.resize_initialized(indices.size() * 2, 0);
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    SubMesh sub;
    sub.firstByte = 0;
    sub.indexCount = uint32_t(indices.size());
    sub.vertexCount = uint32_t(points.size());
    data.m_SubMeshes.push_back(sub);
    mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

void InitLightMeshes()
{
    for (int i = 0; i < 3; ++i)
    {
        if (s_LightMeshes[i].Resolve() != nullptr)
            continue;
        BuiltinResourceManager& resources = GetBuiltinResourceManager();
        Object* mesh = resources.GetResourceInstanceID(kMeshClassID, kLightMeshNames[i]) != 0
                           ? resources.GetResource(kMeshClassID, kLightMeshNames[i])
                           : nullptr;
        s_LightMeshMade[i] = mesh == nullptr;
        if (mesh == nullptr)
            mesh = MakeLightVolumeMesh(i);
        s_LightMeshes[i].SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    }
}

void CleanupLightMeshes()
{
    for (int i = 0; i < 3; ++i)
    {
        if (Mesh* mesh = s_LightMeshes[i].Resolve(); mesh != nullptr && s_LightMeshMade[i])
            DestroySingleObject(mesh);
        s_LightMeshes[i] = PPtr<Mesh>();
        s_LightMeshMade[i] = false;
    }
}

Mesh* GetLightVolumeMesh(LightVolume volume)
{
    switch (volume)
    {
    case kLightVolumeIcosahedron: return s_LightMeshes[0].Resolve();
    case kLightVolumeIcosphere: return s_LightMeshes[1].Resolve();
    case kLightVolumePyramid: return s_LightMeshes[2].Resolve();
    default: return nullptr;
    }
}

LightVolume ChooseLightVolume(const ActiveLight& light, bool renderAsQuad)
{
    const int type = light.light != nullptr ? light.light->m_Type : kLightDirectional;
    if (renderAsQuad)
        return kLightVolumeQuad;
    if (type == kLightPoint)
        return light.screenRect.height > 0.25f ? kLightVolumeIcosphere : kLightVolumeIcosahedron;
    if (type == kLightSpot)
        return kLightVolumePyramid;
    return kLightVolumeQuad;
}

Matrix4x4f CalculateLightVolumeMatrix(const ActiveLight& light, const Vector3f& lightPos, const Matrix4x4f& lightMatrix)
{
    const SharedLightData& data = *light.light;
    const float range = data.m_Range;
    Matrix4x4f matrix;
    if (data.m_Type == kLightSpot)
    {
        const float cotan = data.m_CotanHalfSpotAngle != 0.0f ? data.m_CotanHalfSpotAngle : 1.0f;
        matrix = lightMatrix;
        matrix.Scale(Vector3f(range / cotan, range / cotan, range));
        return matrix;
    }
    matrix.SetTranslate(lightPos);
    matrix.Scale(Vector3f(range, range, range));
    return matrix;
}

void RenderFullScreenQuad(const RenderLoopContext& context, const ChannelAssigns* channels, float x0, float x1,
                          float y0, float y1, float z)
{
    if (context.camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceViewProjMatricesState saved(device);
    const Camera& camera = *context.camera;
    const float xs[4] = {x0, x0, x1, x1};
    const float ys[4] = {y0, y1, y1, y0};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = camera.ViewportToCameraPoint(Vector3f(xs[i], ys[i], z));
    LoadFullScreenOrthoMatrix(0.0f, camera.GetProjectionFar(), true, device);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

void RenderLightGeom(const RenderLoopContext& context, const ActiveLight& light, const Vector3f& lightPos,
                     const Matrix4x4f& lightMatrix, bool renderAsQuad, const ChannelAssigns* channels)
{
    if (light.light == nullptr)
        return;
    const LightVolume volume = ChooseLightVolume(light, renderAsQuad);
    if (volume == kLightVolumeQuad)
    {
        const Rectf& r = light.screenRect;
        const float nearZ = context.camera != nullptr ? context.camera->GetProjectionNear() * 1.001f : 0.0f;
        RenderFullScreenQuad(context, channels, r.x, r.x + r.width, r.y, r.y + r.height, nearZ);
        return;
    }
    Mesh* mesh = GetLightVolumeMesh(volume);
    if (mesh == nullptr || channels == nullptr)
        return; // a missing built-in mesh draws nothing
    DrawUtil::DrawMesh(*channels, *mesh, CalculateLightVolumeMatrix(light, lightPos, lightMatrix), -1);
}

// [SECTION] Depth and depth-normals

RenderTexture* RenderBasePassDepth(const RenderLoopContext& context, RenderObjectDataContainer& objects,
                                   const uint32_t* order, ShaderPassContext& passContext)
{
    RenderBufferManager* pool = Pool();
    RenderTexture* rt =
        pool != nullptr ? pool->GetTempBuffer(-1, -1, kDepthFormat24, kRTFormatDepth, 0, kRTReadWriteLinear, 1) : nullptr;
    if (!CheckDeferredTarget(rt, "Deferred BasePassDepth"))
        return nullptr;
    rt->SetName("Deferred BasePassDepth");
    rt->SetFilterMode(kTexFilterNearest);
    rt->Create();
    RenderTexture::SetActive(rt, 0, kCubeFaceUnknown, 0);
    if (context.renderLoop != nullptr)
        AddRenderLoopTempBuffer(*context.renderLoop, kBuiltinRTBasePassDepth, rt);
    GfxDevice& device = GetGfxDevice();
    GraphicsHelper::Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    device.SetViewMatrix(context.worldToCameraMatrix);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const uint32_t index = order != nullptr ? order[i] : uint32_t(i);
        if (index >= objects.size())
            continue;
        const RenderObjectData& object = objects[index];
        BaseRenderer* renderer = object.visibleNode != nullptr ? object.visibleNode->renderer : nullptr;
        Vistrel::SubShader* sub = SubShaderAt(object.shader, SubShaderForSlot(object.shader, kPrePassRenderPathSlot));
        if (sub == nullptr || renderer == nullptr || object.material == nullptr)
            continue;
        SetupLODFade(device, passContext, object.visibleNode->lodFade);
        SetupOddNegativeScale(device, object.mirrored != 0);
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            Vistrel::Pass* pass = sub->passes[p];
            if (pass->lightMode != Vistrel::kPassPrepassBase)
                continue;
            const ChannelAssigns* channels =
                object.material->SetPassFast(pass, passContext, object.shader, int(p), true);
            if (channels == nullptr)
                continue;
            SetupObjectMatrix(object.visibleNode->transformInfo.worldMatrix,
                              object.visibleNode->transformInfo.transformType);
            renderer->Render(object.subsetIndex, *channels);
        }
    }
    return rt;
}

void RenderForwardObjectsIntoDepth(const RenderLoopContext& context, RenderTexture* rt,
                                   RenderObjectDataContainer* objects, RenderSurfaceHandle colorSurface,
                                   RenderSurfaceHandle depthSurface, bool allObjects)
{
    if (objects == nullptr || objects->empty())
        return;
    RenderObjectDataContainer receivers(kMemTempAlloc);
    const RenderObjectDataContainer* list = objects;
    if (!allObjects)
    {
        receivers.reserve(objects->size() / 4);
        for (const RenderObjectData& object : *objects)
        {
            const BaseRenderer* renderer = object.visibleNode != nullptr ? object.visibleNode->renderer : nullptr;
            if (renderer != nullptr && renderer->GetReceiveShadows() && SubShaderForSlot(object.shader, kSlotForward) >= 0)
                receivers.push_back(object);
        }
        if (receivers.empty())
            return;
        list = &receivers;
    }
    RenderTexture* textures[1] = {rt};
    RenderTexture::SetActive(1, &colorSurface, depthSurface, textures, 0, kCubeFaceUnknown, 0);
    (void)context;
    RenderSceneDepthPass(*list, ShaderReplaceData(), true, g_SharedPassContext);
    GetGfxDevice().SetGlobalDepthBias(0.0f, 0.0f);
}

RenderTexture* CombineDepthNormalsTexture(const RenderLoopContext& context)
{
    Korvo::Material* material = s_CombineMaterial.Resolve();
    if (material == nullptr)
    {
        Shader* shader = GetScriptMapper() != nullptr ? ScriptMapper::FindShader(kCombineShaderName) : nullptr;
        if (shader == nullptr)
            return nullptr;
        material = Korvo::Material::CreateMaterial(*shader, 61);
        s_CombineMaterial = material;
        if (material == nullptr)
            return nullptr;
    }
    RenderBufferManager* pool = Pool();
    RenderTexture* rt = pool != nullptr
                            ? pool->GetTempBuffer(-1, -1, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1)
                            : nullptr;
    if (!CheckDeferredTarget(rt, "Camera DepthNormals"))
        return nullptr;
    rt->SetFilterMode(kTexFilterNearest);
    rt->SetName("Camera DepthNormals");
    RenderTexture::SetActive(rt, 0, kCubeFaceUnknown, 0);
    ShaderPassContext& passContext = g_SharedPassContext;
    GraphicsHelper::Clear(1, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, passContext);
    ImageFilters::Blit(nullptr, rt, material, 0, false, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    if (context.renderLoop != nullptr)
        AddRenderLoopTempBuffer(*context.renderLoop, kBuiltinRTDepthNormals, rt);
    rt->SetGlobalProperty(Vistrel::FastPropertyName("_CameraDepthNormalsTexture"), passContext);
    rt->SetGlobalProperty(Vistrel::FastPropertyName("_LastCameraDepthNormalsTexture"), passContext);
    return rt;
}

void ResolveDepthIntoTextureIfNeeded(GfxDevice& device, RenderLoop& loop, DepthBufferFormat depthFormat,
                                     RenderTexture*& outTexture, TextureID* outTextureID, bool* outResolved)
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer != kGfxRendererGLES3 && renderer != kGfxRendererGLCore)
        return;
    RenderBufferManager* pool = Pool();
    RenderTexture* rt =
        pool != nullptr ? pool->GetTempBuffer(-1, -1, depthFormat, kRTFormatDepth, 4, kRTReadWriteLinear, 1) : nullptr;
    if (!CheckDeferredTarget(rt, "Deferred Depth"))
        return; // the target's own depth stays the depth texture
    rt->SetName("Deferred Depth");
    rt->SetFilterMode(kTexFilterNearest);
    rt->Create();
    AddRenderLoopTempBuffer(loop, kBuiltinRTResolvedDepth, rt);
    device.ResolveDepthIntoTexture(rt->GetColorSurfaceHandle(), rt->GetDepthSurfaceHandle());
    outTexture = rt;
    if (outTextureID != nullptr)
        *outTextureID = rt->GetTextureID();
    if (outResolved != nullptr)
        *outResolved = true;
}

// [SECTION] Cookies

Texture* AssignCookieToMaterial(const SharedLightData& light, Korvo::Material* material)
{
    Texture* cookie = light.m_Cookie.Resolve();
    if (cookie == nullptr)
    {
        cookie = s_DefaultSpotCookie.Resolve();
        if (cookie == nullptr)
            if (const RenderSettings* settings = GetRenderSettingsPtr())
            {
                cookie = settings->GetDefaultSpotCookie();
                s_DefaultSpotCookie = cookie;
            }
    }
    if (material != nullptr)
        material->SetTexture(Vistrel::FastPropertyName("_LightTexture0"), cookie);
    return cookie;
}

// [SECTION] Shared by both loops

uint32_t CalculateGBufferStencilRef(bool usesProbes, bool lightmapped, bool inShadowRange, int layerStencilBit)
{
    uint32_t ref = usesProbes || lightmapped ? kStencilDeferredGeometry : kStencilDeferredGeometry | kStencilNotLightmapped;
    if (!inShadowRange)
        ref |= kStencilBeyondShadows;
    if (layerStencilBit >= 0)
        ref |= 1u << layerStencilBit;
    return ref;
}

bool IsWithinShadowDistance(const RenderObjectData& object, const Matrix4x4f& worldToCamera, float shadowDistance)
{
    if (object.distanceAlongView <= shadowDistance)
        return true;
    if (object.visibleNode == nullptr)
        return false;
    const Vector3f& e = object.visibleNode->transformInfo.worldAABB.GetExtent();
    const float reach = std::fabs(worldToCamera.Get(2, 0)) * e.x + std::fabs(worldToCamera.Get(2, 1)) * e.y +
                        std::fabs(worldToCamera.Get(2, 2)) * e.z;
    return object.distanceAlongView - reach <= shadowDistance;
}

Korvo::Material* GetBuiltinLoopMaterial(PPtr<Korvo::Material>& cache, BuiltinShaderType type, int minPasses)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSettings(type);
    Shader* shader = setting.m_Shader.Resolve();
    if (shader == nullptr)
        return nullptr;
    Korvo::Material* material = cache.Resolve();
    setting.CreateMaterialIfNeeded(&material, minPasses);
    cache = material;
    // A shader with too few passes leaves the material on its old shader: that counts as none.
    return material != nullptr && material->GetShader() == shader ? material : nullptr;
}

Vector4f SetupDeferredShadowFadeAndAmbient(const Camera& camera)
{
    static const int fadeCenter = FindBuiltinVector("korvo_ShadowFadeCenterAndType");
    Vector4f centre, fade;
    float shadowDistance = 0.0f, shadowRange = 0.0f;
    CalculateLightShadowCenterAndType(camera, centre, shadowDistance, shadowRange);
    CalculateLightShadowFade(camera, 1.0f, shadowDistance, shadowRange, fade);
    SetBuiltinVector(fadeCenter, centre);
    SetDeferredAmbient();
    return fade;
}

void AddReceiverBounds(MinMaxAABB& receiverBounds, const AABB& bounds)
{
    receiverBounds.Encapsulate(bounds.GetMin());
    receiverBounds.Encapsulate(bounds.GetMax());
}

void PadReceiverBounds(MinMaxAABB& receiverBounds)
{
    if (!receiverBounds.IsValid())
        return;
    const Vector3f grow(0.01f, 0.01f, 0.01f);
    receiverBounds = MinMaxAABB(receiverBounds.GetMin() - grow, receiverBounds.GetMax() + grow);
}

bool HasShadowedDirectionalMainLight(const ActiveLights& lights)
{
    if (!lights.hasMainLight || lights.lights.empty())
        return false;
    const ActiveLight& main = lights.lights[0];
    return main.lightType == kLightDirectional && main.light != nullptr && main.light->m_Shadows.m_Type != kShadowNone;
}

void SetCameraDepthTextures(TextureID texture, int width, int height, float texelX, float texelY,
                            ShaderPassContext& passContext)
{
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        passContext.properties.SetTextureWithExplicitSize(Vistrel::FastPropertyName(name), texture, width, height,
                                                          texelX, texelY);
}

void SetCameraNormalsTextures(RenderTexture* normals, ShaderPassContext& passContext)
{
    normals->SetGlobalProperty(Vistrel::FastPropertyName("_CameraNormalsTexture"), passContext);
    normals->SetGlobalProperty(Vistrel::FastPropertyName("_LastCameraNormalsTexture"), passContext);
}

bool TakeRenderStateIfDifferent(BasicShaderRenderState& previous, const BasicShaderRenderState& state, bool mirrored,
                                BatchRenderer& batch, ShaderPassContext& passContext)
{
    if (!state.IsDifferent(previous))
        return false;
    batch.Flush();
    previous = state;
    GfxDevice& device = GetGfxDevice();
    SetupLODFade(device, passContext, state.lodFade);
    SetupOddNegativeScale(device, mirrored);
    return true;
}

void ScheduleObjectSort(JobFence& fence, void* job, void (*run)(void*))
{
    if (JobQueueCreated())
        ScheduleJobInternal(fence, run, job);
    else
        run(job);
}

// [SECTION] Built-in values

int FindBuiltinVector(const char* name)
{
    InitializeBuiltinShaderParamNames();
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}

int FindBuiltinMatrix(const char* name)
{
    InitializeBuiltinShaderParamNames();
    int index = -1;
    return IsMatrixBuiltinParam(name, &index) ? index : -1;
}

void SetBuiltinVector(int index, const Vector4f& value)
{
    if (index >= 0)
        GetGfxDevice().m_BuiltinParamValues.vectors[index] = value;
}

void SetBuiltinMatrix(int index, const Matrix4x4f& value)
{
    if (index >= 0)
        GetGfxDevice().m_BuiltinParamValues.matrices[index] = value;
}


void SetDeferredAmbient()
{
    static const int ambient = FindBuiltinVector("korvo_Ambient");
    const RenderSettings* settings = GetRenderSettingsPtr();
    ColorRGBAf c = settings != nullptr ? settings->GetFlatAmbientColor() : ColorRGBAf(0, 0, 0, 0);
    if (GetActiveColorSpace() == kLinearColorSpace)
        c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    SetBuiltinVector(ambient, Vector4f(c.r, c.g, c.b, c.a));
}

bool CheckDeferredTarget(RenderTexture* texture, const char* name)
{
    if (texture != nullptr)
        return true;
    static bool s_Reported = false;
    if (!s_Reported)
    {
        s_Reported = true;
        WarningString(Format("A deferred render could not get its \"%s\" render texture", name));
    }
    return false;
}

// [SECTION] The light passes

int CalculateLightmappedType(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    if (light.m_ActuallyLightmapped)
        return light.m_Lightmapping == 1 ? 1 : 2;
    return 0;
}

LightPassPlan PlanLightPasses(const ActiveLight& light, int lightmappedType, const LightingLayers& layers)
{
    LightPassPlan plan;
    const int type = light.light != nullptr ? light.light->m_Type : kLightDirectional;
    const bool local = type == kLightSpot || type == kLightPoint;
    plan.renderAsQuad = (light.intersectsNear && light.intersectsFar) || type == kLightDirectional;
    if (lightmappedType == 1)
        plan.bases[0] = kStencilNotLightmapped;
    else if (lightmappedType == 2)
    {
        plan.passCount = 2;
        plan.bases[0] = kStencilNotLightmapped;
        plan.bases[1] = 0;
    }
    plan.readBase = lightmappedType == 1 ? kStencilDeferredGeometry | kStencilNotLightmapped : kStencilDeferredGeometry;
    plan.lightMask = LightMask(light.cullingMask, layers);
    plan.mark = local && lightmappedType == 0 && !light.intersectsNear && !light.intersectsFar;
    plan.backFacesOnly = local && light.intersectsNear && !light.intersectsFar;
    return plan;
}

namespace
{
GfxStencilState MakeStencil(bool enabled, uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t pass,
                            uint8_t fail, uint8_t depthFail)
{
    GfxStencilState s{};
    s.enabled = enabled;
    s.readMask = readMask;
    s.writeMask = writeMask;
    s.front = GfxStencilFace{compare, pass, fail, depthFail};
    s.back = s.front;
    return s;
}

void SetBlend(GfxDevice& device, uint32_t writeMask)
{
    GfxBlendState blend{};
    blend.colorWriteMask = writeMask;
    blend.sourceBlend = blend.sourceBlendAlpha = 1;
    blend.destinationBlend = blend.destinationBlendAlpha = 0;
    device.SetBlendState(device.CreateBlendState(blend));
}

void SetRasterAndDepth(GfxDevice& device, int cullMode, uint8_t depthFunction)
{
    GfxRasterState raster{};
    raster.cullMode = cullMode;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth{};
    depth.writeDepth = false;
    depth.compareFunction = depthFunction;
    device.SetDepthState(device.CreateDepthState(depth));
}
} // namespace

const DeviceStencilState* CreateStencilOffState(GfxDevice& device)
{
    return device.CreateStencilState(MakeStencil(false, 0xFF, 0xFF, 8, 0, 0, 0));
}

const ChannelAssigns* SetRenderStateForStencilMarking(GfxDevice& device, ShaderPassContext& passContext,
                                                      unsigned lightMask, unsigned baseRef)
{
    Korvo::Material* material = Korvo::Material::GetDefault();
    const ChannelAssigns* channels = material != nullptr ? material->SetPassSlow(0, passContext, 0, true) : nullptr;
    SetBlend(device, 0);
    SetRasterAndDepth(device, kCullOff, 4);
    const GfxStencilState stencil = MakeStencil(true, 0xFF, kStencilVolumeMark, lightMask == 0 ? 8 : 6, 0, 0, 5);
    device.SetStencilState(device.CreateStencilState(stencil), int(baseRef | lightMask));
    return channels;
}

void RestoreOpaqueBlendState(GfxDevice& device) { SetBlend(device, 0xF); }

void SetLightPassStates(GfxDevice& device, const LightPassPlan& plan, int pass)
{
    uint32_t ref = uint32_t(plan.bases[pass]) + kStencilDeferredGeometry;
    uint32_t readMask = plan.readBase | plan.lightMask;
    GfxStencilState stencil = MakeStencil(true, uint8_t(readMask), 0xFF, 3, 0, 0, 0);
    if (plan.mark)
    {
        ref |= kStencilVolumeMark;
        stencil = MakeStencil(true, uint8_t(readMask | kStencilVolumeMark), kStencilVolumeMark, 3, 1, 1, 1);
    }
    device.SetStencilState(device.CreateStencilState(stencil), int(ref));
    if (plan.backFacesOnly)
        SetRasterAndDepth(device, kCullFront, 5);
    else
        SetRasterAndDepth(device, kCullBack, 4);
}

void SetLightPassFades(const Vector4f& fade, float shadowStrength, int lightmappedType, int pass)
{
    static const int lightmapFade = FindBuiltinVector("korvo_LightmapFade");
    static const int shadowData = FindBuiltinVector("_LightShadowData");
    const bool c = pass == 0 || lightmappedType == 0;
    SetBuiltinVector(lightmapFade, Vector4f(fade.x, fade.y, c ? 0.0f : fade.z, c ? 0.0f : fade.w));
    SetBuiltinVector(shadowData, Vector4f(1.0f - shadowStrength, fade.y, c ? fade.z : 0.0f, c ? fade.w : 0.0f));
}

void SetupLightPassValues(const ActiveLight& light, bool renderAsQuad, Korvo::Material* material,
                          ShaderPassContext& passContext)
{
    static const int lightMatrix = FindBuiltinMatrix("_LightMatrix0");
    const SharedLightData& d = *light.light;
    SetupLightShaderKeyword(d, passContext);
    const Vector3f direction = d.m_LocalToWorld.GetAxisZ();
    const Vector3f position = d.m_LocalToWorld.GetPosition();
    Matrix4x4f matrix;
    bool setMatrix = true;
    switch (d.m_Type)
    {
    case kLightDirectional:
    {
        const float inv = d.m_CookieSize != 0.0f ? 1.0f / d.m_CookieSize : 0.0f;
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        s.SetScale(Vector3f(inv, inv, 0.0f));
        Matrix4x4f ts;
        MultiplyMatrices4x4(&t, &s, &ts);
        MultiplyMatrices4x4(&ts, &d.m_WorldToLocal, &matrix);
        break;
    }
    case kLightPoint: matrix = d.m_WorldToLocal; break;
    case kLightSpot:
    {
        Matrix4x4f t, p, s, tp, tps;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        p.SetPerspectiveCotan(d.m_CotanHalfSpotAngle, 0.0f, d.m_Range);
        s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        MultiplyMatrices4x4(&t, &p, &tp);
        MultiplyMatrices4x4(&tp, &s, &tps);
        MultiplyMatrices4x4(&tps, &d.m_WorldToLocal, &matrix);
        break;
    }
    default: setMatrix = false; break;
    }
    if (setMatrix)
        SetBuiltinMatrix(lightMatrix, matrix);
    AssignCookieToMaterial(d, material);
    ShaderPropertySheet& props = passContext.properties;
    const float invRangeSq = d.m_Range != 0.0f ? 1.0f / (d.m_Range * d.m_Range) : 0.0f;
    const ColorRGBAf& color = d.m_VertexLight.color;
    props.SetFloat(Vistrel::FastPropertyName("_LightAsQuad"), renderAsQuad ? 1.0f : 0.0f, false);
    props.SetVector(Vistrel::FastPropertyName("_LightPos"), Vector4f(position.x, position.y, position.z, invRangeSq),
                    false);
    props.SetVector(Vistrel::FastPropertyName("_LightDir"), Vector4f(direction.x, direction.y, direction.z, 0.0f),
                    false);
    props.SetVector(Vistrel::FastPropertyName("_LightColor"), Vector4f(color.r, color.g, color.b, color.a), false);
    if (material != nullptr)
        material->SetTexture(Vistrel::FastPropertyName("_LightTextureB0"), builtintex::GetAttenuationTexture());
}

RenderTexture* SetupLightShadows(const RenderLoopContext& context, const LightingContext& lighting, int shadowQuality,
                                 bool hasForwardShadowReceivers, Korvo::Material* material,
                                 const DeviceStencilState* stencilOff, ShaderPassContext& passContext)
{
    static const int lightPositionRange = FindBuiltinVector("_LightPositionRange");
    static const int lightShadowData = FindBuiltinVector("_LightShadowData");
    static const int world2Shadow = FindBuiltinMatrix("_World2Shadow");
    static const int offsets[4] = {FindBuiltinVector("_ShadowOffsets0"), FindBuiltinVector("_ShadowOffsets1"),
                                   FindBuiltinVector("_ShadowOffsets2"), FindBuiltinVector("_ShadowOffsets3")};
    const ActiveLight& light = *lighting.light;
    const SharedLightData& d = *light.light;
    if (shadowQuality == QualitySettings::kShadowsDisable ||
        (lighting.jobHeader == nullptr && lighting.cachedData == nullptr))
    {
        SetNoShadowsKeywords(passContext);
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    int shadowType = d.m_Shadows.m_Type;
    if (shadowQuality == QualitySettings::kShadowsHardOnly && shadowType != kShadowNone)
        shadowType = kShadowHard;
    SetShadowsKeywords(passContext, LightType(d.m_Type), shadowType, false, true);
    device.SetViewMatrix(context.worldToCameraMatrix);
    device.SetStencilState(stencilOff, 0);

    const Vector3f position = d.m_LocalToWorld.GetPosition();
    const bool cached = lighting.cachedData != nullptr;
    ShadowCachingData local;
    if (cached)
    {
        local = *lighting.cachedData;
        if (d.m_Type == kLightPoint)
            SetBuiltinVector(lightPositionRange, Vector4f(position.x, position.y, position.z,
                                                          d.m_Range != 0.0f ? 1.0f / d.m_Range : 0.0f));
    }
    else
    {
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
        local.shadowMap = RenderShadowMaps(lighting.jobHeader, passContext);
        const ShadowMapJobHeader& header = *lighting.jobHeader;
        local.cascadeCount = header.cascadeSetting;
        for (int i = 0; i < 4; ++i)
        {
            local.shadowMatrices[i] = header.shadowMatrices[i];
            local.splitSpheres[i] = header.splitSpheres[i];
        }
        for (int i = 0; i < 5; ++i)
            local.splitDistances[i] = header.splitDistances[i];
    }
    if (local.shadowMap == nullptr)
    {
        SetNoShadowsKeywords(passContext);
        return nullptr;
    }
    SetBuiltinVector(lightShadowData, Vector4f(1.0f - d.m_Shadows.m_Strength, 0.0f, 0.0f, 0.0f));
    if (d.m_Type == kLightSpot || d.m_Type == kLightDirectional)
        SetBuiltinMatrix(world2Shadow, local.shadowMatrices[0]);
    RenderTexture* texture = local.shadowMap;
    if (d.m_Type == kLightDirectional)
    {
        SetCascadedShadowShaderParams(local.shadowMatrices, local.cascadeCount, local.splitDistances,
                                      local.splitSpheres,
                                      Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight())),
                                      passContext);
        if (!cached && context.camera != nullptr)
        {
            // The screen-space map takes the place of the cascades (which it gives back to the pool).
            texture = ComputeScreenSpaceShadowMap(*context.camera, d, texture, shadowType, passContext);
            local.shadowMap = texture;
            if (texture == nullptr)
            {
                SetNoShadowsKeywords(passContext);
                return nullptr;
            }
        }
    }
    RenderTexture* releaseAfter = nullptr;
    if (!cached)
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        const bool screenSpace = settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
        if (hasForwardShadowReceivers && (screenSpace || d.m_Type != kLightDirectional) &&
            context.shadowMapCache != nullptr)
            StoreShadowMapInCache(context.shadowMapCache, local, d.m_OwnerInstanceID);
        else
            releaseAfter = texture;
    }
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
    const float x = w > 0.0f ? 0.5f / w : 0.0f, y = h > 0.0f ? 0.5f / h : 0.0f;
    const Vector4f values[4] = {Vector4f(-x, -y, 0, 0), Vector4f(x, -y, 0, 0), Vector4f(-x, y, 0, 0),
                                Vector4f(x, y, 0, 0)};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(offsets[i], values[i]);
    if (material != nullptr)
        material->SetTexture(Vistrel::FastPropertyName("_ShadowMapTexture"), texture);
    return releaseAfter;
}
