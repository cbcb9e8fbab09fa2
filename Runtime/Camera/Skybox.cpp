#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>
#include <cstring>

namespace SkyboxGenerator
{
namespace
{
const uint32_t kWhite = 0xFFFFFFFFu;

GfxBuffer* g_SkyboxVB = nullptr;
GfxBuffer* g_SkyboxVBUVW = nullptr;
int gCubemapSkyboxVertexCount = 0;

#define KORVO_SKY_FACE(c0, c1, c2, c3)                                                                                  \
    {c0, kWhite, {0, 1}}, {c1, kWhite, {1, 1}}, {c2, kWhite, {1, 0}}, {c0, kWhite, {0, 1}}, {c2, kWhite, {1, 0}},       \
        {c3, kWhite, {0, 0}}

struct Triangle
{
    Vector3f a, b, c;
};

Vector3f Midpoint(const Vector3f& p, const Vector3f& q) { return Normalize(p * 0.5f + q * 0.5f); }

std::vector<Triangle> Subdivide(const std::vector<Triangle>& in)
{
    std::vector<Triangle> out;
    out.reserve(in.size() * 4);
    for (const Triangle& t : in)
    {
        const Vector3f ab = Midpoint(t.a, t.b), bc = Midpoint(t.b, t.c), ac = Midpoint(t.a, t.c);
        out.push_back({t.a, ab, ac});
        out.push_back({ab, t.b, bc});
        out.push_back({bc, ac, ab});
        out.push_back({t.c, ac, bc});
    }
    return out;
}

// Splits the triangles near the horizon (largest |y| at most the threshold) into three.
std::vector<Triangle> RefineHorizon(const std::vector<Triangle>& in, float threshold)
{
    std::vector<Triangle> out;
    out.reserve(in.size() * 3);
    for (const Triangle& t : in)
    {
        const float maxY = std::max(std::fabs(t.a.y), std::max(std::fabs(t.b.y), std::fabs(t.c.y)));
        if (maxY > threshold)
        {
            out.push_back(t);
            continue;
        }
        const float dab = std::fabs(t.a.y - t.b.y), dbc = std::fabs(t.b.y - t.c.y), dca = std::fabs(t.c.y - t.a.y);
        Vector3f r, p, q;
        if (dab < dbc && dab < dca)
            r = t.a, p = t.b, q = t.c;
        else if (dbc < dca && dbc < dab)
            r = t.b, p = t.c, q = t.a;
        else
            r = t.c, p = t.a, q = t.b;
        const Vector3f a = Midpoint(q, r), b = Midpoint(p, q);
        out.push_back({q, a, b});
        if (SqrMagnitude(b - r) <= SqrMagnitude(a - p))
        {
            out.push_back({b, a, r});
            out.push_back({b, r, p});
        }
        else
        {
            out.push_back({a, r, p});
            out.push_back({b, a, p});
        }
    }
    return out;
}

MeshVertexFormat* SixFaceFormat()
{
    MeshVertexFormatManager* manager = GetMeshVertexFormatManager();
    return manager != nullptr ? manager->GetDefault(kSkyboxChannelMask) : nullptr;
}

MeshVertexFormat* SphereFormat()
{
    MeshVertexFormatManager* manager = GetMeshVertexFormatManager();
    if (manager == nullptr)
        return nullptr;
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[kShaderChannelTexCoord0].dimension = 3;
    VertexChannelsInfo info = {};
    BuildSingleStreamChannelInfo(kSkyboxChannelMask, layout, info.channels);
    return manager->GetMeshVertexFormat(info);
}
} // namespace

const SkyboxVertex kSkyboxVB[kSkyboxVertexCount] = {
    KORVO_SKY_FACE(Vector3f(-1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, -1, 1), Vector3f(-1, -1, 1)),
    KORVO_SKY_FACE(Vector3f(1, 1, -1), Vector3f(-1, 1, -1), Vector3f(-1, -1, -1), Vector3f(1, -1, -1)),
    KORVO_SKY_FACE(Vector3f(1, 1, 1), Vector3f(1, 1, -1), Vector3f(1, -1, -1), Vector3f(1, -1, 1)),
    KORVO_SKY_FACE(Vector3f(-1, 1, -1), Vector3f(-1, 1, 1), Vector3f(-1, -1, 1), Vector3f(-1, -1, -1)),
    KORVO_SKY_FACE(Vector3f(-1, 1, -1), Vector3f(1, 1, -1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)),
    KORVO_SKY_FACE(Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, -1, -1), Vector3f(-1, -1, -1)),
};
#undef KORVO_SKY_FACE

const Vector3f octaVerts[24] = {
    Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(1, 0, 0),  Vector3f(0, 1, 0),  Vector3f(1, 0, 0),
    Vector3f(0, 0, 1),  Vector3f(0, 1, 0),  Vector3f(0, 0, 1),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
    Vector3f(-1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0),  Vector3f(0, 0, -1),
    Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(1, 0, 0),  Vector3f(0, -1, 0), Vector3f(-1, 0, 0),
    Vector3f(0, 0, 1),  Vector3f(0, -1, 0), Vector3f(0, 0, -1), Vector3f(-1, 0, 0),
};

std::vector<CubemapSkyboxVertex> GenerateCubemapSkyboxVertices()
{
    std::vector<Triangle> triangles;
    for (int i = 0; i < 24; i += 3)
        triangles.push_back({Normalize(octaVerts[i]), Normalize(octaVerts[i + 1]), Normalize(octaVerts[i + 2])});
    for (int round = 0; round < 3; ++round)
        triangles = Subdivide(triangles);
    triangles = RefineHorizon(triangles, 0.5f);
    triangles = RefineHorizon(triangles, 0.25f);
    std::vector<CubemapSkyboxVertex> vertices;
    vertices.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
        for (const Vector3f* v : {&t.a, &t.b, &t.c})
            vertices.push_back({*v, kWhite, *v});
    return vertices;
}

GfxBuffer* GetSixFaceSkyboxVB()
{
    if (g_SkyboxVB == nullptr && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        g_SkyboxVB = device.CreateVertexBuffer();
        if (g_SkyboxVB != nullptr)
            device.UpdateBuffer(g_SkyboxVB, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kSkyboxVB),
                                kSkyboxVB, 0);
    }
    return g_SkyboxVB;
}

GfxBuffer* GetCubemapSkyboxVB()
{
    if (g_SkyboxVBUVW == nullptr && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        g_SkyboxVBUVW = device.CreateVertexBuffer();
        if (g_SkyboxVBUVW != nullptr)
        {
            const std::vector<CubemapSkyboxVertex> vertices = GenerateCubemapSkyboxVertices();
            device.UpdateBuffer(g_SkyboxVBUVW, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
                                vertices.size() * sizeof(CubemapSkyboxVertex), vertices.data(), 0);
            gCubemapSkyboxVertexCount = int(vertices.size());
        }
    }
    return g_SkyboxVBUVW;
}

MeshVertexFormat* GetSixFaceSkyboxVertexFormat() { return SixFaceFormat(); }
MeshVertexFormat* GetCubemapSkyboxVertexFormat() { return SphereFormat(); }
int GetCubemapSkyboxVertexCount() { return gCubemapSkyboxVertexCount; }

void ReleaseSkyboxVertexBuffers()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (g_SkyboxVB != nullptr)
        device.DeleteBuffer(g_SkyboxVB);
    if (g_SkyboxVBUVW != nullptr)
        device.DeleteBuffer(g_SkyboxVBUVW);
    g_SkyboxVB = nullptr;
    g_SkyboxVBUVW = nullptr;
    gCubemapSkyboxVertexCount = 0;
}
} // namespace SkyboxGenerator

namespace
{
struct SkyBuiltins
{
    int lightColor0, lightPos0, vertexLightParams;
    int lightColor[8], lightPosition[8];
    int sh[7];
};
int SkyVector(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}
const SkyBuiltins& Builtins()
{
    static const SkyBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        SkyBuiltins b;
        b.lightColor0 = SkyVector("_LightColor0");
        b.lightPos0 = SkyVector("_WorldSpaceLightPos0");
        b.vertexLightParams = SkyVector("korvo_VertexLightParams");
        for (int i = 0; i < 8; ++i)
        {
            b.lightColor[i] = SkyVector(("korvo_LightColor" + std::to_string(i)).c_str());
            b.lightPosition[i] = SkyVector(("korvo_LightPosition" + std::to_string(i)).c_str());
        }
        const char* const shNames[7] = {"korvo_SHAr", "korvo_SHAg", "korvo_SHAb", "korvo_SHBr",
                                        "korvo_SHBg", "korvo_SHBb", "korvo_SHC"};
        for (int i = 0; i < 7; ++i)
            b.sh[i] = SkyVector(shNames[i]);
        return b;
    }();
    return s_Builtins;
}
void SetSkyVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorParamCount)
        device.m_BuiltinParamValues.vectors[index] = value;
}

// No vertex lights: colours zero, positions (0, 0, 1, 0), a count of 0, no light keyword.
void ClearVertexLights(GfxDevice& device, ShaderPassContext& context)
{
    const SkyBuiltins& b = Builtins();
    for (int i = 0; i < 8; ++i)
    {
        SetSkyVector(device, b.lightColor[i], Vector4f(0, 0, 0, 0));
        SetSkyVector(device, b.lightPosition[i], Vector4f(0, 0, 1, 0));
    }
    SetSkyVector(device, b.vertexLightParams, Vector4f(0, 0, 1, 0));
    for (ShaderKeyword light = 0; light < 5; ++light) // SPOT, DIRECTIONAL, DIRECTIONAL_COOKIE, POINT, POINT_COOKIE
        context.keywords.Disable(light);
}

// The passes of the material's active subshader, or null.
const Vistrel::SubShader* ActiveSubShader(Korvo::Material& material, Shader*& shader)
{
    shader = material.GetShader();
    if (shader == nullptr)
        return nullptr;
    const Vistrel::IntShader* parsed = shader->GetParsedShader();
    const int active = shader->GetActiveSubShaderIndex();
    if (parsed == nullptr || active < 0 || size_t(active) >= parsed->subShaders.size())
        return nullptr;
    return parsed->subShaders[size_t(active)];
}

void DrawSkyVertices(GfxBuffer* buffer, uint32_t stride, MeshVertexFormat* format, int firstVertex, int vertexCount,
                     const ChannelAssigns& channels)
{
    if (buffer == nullptr || format == nullptr || vertexCount <= 0)
        return;
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = stride;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = uint32_t(firstVertex);
    range.vertexCount = uint32_t(vertexCount);
    GetGfxDevice().DrawBuffers(nullptr, &stream, 1, &range, 1,
                               format->GetVertexDeclaration(format->GetAvailableChannels(), nullptr), channels);
}
} // namespace

void Skybox::RenderSkybox(Korvo::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);

    // Stereo cameras need a VR device, which this system has none of: every camera takes this path.
    const float nearPlane = camera.GetNear() * 0.01f;
    const float scale = camera.GetFar() * 10.0f;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        camera.GetSkyboxProjectionMatrix(nearPlane, projection);
    const uint32_t almostMinusOneBits = 0xBF7FFFEFu; // -0.999999
    float almostMinusOne;
    std::memcpy(&almostMinusOne, &almostMinusOneBits, sizeof(almostMinusOne));
    projection.Get(2, 2) = almostMinusOne;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    const Vector3f position = camera.GetPosition();
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);

    SetupSun(camera, device);

    Shader* shader = nullptr;
    const Vistrel::SubShader* subShader = ActiveSubShader(*material, shader);
    const bool sixSided = subShader != nullptr && subShader->passes.size() == 6 &&
                          !shader->GetParsedShader()->hasLitPasses;
    if (sixSided)
        for (int face = 0; face < 6; ++face)
            RenderSingleFace(material, face);
    else
        RenderAllFaces(material);
}

void Skybox::RenderSingleFace(Korvo::Material* material, int face)
{
    if (material == nullptr)
        return;
    Shader* shader = nullptr;
    const Vistrel::SubShader* subShader = ActiveSubShader(*material, shader);
    if (subShader == nullptr || face < 0 || size_t(face) >= subShader->passes.size())
        return;
    Vistrel::Pass* pass = subShader->passes[size_t(face)];
    if (pass == nullptr || pass->GetType() != Vistrel::Pass::kPassNormal)
        return;
    const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, face);
    if (channels == nullptr)
        return;
    DrawSkyVertices(SkyboxGenerator::GetSixFaceSkyboxVB(), SkyboxGenerator::kSkyboxVertexStride,
                    SkyboxGenerator::GetSixFaceSkyboxVertexFormat(), 6 * face, 6, *channels);
}

void Skybox::RenderAllFaces(Korvo::Material* material)
{
    if (material == nullptr)
        return;
    Shader* shader = nullptr;
    const Vistrel::SubShader* subShader = ActiveSubShader(*material, shader);
    if (subShader == nullptr)
        return;
    GfxBuffer* sphere = SkyboxGenerator::GetCubemapSkyboxVB();
    MeshVertexFormat* format = SkyboxGenerator::GetCubemapSkyboxVertexFormat();
    for (size_t i = 0; i < subShader->passes.size(); ++i)
    {
        Vistrel::Pass* pass = subShader->passes[i];
        if (pass == nullptr || pass->GetType() != Vistrel::Pass::kPassNormal)
            continue;
        const int mode = pass->lightMode;
        if (mode != Vistrel::kPassAlways && mode != Vistrel::kPassVertex && mode != Vistrel::kPassForwardBase)
            continue;
        if (const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, int(i)))
            DrawSkyVertices(sphere, SkyboxGenerator::kCubemapSkyboxVertexStride, format, 0,
                            SkyboxGenerator::GetCubemapSkyboxVertexCount(), *channels);
    }
}

void Skybox::SetupSun(const Camera&, GfxDevice& device) { SetupSun(device); }

void Skybox::SetupSun(GfxDevice& device)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    const Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    Vector4f color(0, 0, 0, 0);
    Vector3f direction(0, 0, -1);
    if (sun != nullptr)
    {
        if (m_DisableSun <= 0)
        {
            const ColorRGBAf& c = sun->GetLightData().m_VertexLight.color;
            color = Vector4f(c.r, c.g, c.b, c.a);
        }
        const Korvo::GameObject* go = sun->GetGameObjectPtr();
        if (const Transform* transform = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform())
                                                       : nullptr)
            direction = transform->TransformDirection(Vector3f(0, 0, -1));
    }
    const SkyBuiltins& b = Builtins();
    SetSkyVector(device, b.lightColor0, color);
    SetSkyVector(device, b.lightPos0, Vector4f(direction.x, direction.y, direction.z, 0));
    ClearVertexLights(device, g_SharedPassContext);
    // The sky has no ambient of its own.
    for (int index : b.sh)
        SetSkyVector(device, index, Vector4f(0, 0, 0, 0));
}

Korvo::Material* GetCameraSkyboxMaterial(Camera&)
{
    // No skybox component class is registered in this system: the scene's material serves.
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? static_cast<Korvo::Material*>(settings->GetSkyboxMaterial()) : nullptr;
}

void RenderCameraSkybox(Korvo::Material* material, Camera& camera) { Skybox::RenderSkybox(material, camera); }
