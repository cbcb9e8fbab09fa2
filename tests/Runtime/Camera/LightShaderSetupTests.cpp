// The light helpers of the render loops: the attenuation law, a pixel light's constants, keyword,
// texture and matrix, the base and additive pass set-ups, the vertex-light constants, the scissor
// rectangle, and the forward selection of each object's main, per-pixel, per-vertex and SH lights.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using lightrig::LightDesc;

namespace
{
int SetupVector(const char* name)
{
    InitializeBuiltinShaderParamNames();
    int index = -1;
    EXPECT_TRUE(IsVectorBuiltinParam(name, &index)) << name;
    return index;
}

const Vector4f& BuiltinVectorValue(const char* name)
{
    return GetGfxDevice().m_BuiltinParamValues.vectors[SetupVector(name)];
}

const Matrix4x4f& LightMatrixValue()
{
    int index = -1;
    IsMatrixBuiltinParam("_LightMatrix0", &index);
    return GetGfxDevice().m_BuiltinParamValues.matrices[index];
}

void ExpectVectorNear(const Vector4f& a, const Vector4f& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

std::vector<int> LightKeywordsOf(const ShaderPassContext& context)
{
    std::vector<int> on;
    for (int k : {0, 1, 2, 3, 4, 24})
        if (context.keywords.IsEnabled(k))
            on.push_back(k);
    return on;
}

class LightShaderSetupTest : public GfxDeviceTestFixture
{
protected:
    LightShaderSetupTest()
    {
        cameratest::StartCameraTestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
        static_cast<RecordingGfxDevice&>(GetGfxDevice()).SetLogging(false);
        renderer.SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
        renderer.UpdateTransformInfoIfDirty();
        node.renderer = &renderer;
        node.transformInfo = renderer.GetTransformInfo();
    }
    ~LightShaderSetupTest() override
    {
        for (Object* o : objects)
            DestroySingleObject(o);
        cameratest::UseLightProbes(nullptr);
    }

    SceneTestRenderer renderer;
    VisibleNode node;
    ShaderPassContext context;
    std::vector<Object*> objects;
};

TEST_F(LightShaderSetupTest, AttenuationFallsWithDistanceAndRenderModesBiasImportance)
{
    const struct
    {
        float d, expected;
    } normalized[] = {{0.0f, 1.0f}, {0.64f, 1.0f / 17.0f}, {0.82f, 0.5f / 21.5f}, {1.0f, 0.0f}, {1.2f, 0.0f}};
    for (const auto& c : normalized)
        EXPECT_NEAR(LightAttenuateNormalized(c.d), c.expected, 1e-6f) << c.d;
    EXPECT_FLOAT_EQ(LightAttenuateApprox(4.0f, 10.0f), 1.0f / (1.0f + 4.0f * 25.0f / 100.0f));
    EXPECT_EQ(GetRenderModeSortBias(kLightRenderModeAuto), 0.0f);
    EXPECT_EQ(GetRenderModeSortBias(kLightRenderModeImportant), 1000.0f);
    EXPECT_EQ(GetRenderModeSortBias(kLightRenderModeNotImportant), -1000.0f);
    EXPECT_EQ(GetRenderModeSortBias(7), 0.0f);
}

TEST_F(LightShaderSetupTest, PixelLightsSetTheirColourKeywordAndTexture)
{
    Texture2D* cookie = ProduceObject<Texture2D>();
    objects.push_back(cookie);
    const struct
    {
        LightType type;
        bool cookie;
        int keyword;
        bool texture;
    } cases[] = {
        {kLightSpot, false, 0, false},        {kLightSpot, true, 0, true},  {kLightDirectional, false, 1, false},
        {kLightDirectional, true, 2, true},   {kLightPoint, true, 4, true}, {kLightArea, false, -1, false},
    };
    const Vistrel::FastPropertyName lightTexture("_LightTexture0");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.cookie ? " with cookie" : ""));
        LightDesc desc;
        desc.type = c.type;
        desc.color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        SharedLightData* d = lightrig::MakeLightData(desc);
        if (c.cookie)
        {
            d->m_Cookie = PPtr<Texture>(cookie);
            d->Precalc();
        }
        ShaderPassContext ctx;
        for (int k = 0; k < 5; ++k)
            ctx.keywords.Enable(k);
        SetupLightShaderKeyword(*d, ctx);
        EXPECT_EQ(LightKeywordsOf(ctx), c.keyword < 0 ? std::vector<int>{} : std::vector<int>{c.keyword});
        SetupLightShaderProperties(*d, 0.5f, ctx);
        const ColorRGBAf& v = d->m_VertexLight.color;
        ExpectVectorNear(BuiltinVectorValue("_LightColor0"), Vector4f(v.r * 0.5f, v.g * 0.5f, v.b * 0.5f, v.a * 0.5f));
        const int offset = ctx.properties.FindPropertyOffset(lightTexture, ShaderPropertySheet::kTexture);
        EXPECT_EQ(offset >= 0, c.texture);
        if (offset >= 0)
        {
            EXPECT_EQ(ctx.properties.GetTexturePropertyAt(offset)->texEnv.textureID, cookie->GetUnscaledTextureID());
        }
        d->Release(SharedLightData::kMemLabel);
    }
}

TEST_F(LightShaderSetupTest, TheLightMatrixMapsTheLightVolumeToItsLookUp)
{
    LightDesc desc;
    desc.position = Vector3f(1, 2, 3);
    desc.forward = Vector3f(0, 0, -1);
    desc.range = 4.0f;
    SharedLightData* point = lightrig::MakeLightData(desc);
    Matrix4x4f m;
    CalculateLightMatrix(*point, &m);
    const Vector3f edge = point->m_LocalToWorld.MultiplyPoint3(Vector3f(4, 0, 0));
    EXPECT_TRUE(CompareApproximately(m.MultiplyPoint3(edge), Vector3f(1, 0, 0)));

    desc.type = kLightSpot;
    desc.spotAngle = 60.0f;
    SharedLightData* spot = lightrig::MakeLightData(desc);
    CalculateLightMatrix(*spot, &m);
    // Range 4 ahead and 1 to the side: x = 0.25, w = 2 z / cot(30°) = 2 / 1.732.
    const Vector4f clip = m.MultiplyVector4(Vector4f(spot->m_LocalToWorld.MultiplyPoint3(Vector3f(1, 0, 4)).x,
                                                     spot->m_LocalToWorld.MultiplyPoint3(Vector3f(1, 0, 4)).y,
                                                     spot->m_LocalToWorld.MultiplyPoint3(Vector3f(1, 0, 4)).z, 1));
    ExpectVectorNear(clip, Vector4f(0.25f, 0.0f, 1.0f, 2.0f / spot->m_CotanHalfSpotAngle));

    desc.type = kLightDirectional;
    SharedLightData* sun = lightrig::MakeLightData(desc);
    Matrix4x4f untouched;
    untouched.SetScale(Vector3f(7, 7, 7));
    m = untouched;
    CalculateLightMatrix(*sun, &m);
    EXPECT_EQ(m.Get(0, 0), 7.0f) << "a directional light without a cookie writes nothing";
    Texture2D* cookie = ProduceObject<Texture2D>();
    objects.push_back(cookie);
    sun->m_Cookie = PPtr<Texture>(cookie);
    sun->m_CookieSize = 5.0f;
    sun->Precalc();
    CalculateLightMatrix(*sun, &m);
    const Vector3f corner = sun->m_LocalToWorld.MultiplyPoint3(Vector3f(5, -5, 9));
    EXPECT_TRUE(CompareApproximately(m.MultiplyPoint3(corner), Vector3f(1.5f, -0.5f, 0.0f)));
    for (SharedLightData* d : {point, spot, sun})
        d->Release(SharedLightData::kMemLabel);
}

TEST_F(LightShaderSetupTest, VertexLightConstantsAreInViewSpaceWithTheMostDemandingKeyword)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -10));
    GetGfxDevice().m_BuiltinParamValues.matrices[kShaderMatView] = view;

    GfxVertexLight point;
    point.type = kLightPoint;
    point.position = Vector4f(1, 2, 3, 1);
    point.color = ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f);
    point.range = 5.0f;
    point.quadAtten = 1.0f;
    point.spotAngle = -1.0f;
    GfxVertexLight spot = point;
    spot.type = kLightSpot;
    spot.spotAngle = 60.0f;
    spot.spotDirection = Vector4f(0, 0, 1, 0);
    GfxVertexLight sun;
    sun.type = kLightDirectional;
    sun.position = Vector4f(0, -1, 0, 0);
    sun.spotAngle = -1.0f;

    const struct
    {
        std::vector<GfxVertexLight> lights;
        std::vector<int> keywords;
    } cases[] = {{{point}, {3}}, {{spot, point}, {0}}, {{sun, sun}, {}}, {{}, {}}};
    for (const auto& c : cases)
    {
        ShaderPassContext ctx;
        ctx.keywords.Enable(kLightKeywordPointCookie);
        SetupVertexLightShaderParams(int(c.lights.size()), c.lights.data(), ctx);
        EXPECT_EQ(LightKeywordsOf(ctx), c.keywords) << c.lights.size() << " lights";
        ExpectVectorNear(BuiltinVectorValue("korvo_VertexLightParams"), Vector4f(float(c.lights.size()), 0, 1, 0));
        for (size_t i = c.lights.size(); i < 8; ++i)
        {
            const std::string n = std::to_string(i);
            ExpectVectorNear(BuiltinVectorValue(("korvo_LightColor" + n).c_str()), Vector4f(0, 0, 0, 0));
            ExpectVectorNear(BuiltinVectorValue(("korvo_LightPosition" + n).c_str()), Vector4f(0, 0, 1, 0));
        }
    }

    SetupVertexLightShaderParams(1, &spot, context);
    ExpectVectorNear(BuiltinVectorValue("korvo_LightPosition0"), Vector4f(1, 2, -7, 1));
    ExpectVectorNear(BuiltinVectorValue("korvo_SpotDirection0"), Vector4f(0, 0, -1, 0));
    const Vector4f& atten = BuiltinVectorValue("korvo_LightAtten0");
    EXPECT_NEAR(atten.x, 0.866f, 1e-3f);
    EXPECT_NEAR(atten.y, 10.01f, 1e-2f);
    EXPECT_EQ(atten.z, 1.0f);
    EXPECT_EQ(atten.w, 25.0f);
    SetupVertexLightShaderParams(1, &sun, context);
    ExpectVectorNear(BuiltinVectorValue("korvo_LightPosition0"), Vector4f(0, 1, 0, 0));
    ExpectVectorNear(BuiltinVectorValue("korvo_SpotDirection0"), Vector4f(0, 0, 1, 0));
    ExpectVectorNear(BuiltinVectorValue("korvo_LightAtten0"), Vector4f(-1, 1, 0, 0));

    // From active lights: the colour carries the visibility fade, alpha 1.
    ActiveLights active;
    LightDesc desc;
    desc.color = ColorRGBAf(1, 0.5f, 0.25f, 0.5f);
    lightrig::AddActiveLight(active, desc).visibilityFade = 0.5f;
    const ActiveLight* list[1] = {&active.lights[0]};
    SetupVertexLights(1, list, context);
    const ColorRGBAf& v = active.lights[0].light->m_VertexLight.color;
    ExpectVectorNear(BuiltinVectorValue("korvo_LightColor0"), Vector4f(v.r * 0.5f, v.g * 0.5f, v.b * 0.5f, 1.0f));
}

TEST_F(LightShaderSetupTest, BaseAndAdditivePassesWriteTheirLights)
{
    ActiveLights active;
    LightDesc sun;
    sun.type = kLightDirectional;
    sun.forward = Vector3f(0, -1, 0);
    lightrig::AddActiveLight(active, sun);
    LightDesc local;
    local.position = Vector3f(1, 2, 3);
    local.range = 5.0f;
    lightrig::AddActiveLight(active, local);
    local.position = Vector3f(-4, 0, 0);
    local.range = 2.0f;
    lightrig::AddActiveLight(active, local);

    struct
    {
        ForwardLightsBlock header;
        const ActiveLight* lights[2];
    } b;
    b.header.mainLight = &active.lights[0];
    b.header.vertexLightCount = 2;
    b.header.lastAddLightFade = 0.25f;
    b.header.lastVertexLightFade = 0.5f;
    b.lights[0] = &active.lights[1];
    b.lights[1] = &active.lights[2];
    SetupForwardBaseLights(b.header, context);
    ExpectVectorNear(BuiltinVectorValue("korvo_4LightPosX0"), Vector4f(1, -4, 0, 0));
    ExpectVectorNear(BuiltinVectorValue("korvo_4LightPosY0"), Vector4f(2, 0, 0, 0));
    ExpectVectorNear(BuiltinVectorValue("korvo_4LightAtten0"), Vector4f(1.0f, 25.0f / 4.0f, 1.0f, 1.0f));
    const ColorRGBAf& c = active.lights[1].light->m_VertexLight.color;
    ExpectVectorNear(BuiltinVectorValue("korvo_LightColor0"), Vector4f(c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a * 0.75f));
    ExpectVectorNear(BuiltinVectorValue("korvo_LightColor1"), Vector4f(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f));
    ExpectVectorNear(BuiltinVectorValue("korvo_LightColor2"), Vector4f(0, 0, 0, 0));
    ExpectVectorNear(BuiltinVectorValue("_WorldSpaceLightPos0"), Vector4f(0, 1, 0, 0));
    EXPECT_EQ(LightKeywordsOf(context), (std::vector<int>{1, 24}));

    b.header.mainLight = nullptr;
    b.header.vertexLightCount = 0;
    SetupForwardBaseLights(b.header, context);
    EXPECT_FALSE(context.keywords.IsEnabled(kVertexLightKeyword));
    ExpectVectorNear(BuiltinVectorValue("_LightColor0"), Vector4f(0, 0, 0, 0));

    SetupForwardAddLight(*active.lights[1].light, 0.5f, context);
    ExpectVectorNear(BuiltinVectorValue("_WorldSpaceLightPos0"), Vector4f(1, 2, 3, 1));
    EXPECT_EQ(LightKeywordsOf(context), (std::vector<int>{3}));
    EXPECT_TRUE(CompareApproximately(LightMatrixValue().MultiplyPoint3(Vector3f(1, 2, 3)), Vector3f(0, 0, 0)));
    ExpectVectorNear(BuiltinVectorValue("_LightColor0"), Vector4f(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f));
}

TEST_F(LightShaderSetupTest, TheScissorRectangleCoversTheLightInTheViewport)
{
    GfxDevice& device = GetGfxDevice();
    const Rectf light(0.25f, 0.5f, 0.5f, 0.25f);
    const Rectf viewport(10, 20, 200, 100);
    SetLightScissorRect(light, viewport, false, device);
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect(), RectInt(60, 70, 100, 25));
    SetLightScissorRect(light, viewport, true, device);
    EXPECT_EQ(device.GetScissorRect(), RectInt(50, 50, 100, 25));
    ClearScissorRect(true, RectInt(1, 2, 3, 4), device);
    EXPECT_EQ(device.GetScissorRect(), RectInt(1, 2, 3, 4));
    ClearScissorRect(false, RectInt(1, 2, 3, 4), device);
    EXPECT_FALSE(device.IsScissorEnabled());
}

// One light of a selection case, in culled order (decreasing importance).
struct SelectionLight
{
    LightDesc desc;
    float importance;
};
LightDesc Spot(LightRenderMode mode = kLightRenderModeAuto)
{
    LightDesc s;
    s.type = kLightSpot;
    s.renderMode = mode;
    s.position = Vector3f(0, 3, 0);
    s.forward = Vector3f(0, -1, 0);
    return s;
}
LightDesc PointAt(float x, LightRenderMode mode = kLightRenderModeAuto)
{
    LightDesc s;
    s.position = Vector3f(x, 1, 0);
    s.renderMode = mode;
    return s;
}
LightDesc Sun(int lightmappedType = 0)
{
    LightDesc s;
    s.type = kLightDirectional;
    s.forward = Vector3f(0.3f, -1, 0.2f);
    s.lightmappedType = lightmappedType;
    return s;
}
LightDesc Offscreen(LightDesc s)
{
    s.offscreen = true;
    return s;
}

struct SelectionCase
{
    const char* name;
    uint8_t flags;
    int pixelLightCount;
    bool hasMainLight; // light 0 is the main directional light
    bool offscreenNode;
    int probeUsage;
    std::vector<SelectionLight> lights;
    int expectedMain; // index into lights, or -1
    std::vector<int> expectedAdd, expectedVertex;
    float addFade, vertexFade;
    bool shFromAmbient;
    std::vector<std::pair<int, float>> shLights; // lights folded into SH with their scale
};

TEST_F(LightShaderSetupTest, ForwardSelectionSortsEveryLightIntoItsRole)
{
    // One cell of four probes with sh[0] = 2 each lights probe-lit objects.
    LightProbes* probes = ProduceObject<LightProbes>();
    objects.push_back(probes);
    LightProbes::LightProbeData& pd = probes->GetData();
    pd.m_Positions = {Vector3f(-9, -9, -9), Vector3f(9, -9, -9), Vector3f(0, 9, -9), Vector3f(0, 0, 9)};
    Tetrahedron cell;
    cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = 3;
    pd.m_Tetrahedralization.m_Tetrahedra.push_back(cell); // weights (0, 0, 0, 1) everywhere
    SphericalHarmonicsL2 probeSH;
    probeSH.sh[0] = 2.0f;
    probes->GetBakedCoefficients().resize_initialized(4, probeSH);
    cameratest::UseLightProbes(probes);

    const uint8_t kLightmapped = kForwardLightsLightmapped, kVertexLit = kForwardLightsVertexLit,
                  kNoAdd = kForwardLightsNoAddPass,
                  kProbes = kForwardLightsProbeTetrahedra | kForwardLightsProbesBaked;
    const LightRenderMode kImportant = kLightRenderModeImportant;
    const std::vector<SelectionCase> cases = {
        {"two pixel lights of three automatic spots", 0, 2, false, false, 0,
         {{Spot(), 3}, {Spot(), 2}, {Spot(), 1}}, -1, {0, 1}, {1, 2}, 0.49975f, 1.0f, true, {}},
        {"an important light with no pixel light budget", 0, 0, false, false, 0,
         {{PointAt(1, kImportant), 1001}}, -1, {0}, {}, 1.0f, 1.0f, true, {}},
        {"no additive pass: the important light goes per vertex", kNoAdd, 0, false, false, 0,
         {{PointAt(1, kImportant), 1001}}, -1, {}, {0}, 1.0f, 1.0f, true, {}},
        {"the main light, and a directional light into SH", 0, 0, true, false, 0,
         {{Sun(), 16}, {Sun(), 8}, {PointAt(2), 1}}, 0, {}, {2}, 1.0f, 1.0f, true, {{1, 1.0f}}},
        {"lightmapped: no vertex lights, no SH from lights", kLightmapped, 0, true, false, 0,
         {{Sun(), 16}, {Sun(), 8}, {PointAt(1), 3}, {PointAt(2), 2}}, 0, {}, {}, 1.0f, 1.0f, true, {}},
        {"vertex-lit: up to eight lights of any type, no ambient", kVertexLit, 4, true, false, 0,
         {{Sun(), 20}, {Sun(), 19}, {PointAt(1), 9}, {PointAt(2), 8}, {PointAt(3), 7}, {PointAt(4), 6},
          {PointAt(5), 5}, {Offscreen(PointAt(6)), 4}, {PointAt(7), 3}},
         -1, {}, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0f, 1.0f, false, {}},
        {"a fifth local light goes to SH; the last vertex light fades", 0, 0, false, false, 0,
         {{PointAt(1), 6}, {PointAt(2), 5}, {PointAt(3), 4}, {PointAt(4), 3}, {PointAt(5), 2}, {PointAt(6), 1}},
         -1, {}, {0, 1, 2, 3}, 1.0f, 0.49975f, true, {{4, 1.0f}, {5, 1.0f}}},
        {"neighbours in different render-mode groups do not fade", 0, 2, false, false, 0,
         {{PointAt(1, kImportant), 1002}, {PointAt(2), 2}, {PointAt(3), 1}}, -1, {0, 1}, {2}, 1.0f, 1.0f, true, {}},
        {"a directional last pixel light fades into SH", 0, 1, false, false, 0,
         {{Sun(), 3}, {Sun(), 2.5f}, {Spot(), 2}, {PointAt(1), 1}}, 0, {1}, {2, 3}, 0.5f / 1.001f, 1.0f / 1.501f,
         true, {{1, 1.0f - 0.5f / 1.001f}}},
        {"off-screen lights are dropped unless vertex-lit", 0, 0, false, true, 0,
         {{PointAt(1), 3}, {Offscreen(PointAt(2)), 2}, {PointAt(3), 1}}, -1, {}, {0, 2}, 1.0f, 1.0f, true, {}},
        {"probe-lit: probe SH instead of ambient", kProbes, 0, true, false, 1, {{Sun(1), 16}, {Sun(0), 8}}, 0, {},
         {}, 1.0f, 1.0f, false, {{1, 1.0f}}},
    };
    SphericalHarmonicsL2 ambient;
    ambient.AddAmbientLight(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActiveLights active;
        active.hasMainLight = c.hasMainLight;
        std::vector<CulledLight> culled;
        for (const SelectionLight& l : c.lights)
        {
            lightrig::AddActiveLight(active, l.desc);
            culled.push_back(CulledLight{uint32_t(culled.size()), l.importance});
        }
        renderer.SetLightProbeUsage(c.probeUsage);
        node.hasOffscreenLights = c.offscreenNode;
        FindForwardLightsParams params;
        params.flags = c.flags;
        params.pixelLightCount = c.pixelLightCount;
        params.ambientSH = ambient;

        dynamic_array<unsigned char> out;
        out.resize_initialized(8, 0xAB); // a block starts where the array ends
        FindForwardLightsForObject(out, culled.data(), unsigned(culled.size()), active, node, params);
        const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(out.data() + 8);
        ASSERT_EQ(out.size(), 8 + sizeof(ForwardLightsBlock) +
                                  sizeof(void*) * size_t(block.addLightCount + block.vertexLightCount));
        auto indexOf = [&](const ActiveLight* a) { return a == nullptr ? -1 : int(a - active.lights.data()); };
        EXPECT_EQ(indexOf(block.mainLight), c.expectedMain);
        std::vector<int> add, vertex;
        for (int i = 0; i < block.addLightCount; ++i)
            add.push_back(indexOf(block.GetLights()[i]));
        for (int i = 0; i < block.vertexLightCount; ++i)
            vertex.push_back(indexOf(block.GetVertexLights()[i]));
        EXPECT_EQ(add, c.expectedAdd);
        EXPECT_EQ(vertex, c.expectedVertex);
        EXPECT_NEAR(block.lastAddLightFade, c.addFade, 1e-4f);
        EXPECT_NEAR(block.lastVertexLightFade, c.vertexFade, 1e-4f);

        ForwardLightsBlock expected;
        if (c.shFromAmbient)
            expected.sh = ambient;
        for (const auto& [index, scale] : c.shLights)
            AddLightToSH(node, *active.lights[size_t(index)].light, &expected, scale);
        if (c.probeUsage != 0)
            expected.sh.sh[0] += 2.0f;
        for (int i = 0; i < 27; ++i)
            EXPECT_NEAR(block.sh.sh[i], expected.sh.sh[i], 1e-5f) << "sh " << i;
    }
}

TEST_F(LightShaderSetupTest, LocalLightsInSHWeakenWithDistanceAndSize)
{
    LightDesc desc;
    desc.position = Vector3f(0, 4, 0);
    desc.range = 4.0f;
    SharedLightData* d = lightrig::MakeLightData(desc);
    ForwardLightsBlock near, far;
    AddLightToSH(node, *d, &near, 1.0f);
    node.transformInfo.worldAABB = AABB(Vector3f(0, -4, 0), Vector3f(0.5f, 0.5f, 0.5f));
    AddLightToSH(node, *d, &far, 1.0f);
    // d² = 16 then 64 against a range of 4: attenuations 1/26 and 1/101, light from +y.
    SphericalHarmonicsL2 reference;
    const ColorRGBAf& c = d->m_LinearColor;
    reference.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(c.r / 26, c.g / 26, c.b / 26, c.a / 26));
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(near.sh.sh[i], reference.sh[i], 1e-6f) << i;
    EXPECT_NEAR(far.sh.sh[0] * 101.0f, near.sh.sh[0] * 26.0f, 1e-5f);
    // An object bigger than the light's range is lit as if from its surface, scaled down.
    node.transformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    node.transformInfo.worldAABB = AABB(Vector3f(0, 4, 0), Vector3f(4, 4, 4));
    ForwardLightsBlock big;
    AddLightToSH(node, *d, &big, 1.0f);
    EXPECT_NEAR(big.sh.sh[0], 0.2820948f * 0.2820948f * 2.956793f * c.r / (1 + 25 * 48.0f / 16) * (16.0f / 48.0f), 1e-6f);
    d->Release(SharedLightData::kMemLabel);
}
} // namespace
