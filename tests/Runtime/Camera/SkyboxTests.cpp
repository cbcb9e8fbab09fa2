// The skybox on the recording device: the generated cube and sphere, the infinitely far
// projection around the camera, six-sided against all-faces drawing, the published sun, and the
// null material.

#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace cameratest;

namespace
{
void RegisterSkyboxTestClasses() { RegisterClass_RenderSettings(); }

int SkyTestVector(const char* name)
{
    int index = -1;
    IsVectorBuiltinParam(name, &index);
    return index;
}

// The state of every draw: its vertex range and stride, the matrices and the sun values.
struct SkyDraw
{
    uint32_t firstVertex, vertexCount, stride;
    Matrix4x4f world, projection;
    Vector4f lightColor, lightPos;
};

class SkyCaptureDevice : public RecordingGfxDevice
{
public:
    explicit SkyCaptureDevice(const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options) {}
    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns& channels) override
    {
        const Vector4f* v = m_BuiltinParamValues.vectors;
        draws.push_back({ranges[0].firstVertex, ranges[0].vertexCount, streams[0].stride, GetWorldMatrix(),
                         GetProjectionMatrix(), v[SkyTestVector("_LightColor0")],
                         v[SkyTestVector("_WorldSpaceLightPos0")]});
        RecordingGfxDevice::DrawBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    std::vector<SkyDraw> draws;
};

std::string SkyPasses(const char* firstPassTags)
{
    std::string passes;
    for (int i = 0; i < 6; ++i)
        passes += std::string("  Pass { ") + (i == 0 ? firstPassTags : "") +
                  " Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"v\" } }"
                  " Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } }\n";
    return "Shader \"Test/Sky\" {\nSubShader { Tags { \"Queue\" = \"Background\" }\n" + passes + "}\nFallback Off\n}\n";
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0; }
} // namespace

class SkyboxTest : public GfxDeviceTestFixture
{
protected:
    SkyboxTest()
    {
        StartCameraTestWorldOnce(&RegisterSkyboxTestClasses);
        delete shadertest::StartShaderGlobalsWithRecordingDevice();
        shadertest::SelectGLES3ShaderTarget();
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        device = new SkyCaptureDevice(options);
        device->SetLogging(false);
        SetGfxDevice(device);
        if (GetMeshVertexFormatManager() == nullptr)
            InitializeMeshVertexFormatManager();
        InitializeBuiltinShaderParamNames();
        settings = ProduceObject<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, settings);
        camera = MakeCamera("Camera");
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        TransformOf(*camera).SetPosition(Vector3f(1, 2, 3));
    }
    ~SkyboxTest() override
    {
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        DestroyCamera(camera);
        for (Object* o : m_Objects)
            DestroySingleObject(o);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        DestroySingleObject(settings);
        Skybox::m_DisableSun = 0;
        CleanupMeshVertexFormatManager();
        ResetSharedPassContextForTests();
    }
    Korvo::Material* MakeSkyMaterial(const char* firstPassTags = "")
    {
        Shader* shader = ProduceObject<Shader>();
        EXPECT_TRUE(shader->SetScript(SkyPasses(firstPassTags)));
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
        m_Objects.push_back(material);
        m_Objects.push_back(shader);
        return material;
    }

    SkyCaptureDevice* device = nullptr;
    RenderSettings* settings = nullptr;
    Camera* camera = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(SkyboxTest, TheCubeAndTheSphereAreGeneratedAsTheLayoutSays)
{
    EXPECT_EQ(sizeof(SkyboxGenerator::kSkyboxVB), 864u);
    const SkyboxGenerator::SkyboxVertex& v = SkyboxGenerator::kSkyboxVB[6]; // face 1, corner c0
    EXPECT_EQ(v.position, Vector3f(1, 1, -1));
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
    EXPECT_EQ(v.uv[0], 0.0f);
    EXPECT_EQ(v.uv[1], 1.0f);
    // Every face lies in its plane; its second triangle is (c0, c2, c3).
    const float planes[6][2] = {{2, 1}, {2, -1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}};
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(SkyboxGenerator::kSkyboxVB[6 * f + k].position[int(planes[f][0])], planes[f][1]) << f;
    EXPECT_EQ(SkyboxGenerator::kSkyboxVB[3].position, SkyboxGenerator::kSkyboxVB[0].position);
    EXPECT_EQ(SkyboxGenerator::kSkyboxVB[4].position, SkyboxGenerator::kSkyboxVB[2].position);

    const std::vector<SkyboxGenerator::CubemapSkyboxVertex> sphere = SkyboxGenerator::GenerateCubemapSkyboxVertices();
    ASSERT_EQ(sphere.size(), 5040u);
    for (const SkyboxGenerator::CubemapSkyboxVertex& s : sphere)
    {
        ASSERT_NEAR(Magnitude(s.position), 1.0f, 1e-5f);
        ASSERT_EQ(s.uvw, s.position);
        ASSERT_EQ(s.color, 0xFFFFFFFFu);
    }
    // Winding is kept: every triangle faces inwards the way the octahedron's do.
    int outward = 0;
    for (size_t i = 0; i < sphere.size(); i += 3)
    {
        const Vector3f n = Cross(sphere[i + 1].position - sphere[i].position, sphere[i + 2].position - sphere[i].position);
        outward += Dot(n, sphere[i].position) > 0.0f ? 1 : 0;
    }
    EXPECT_TRUE(outward == 0 || outward == int(sphere.size() / 3)) << outward;

    MeshVertexFormat* six = SkyboxGenerator::GetSixFaceSkyboxVertexFormat();
    MeshVertexFormat* uvw = SkyboxGenerator::GetCubemapSkyboxVertexFormat();
    ASSERT_NE(six, nullptr);
    ASSERT_NE(uvw, nullptr);
    EXPECT_EQ(six->GetAvailableChannels(), 13u);
    EXPECT_EQ(uvw->GetChannels().channels[kShaderChannelTexCoord0].dimension, 3);
    EXPECT_EQ(uvw->GetChannels().channels[kShaderChannelTexCoord0].offset, 16);
}

TEST_F(SkyboxTest, ASixSidedMaterialDrawsSixFacesUnderAnInfinitelyFarProjection)
{
    Korvo::Material* sky = MakeSkyMaterial();
    device->SetWorldMatrix(Matrix4x4f::identity);
    Matrix4x4f before;
    before.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    device->SetProjectionMatrix(before);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -1));
    device->SetViewMatrix(view);
    Skybox::RenderSkybox(sky, *camera);

    ASSERT_EQ(device->draws.size(), 6u);
    for (int f = 0; f < 6; ++f)
    {
        const SkyDraw& d = device->draws[size_t(f)];
        EXPECT_EQ(d.firstVertex, uint32_t(6 * f));
        EXPECT_EQ(d.vertexCount, 6u);
        EXPECT_EQ(d.stride, 24u);
    }
    const SkyDraw& d = device->draws[0];
    uint32_t bits = 0;
    std::memcpy(&bits, &d.projection.Get(2, 2), 4);
    EXPECT_EQ(bits, 0xBF7FFFEFu);
    EXPECT_EQ(d.projection.Get(3, 2), -1.0f);
    EXPECT_FLOAT_EQ(d.projection.Get(2, 3), -1.999999f * 0.003f);
    EXPECT_FLOAT_EQ(d.world.Get(0, 0), 1000.0f);
    EXPECT_FLOAT_EQ(d.world.Get(1, 1), 1000.0f);
    EXPECT_FLOAT_EQ(d.world.Get(2, 2), 1000.0f);
    EXPECT_EQ(Vector3f(d.world.Get(0, 3), d.world.Get(1, 3), d.world.Get(2, 3)), Vector3f(1, 2, 3));
    EXPECT_TRUE(SameMatrix(device->GetProjectionMatrix(), before)) << "matrices come back";
    EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Matrix4x4f::identity));
    EXPECT_TRUE(SameMatrix(device->GetViewMatrix(), view));

    // An orthographic camera starts from the identity.
    device->draws.clear();
    camera->SetOrthographic(true);
    Skybox::RenderSkybox(sky, *camera);
    ASSERT_FALSE(device->draws.empty());
    EXPECT_EQ(device->draws[0].projection.Get(0, 0), 1.0f);
    EXPECT_EQ(device->draws[0].projection.Get(3, 2), -1.0f);
}

TEST_F(SkyboxTest, AShaderWithALitPassIsDrawnOnTheSphere)
{
    Korvo::Material* sky = MakeSkyMaterial("Tags { \"LightMode\" = \"ForwardBase\" }");
    Skybox::RenderSkybox(sky, *camera);
    ASSERT_EQ(device->draws.size(), 6u) << "ALWAYS passes and the FORWARDBASE pass, each over the whole sphere";
    for (const SkyDraw& d : device->draws)
    {
        EXPECT_EQ(d.firstVertex, 0u);
        EXPECT_EQ(d.vertexCount, 5040u);
        EXPECT_EQ(d.stride, 28u);
    }
    EXPECT_EQ(SkyboxGenerator::GetCubemapSkyboxVertexCount(), 5040);

    device->draws.clear();
    Korvo::Material* shadowed = MakeSkyMaterial("Tags { \"LightMode\" = \"ShadowCaster\" }");
    Skybox::RenderAllFaces(shadowed);
    EXPECT_EQ(device->draws.size(), 5u) << "a shadow-caster pass is not drawn";

    const size_t live = device->LiveBufferCount();
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    EXPECT_EQ(device->LiveBufferCount(), live - 1) << "the sphere buffer is deleted";
    EXPECT_EQ(SkyboxGenerator::GetCubemapSkyboxVertexCount(), 0);
}

TEST_F(SkyboxTest, TheSunIsPublishedForTheSky)
{
    Korvo::Material* sky = MakeSkyMaterial();
    g_SharedPassContext.keywords.Enable(3); // POINT
    Skybox::RenderSkybox(sky, *camera);
    ASSERT_FALSE(device->draws.empty());
    EXPECT_EQ(device->draws[0].lightColor, Vector4f(0, 0, 0, 0)) << "no sun";
    EXPECT_EQ(device->draws[0].lightPos, Vector4f(0, 0, -1, 0));
    EXPECT_FALSE(g_SharedPassContext.keywords.IsEnabled(3)) << "no light keyword";

    Light* sun = MakeLight("Sun");
    sun->SetType(kLightDirectional);
    sun->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    // The sun turned a quarter about y: (0, 0, -1) becomes (-1, 0, 0).
    sun->GetGameObjectPtr()->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0),
                                                                                            1.5707964f));
    sun->Precalc();
    settings->m_Sun = PPtr<Light>(sun);
    const ColorRGBAf vertexColor = sun->GetLightData().m_VertexLight.color;
    for (int disabled : {0, 1})
    {
        SCOPED_TRACE(disabled);
        Skybox::m_DisableSun = disabled;
        device->draws.clear();
        Skybox::RenderSkybox(sky, *camera);
        ASSERT_FALSE(device->draws.empty());
        const Vector4f& pos = device->draws[0].lightPos;
        EXPECT_NEAR(pos.x, -1.0f, 1e-6f);
        EXPECT_NEAR(pos.z, 0.0f, 1e-6f);
        EXPECT_EQ(pos.w, 0.0f);
        EXPECT_EQ(device->draws[0].lightColor, disabled ? Vector4f(0, 0, 0, 0)
                                                        : Vector4f(vertexColor.r, vertexColor.g, vertexColor.b,
                                                                   vertexColor.a));
    }
    EXPECT_NE(vertexColor.r, 0.0f);
    settings->m_Sun = PPtr<Light>();
    DestroyGameObjectWithComponents(sun->GetGameObjectPtr());
}

TEST_F(SkyboxTest, ANullMaterialDrawsNothingAndTheCameraHooksUseTheScenesMaterial)
{
    Matrix4x4f projection;
    projection.SetPerspective(40.0f, 2.0f, 1.0f, 50.0f);
    device->SetProjectionMatrix(projection);
    device->SetWorldMatrix(Matrix4x4f::identity);
    device->Log().Clear();
    device->SetLogging(true);
    Skybox::RenderSkybox(nullptr, *camera);
    Skybox::RenderAllFaces(nullptr);
    Skybox::RenderSingleFace(nullptr, 0);
    EXPECT_TRUE(device->draws.empty());
    EXPECT_EQ(device->Log().Size(), 0u) << device->Log().ToString();
    EXPECT_TRUE(SameMatrix(device->GetProjectionMatrix(), projection));

    ResetCameraRenderHooks();
    EXPECT_EQ(camera->GetSkyboxMaterial(), nullptr);
    Korvo::Material* sky = MakeSkyMaterial();
    settings->SetSkyboxMaterial(sky);
    EXPECT_EQ(camera->GetSkyboxMaterial(), sky);
    camera->SetClearFlags(Camera::kSkybox);
    camera->RenderSkybox();
    EXPECT_EQ(device->draws.size(), 6u);
    settings->SetSkyboxMaterial(nullptr);
}
