// The first pictures of a camera render on Mesa: the standard golden camera renders, through the
// render loop dispatch and the forward loop, a cube lit by the flat ambient only. The background
// corner is the camera's clear colour, the cube's silhouette is where the camera's own projection
// puts its corners, every face turned to the camera shows albedo x the ambient probe evaluated at
// its normal, and the frame matches its golden. The lit picture culls the scene with the camera and
// adds a directional main light and an additive point light drawn within its scissor rectangle; a
// spot light without a cookie lights the wall through the render settings' soft default cookie.

#include "tests/Runtime/Camera/ForwardCubeFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtils.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tools/content/BuiltinResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const bool kForwardClassesAdded = (shadertest::ExtraClasses() = &forwardscene::RegisterLitCubeClasses, true);

constexpr const char kForwardGoldenDir[] = "tests/Runtime/Camera/golden";
const float kAlbedo[3] = {0.8f, 0.5f, 0.2f};

// The order-2 lighting of a probe record at a unit normal, as the SH constants of a pass give it.
float EvaluateProbe(const SphericalHarmonicsL2& sh, int channel, const Vector3f& n)
{
    const float* k = &sh.sh[channel * SphericalHarmonicsL2::kCoeffCount];
    return k[0] + k[1] * n.y + k[2] * n.z + k[3] * n.x + k[4] * n.x * n.y + k[5] * n.y * n.z +
           k[6] * (3.0f * n.z * n.z - 1.0f) + k[7] * n.x * n.z + k[8] * (n.x * n.x - n.y * n.y);
}
} // namespace

class ForwardGLESTest : public ForwardCubeFixture
{
protected:
    ForwardGLESTest() { (void)kForwardClassesAdded; }
    void MakeSunAndLamp(const Matrix4x4f& world);
    // Fills draws with the frame's draw calls.
    void RenderLitCubeWithPath(RenderingPath path);
    int draws = 0;
};

TEST_F(ForwardGLESTest, AnAmbientLitCubeIsTheFirstPictureOfACameraRender)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    Shader* shader = LoadTestShader("Test-AmbientLit");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
    m_Assets.insert(m_Assets.begin(), material);
    MeshRenderer* cube = MakeCubeRenderer(material);

    const RGBA8Image frame = RenderCamera({cube});
    const int size = goldentest::kGoldenSize;

    // The background is the camera's clear colour (its alpha is the default 5).
    const std::vector<int> background = PixelOf(frame, 0, 0);
    EXPECT_EQ(std::vector<int>(background.begin(), background.begin() + 3), (std::vector<int>{49, 77, 121}));

    // The silhouette's box against the corners projected by the camera.
    const Matrix4x4f& world = cube->GetTransformInfo().worldMatrix;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int c = 0; c < 8; ++c)
    {
        const Vector3f corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
        const Vector3f screen = camera->WorldToScreenPoint(world.MultiplyPoint3(corner));
        minX = std::min(minX, screen.x);
        maxX = std::max(maxX, screen.x);
        minY = std::min(minY, screen.y);
        maxY = std::max(maxY, screen.y);
    }
    int boxMinX = size, boxMinY = size, boxMaxX = -1, boxMaxY = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (PixelOf(frame, x, y) != background)
            {
                boxMinX = std::min(boxMinX, x);
                boxMaxX = std::max(boxMaxX, x);
                boxMinY = std::min(boxMinY, y);
                boxMaxY = std::max(boxMaxY, y);
            }
    // Pixel x covers [x, x + 1): a covered pixel's centre lies inside the projected box.
    EXPECT_NEAR(boxMinX, std::floor(minX), 1.0);
    EXPECT_NEAR(boxMaxX + 1, std::ceil(maxX), 1.0);
    EXPECT_NEAR(boxMinY, std::floor(minY), 1.0);
    EXPECT_NEAR(boxMaxY + 1, std::ceil(maxY), 1.0);

    // Each face turned to the camera: albedo x the final ambient probe at the face's world normal
    // (no light, so "_LightColor0" is zero). Flat ambient 0.2 reads GammaToLinear(0.2) per channel.
    const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
    EXPECT_NEAR(EvaluateProbe(probe, 0, Vector3f(0, 0, 1)), GammaToLinearSpace(0.2f), 1e-4f);
    int facesSeen = 0;
    for (const forwardscene::CubeFace& face : forwardscene::kCubeFaces)
    {
        const Vector3f centre = world.MultiplyPoint3(face.normal * 0.5f);
        const Vector3f normal = Normalize(world.MultiplyVector3(face.normal));
        if (Dot(normal, camera->GetPosition() - centre) <= 0.0f)
            continue;
        ++facesSeen;
        const Vector3f screen = camera->WorldToScreenPoint(centre);
        const std::vector<int> pixel = PixelOf(frame, int(screen.x), int(screen.y));
        for (int c = 0; c < 3; ++c)
        {
            const float expected = kAlbedo[c] * EvaluateProbe(probe, c, normal) * 255.0f;
            EXPECT_NEAR(pixel[size_t(c)], expected, 2.0) << "channel " << c << " of the face (" << face.normal.x
                                                          << ", " << face.normal.y << ", " << face.normal.z << ")";
        }
    }
    EXPECT_EQ(facesSeen, 3);
    EXPECT_TRUE(MatchesSceneGolden(kForwardGoldenDir, "forward_ambient_cube"));
}

namespace
{
// A camera renderable that notes the draws made before it was called.
class DrawCountingRenderable : public Renderable
{
public:
    explicit DrawCountingRenderable(GfxDevice& device) : m_Device(device) {}
    void RenderRenderable(const CullResults&, ShaderPassContext&) override
    {
        drawsBefore.push_back(int(m_Device.GetFrameStats().GetDrawStats().calls));
    }
    std::vector<int> drawsBefore;

private:
    GfxDevice& m_Device;
};
} // namespace

TEST_F(ForwardGLESTest, EqualStatesShareOnePassAndUnusableShadersOrPassesDrawNothing)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    Shader* lit = LoadTestShader("Test-AmbientLit");
    ASSERT_TRUE(lit != nullptr && lit->IsSupported());
    Korvo::Material* material = MakeMaterial(*lit);
    MeshRenderer* a = MakeCubeRenderer(material);
    MeshRenderer* b = MakeCubeRenderer(material);

    // Two objects of one material and no lights: one pass set, both drawn.
    const std::pair<uint32_t, uint32_t> shared = CountRender({a, b});
    EXPECT_EQ(shared.second, 1u);
    EXPECT_GE(shared.first, 1u);
    EXPECT_LE(shared.first, 2u);

    // Another material on the second: the pass is set again.
    b->SetMaterial(PPtr<Korvo::Material>(MakeMaterial(*lit)), 0);
    EXPECT_EQ(CountRender({a, b}), (std::pair<uint32_t, uint32_t>{2u, 2u}));
    b->SetMaterial(PPtr<Korvo::Material>(material), 0);

    // A shader with neither a forward nor a vertex-lit subshader draws nothing.
    Shader* casterOnly = LoadVariant("Test/CasterOnly", "\"ForwardBase\"", "\"ShadowCaster\"");
    ASSERT_NE(casterOnly, nullptr);
    a->SetMaterial(PPtr<Korvo::Material>(MakeMaterial(*casterOnly)), 0);
    EXPECT_EQ(CountRender({a}), (std::pair<uint32_t, uint32_t>{0u, 0u}));

    // A pass that cannot be set (a grab pass gives no channels) draws nothing, nor does the equal
    // entry of the second object after it; the base pass still draws both.
    Shader* grabFirst = LoadVariant("Test/GrabFirst", "  Pass {\n    Tags", "  GrabPass { }\n  Pass {\n    Tags");
    ASSERT_NE(grabFirst, nullptr);
    Korvo::Material* grabMaterial = MakeMaterial(*grabFirst);
    a->SetMaterial(PPtr<Korvo::Material>(grabMaterial), 0);
    b->SetMaterial(PPtr<Korvo::Material>(grabMaterial), 0);
    EXPECT_EQ(CountRender({a, b}), (std::pair<uint32_t, uint32_t>{2u, 2u})) << "two objects of two passes each";
}

TEST_F(ForwardGLESTest, DynamicBatchingOffDrawsEachObjectAloneAndRenderablesKeepTheirQueue)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    Shader* lit = LoadTestShader("Test-AmbientLit");
    ASSERT_TRUE(lit != nullptr && lit->IsSupported());
    Korvo::Material* material = MakeMaterial(*lit);
    std::vector<BaseRenderer*> cubes;
    for (int i = 0; i < 3; ++i)
        cubes.push_back(MakeCubeRenderer(material));

    // The loop the dispatch runs for what deferred paths leave: batching off, one draw each.
    CullResults results;
    results.sceneCullParameters.renderPath = kRenderPathForward;
    results.nodes.resize_initialized(cubes.size(), VisibleNode());
    RenderObjectDataContainer objects(kMemTempAlloc);
    for (size_t i = 0; i < cubes.size(); ++i)
    {
        results.nodes[i].renderer = cubes[i];
        results.nodes[i].transformInfo = cubes[i]->GetTransformInfo();
        RenderObjectData o{};
        o.material = material;
        o.shader = lit;
        o.queueIndex = 2000;
        o.subShaderIndex = kSubShaderIndexNone;
        o.lightmapIndex = LightmapIndices();
        o.visibleNode = &results.nodes[i];
        objects.push_back(o);
    }
    RenderLoopContext context;
    context.camera = camera;
    context.cullResults = &results;
    context.worldToCameraMatrix = camera->GetWorldToCameraMatrix();
    context.renderRect = camera->GetRenderRectangle();
    context.renderQueueBegin = 0;
    context.renderQueueEnd = 2500;
    device->BeginFrame();
    camera->SetupRender(g_SharedPassContext, kRenderFlagSetRenderTarget);
    device->ResetFrameStats();
    DoForwardShaderRenderLoop(context, objects, true, true, results.activeLights, false, 0);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 3u);
    EXPECT_EQ(device->GetFrameStats().GetSetPassCalls(), 1u);
    EXPECT_EQ(objects[0].subShaderIndex, 0) << "the chosen subshader is stored";

    // A renderable at queue 3000 runs after the object below its queue and before the one above.
    DrawCountingRenderable halo(*device);
    GetRenderManager().AddCameraRenderable(&halo, 3000);
    static_cast<MeshRenderer*>(cubes[0])->SetMaterial(PPtr<Korvo::Material>(MakeMaterial(*lit, 2900)), 0);
    static_cast<MeshRenderer*>(cubes[1])->SetMaterial(PPtr<Korvo::Material>(MakeMaterial(*lit, 3100)), 0);
    device->ResetFrameStats();
    RenderCamera({cubes[0], cubes[1]});
    EXPECT_EQ(halo.drawsBefore, std::vector<int>{1});
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 2u);

    // An empty transparent list draws nothing but still invokes the renderables of its window;
    // an opaque window leaves the one at 3000 alone.
    RenderObjectDataContainer none(kMemTempAlloc);
    context.renderQueueBegin = 2501;
    context.renderQueueEnd = 5000;
    device->ResetFrameStats();
    DoForwardShaderRenderLoop(context, none, false, false, results.activeLights, false, 0);
    EXPECT_EQ(halo.drawsBefore, (std::vector<int>{1, 0}));
    context.renderQueueBegin = 0;
    context.renderQueueEnd = 2500;
    DoForwardShaderRenderLoop(context, none, true, false, results.activeLights, false, 0);
    EXPECT_EQ(halo.drawsBefore.size(), 2u);
    EXPECT_EQ(device->GetFrameStats().GetSetPassCalls(), 0u);
    GetRenderManager().RemoveCameraRenderable(&halo);
}

TEST_F(ForwardGLESTest, TheSubShaderIsChosenPerObjectForwardOrVertexLitOnTheVertexLitPath)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    // A second subshader, the same pass as a vertex-lit one.
    const std::string text = AmbientLitText();
    const size_t begin = text.find("SubShader {"), end = text.find("Fallback Off");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos);
    std::string vertexLit = text.substr(begin, end - begin);
    vertexLit.replace(vertexLit.find("\"ForwardBase\""), 13, "\"Vertex\"");
    Shader* both = LoadVariant("Test/ForwardAndVertexLit", "Fallback Off", vertexLit + "Fallback Off");
    Shader* forwardOnly = LoadTestShader("Test-AmbientLit");
    ASSERT_TRUE(both != nullptr && both->IsSupported() && forwardOnly != nullptr);
    MeshRenderer* a = MakeCubeRenderer(MakeMaterial(*both));
    MeshRenderer* b = MakeCubeRenderer(MakeMaterial(*forwardOnly));

    // The path is the one of the cull: a camera switched after its cull draws as culled.
    const struct
    {
        RenderingPath culled, camera;
        int subShaderOfA;
        uint32_t draws;
    } cases[] = {{kRenderPathForward, kRenderPathForward, 0, 2u},
                 {kRenderPathVertex, kRenderPathVertex, 1, 1u},
                 {kRenderPathForward, kRenderPathVertex, 0, 2u},
                 {kRenderPathVertex, kRenderPathForward, 1, 1u}};
    for (const auto& c : cases)
    {
        camera->SetRenderingPath(c.camera);
        EXPECT_EQ(CountRender({a, b}, c.culled).first, c.draws) << "culled " << c.culled << ", camera " << c.camera;
        const RenderObjectDataContainer& drawn = camera->GetRenderLoopPtr()->m_Objects[0];
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].subShaderIndex, c.subShaderOfA) << "culled " << c.culled;
        EXPECT_EQ(drawn[1].subShaderIndex, c.culled == kRenderPathForward ? 0 : kSubShaderIndexNone)
            << "no vertex-lit subshader: none stored, nothing drawn";
    }
}

// Two cubes one behind the other, drawn without a depth test, so the centre shows the one drawn
// last: sorting by distance draws the near one first, sorting by state the lower material first.
// OpenGL ES devices report a GPU that removes hidden surfaces itself, so the default mode sorts by
// state there.
TEST_F(ForwardGLESTest, TheDefaultOpaqueOrderPutsStateFirstOnAGPUThatRemovesHiddenSurfaces)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    ASSERT_TRUE(GetGraphicsCaps().opaqueSortDefaultIsMode2);
    Shader* overdraw = LoadVariant("Test/Overdraw", "ZTest LEqual ZWrite On", "ZTest Always ZWrite Off");
    ASSERT_TRUE(overdraw != nullptr && overdraw->IsSupported());
    Korvo::Material* lower = MakeMaterial(*overdraw);
    Korvo::Material* higher = MakeMaterial(*overdraw);
    if (lower->GetInstanceID() > higher->GetInstanceID())
        std::swap(lower, higher);
    static const Vistrel::FastPropertyName kColor("_Color");
    lower->SetColor(kColor, ColorRGBAf(1, 0, 0, 1));
    higher->SetColor(kColor, ColorRGBAf(0, 1, 0, 1));
    MeshRenderer* far = MakeCubeRenderer(lower, Vector3f(0, 0, -9));
    MeshRenderer* near = MakeCubeRenderer(higher, Vector3f(0, 0, -4));

    const struct
    {
        int mode;
        bool farOnTop;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    const int centre = goldentest::kGoldenSize / 2;
    for (const auto& c : cases)
    {
        camera->SetOpaqueSortMode(c.mode);
        const std::vector<int> pixel = PixelOf(RenderCamera({near, far}), centre, centre);
        EXPECT_EQ(pixel[0] > pixel[1], c.farOnTop) << "mode " << c.mode << ": " << pixel[0] << ", " << pixel[1];
    }
}

namespace
{
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr long long kGLScissorTest = 0x0C11;

// The world point of a face plane seen through the centre of pixel (x, y).
Vector3f FacePointUnderPixel(const Camera& view, int x, int y, const Vector3f& centre, const Vector3f& normal)
{
    const Ray ray = view.ScreenPointToRay(Vector2f(float(x) + 0.5f, float(y) + 0.5f));
    const float t = Dot(centre - ray.GetOrigin(), normal) / Dot(ray.GetDirection(), normal);
    return ray.GetPoint(t);
}
} // namespace

TEST_F(ForwardGLESTest, ADirectionalLightAndAnAdditivePointLightLightTheCubeTheCameraSees)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    UseBuiltinTextures();
    // The fixture's fresh name registry has dropped the names interned at start-up.
    kSLPropLightTexture0.Init("_LightTexture0");
    Shader* shader = LoadTestShader("Test-ForwardAddLit");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    Korvo::Material* material = MakeMaterial(*shader);
    MeshRenderer* cube = MakeCubeRenderer(material);
    MakeCubeRenderer(material, Vector3f(0, 0, 4)); // behind the camera
    const Matrix4x4f& world = cube->GetTransformInfo().worldMatrix;

    // The sun: white, intensity 1. Its light travels along its +z.
    const Quaternionf sunRotation = EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * kDegrees);
    MakeGoldenLight("Sun", kLightDirectional, Vector3f(0, 0, 0), sunRotation);
    const Vector3f toSun = -RotateVectorByQuat(sunRotation, Vector3f(0, 0, 1));

    // An important point light in front of the face turned most to the camera.
    const forwardscene::CubeFace* litFace = nullptr;
    float bestFacing = -1.0f;
    for (const forwardscene::CubeFace& face : forwardscene::kCubeFaces)
    {
        const Vector3f centre = world.MultiplyPoint3(face.normal * 0.5f);
        const float facing =
            Dot(Normalize(world.MultiplyVector3(face.normal)), Normalize(camera->GetPosition() - centre));
        if (facing > bestFacing)
        {
            bestFacing = facing;
            litFace = &face;
        }
    }
    const Vector3f litNormal = Normalize(world.MultiplyVector3(litFace->normal));
    const Vector3f lampPosition = world.MultiplyPoint3(litFace->normal * 0.5f) + litNormal * 0.4f;
    const float lampRange = 1.2f;
    const float lampIntensity = 4.0f;
    const float lampColor[3] = {0.3f, 0.6f, 1.0f};
    Light* lamp = MakeGoldenLight("Lamp", kLightPoint, lampPosition, Quaternionf::identity());
    lamp->SetColor(ColorRGBAf(lampColor[0], lampColor[1], lampColor[2], 1.0f));
    lamp->SetIntensity(lampIntensity);
    lamp->GetWritableLightData().m_Range = lampRange;
    lamp->GetWritableLightData().m_RenderMode = kLightRenderModeImportant;
    lamp->Precalc();

    // The camera culls: the cube behind it is not a visible node; both lights are active.
    forwardscene::CullJobQueue jobs;
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isValid);
    ASSERT_EQ(results.nodes.size(), 1u);
    EXPECT_EQ(results.nodes[0].renderer, cube);
    ASSERT_EQ(results.activeLights.lights.size(), 2u);
    const ActiveLight& lampLight = results.activeLights.lights[1];
    ASSERT_EQ(lampLight.light, &lamp->GetLightData());

    // One object drawn: its base pass, then its additive pass with the lamp's scissor rectangle.
    GLCallRecorder gl(device->GetApi());
    device->ResetFrameStats();
    device->BeginFrame();
    camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
    const RGBA8Image frame = Frame();
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 2u);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().triangles, 24u);
    const int size = goldentest::kGoldenSize;
    const Rectf& rect = lampLight.screenRect;
    const int scissorX = int(std::floor(rect.x * size + 0.5f)), scissorY = int(std::floor(rect.y * size + 0.5f));
    const int scissorXMax = int(std::floor((rect.x + rect.width) * size + 0.5f));
    const int scissorYMax = int(std::floor((rect.y + rect.height) * size + 0.5f));
    ASSERT_TRUE(scissorX > 0 || scissorY > 0 || scissorXMax < size || scissorYMax < size)
        << "the lamp's rectangle is smaller than the view";
    std::vector<size_t> draws;
    for (size_t i = 0; i < gl.Calls().size(); ++i)
        if (std::strncmp(gl.Calls()[i].name, "glDraw", 6) == 0)
            draws.push_back(i);
    ASSERT_EQ(draws.size(), 2u);
    // The scissor state a draw sees: the last switch of the scissor test and the last box before it.
    const auto scissorAt = [&](size_t at, std::string* box) {
        bool enabled = false;
        for (size_t i = 0; i < at; ++i)
        {
            const GLCall& call = gl.Calls()[i];
            const std::string name = call.name;
            if ((name == "glEnable" || name == "glDisable") && call.args.size() == 1 && call.args[0] == kGLScissorTest)
                enabled = name == "glEnable";
            if (name == "glScissor")
                *box = call.Text();
        }
        return enabled;
    };
    std::string box;
    EXPECT_FALSE(scissorAt(draws[0], &box)) << "the base pass draws unscissored";
    EXPECT_TRUE(scissorAt(draws[1], &box));
    EXPECT_EQ(box, GLCallText("glScissor", scissorX, scissorY, scissorXMax - scissorX, scissorYMax - scissorY));
    EXPECT_FALSE(scissorAt(gl.Calls().size(), &box)) << "scissoring ends with the additive pass";
    SyncFenceCullResults(results);

    // Face centres: albedo x (ambient probe + sun x N.L), plus on the lit face albedo x lamp x N.L x
    // the attenuation ramp at the squared distance over the squared range, at the pixel's face point.
    const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
    int facesSeen = 0;
    for (const forwardscene::CubeFace& face : forwardscene::kCubeFaces)
    {
        const Vector3f centre = world.MultiplyPoint3(face.normal * 0.5f);
        const Vector3f normal = Normalize(world.MultiplyVector3(face.normal));
        if (Dot(normal, camera->GetPosition() - centre) <= 0.0f)
            continue;
        ++facesSeen;
        const Vector3f screen = camera->WorldToScreenPoint(centre);
        const int px = int(screen.x), py = int(screen.y);
        const std::vector<int> pixel = PixelOf(frame, px, py);
        float lamp = 0.0f;
        if (&face == litFace)
        {
            const Vector3f point = FacePointUnderPixel(*camera, px, py, centre, normal);
            const Vector3f toLamp = lampPosition - point;
            lamp = std::max(0.0f, Dot(normal, Normalize(toLamp))) *
                   LightAttenuateNormalized(SqrMagnitude(toLamp) / (lampRange * lampRange));
            EXPECT_GT(lamp, 0.2f);
            EXPECT_TRUE(px >= scissorX && px < scissorXMax && py >= scissorY && py < scissorYMax);
        }
        for (int c = 0; c < 3; ++c)
        {
            const float sun = std::max(0.0f, Dot(normal, toSun));
            const float light = EvaluateProbe(probe, c, normal) + sun + lampColor[c] * lampIntensity * lamp;
            const float expected = std::min(1.0f, kAlbedo[c] * light) * 255.0f;
            EXPECT_NEAR(pixel[size_t(c)], expected, 2.0) << "channel " << c << " of the face (" << face.normal.x
                                                          << ", " << face.normal.y << ", " << face.normal.z << ")";
        }
    }
    EXPECT_EQ(facesSeen, 3);
    EXPECT_TRUE(MatchesSceneGolden(kForwardGoldenDir, "forward_lit_cube"));
}

TEST_F(ForwardGLESTest, ASpotLightWithoutACookieLightsThroughTheRenderSettingsSoftCookie)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    // The render settings' default cookie: the built-in "Soft.psd" as the content build makes it.
    Texture2D* cookie = MakeSoftSpotCookie();
    ASSERT_NE(cookie, nullptr);
    m_Assets.push_back(cookie);
    cookie->UpdateImageDataDontTouchMipmap();
    settings->m_SpotCookie = PPtr<Texture2D>(cookie);
    UseBuiltinTextures();
    ASSERT_EQ(settings->GetDefaultSpotCookie(), cookie);
    kSLPropLightTexture0.Init("_LightTexture0");

    // A wall facing the camera 5 units away, in the built-in diffuse shader.
    std::ifstream in(korvotest::BuiltinShadersDir() + "/Normal-Diffuse.shader", std::ios::binary);
    Shader* shader = BakeAndLoadShader("Normal-Diffuse", std::string(std::istreambuf_iterator<char>(in), {}), "golden");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    Korvo::Material* material = MakeMaterial(*shader);
    material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(0.8f, 0.7f, 0.6f, 1.0f));
    Mesh* wall = ProduceObject<Mesh>();
    m_Assets.push_back(wall);
    const Vector3f corners[4] = {Vector3f(-4, -4, 0), Vector3f(4, -4, 0), Vector3f(4, 4, 0), Vector3f(-4, 4, 0)};
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    wall->SetVertices(corners, 4);
    wall->SetNormals(normals, 4);
    wall->SetUv(0, uvs, 4);
    wall->SetSubMeshCount(1, false);
    wall->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    wall->RecalculateBounds();
    MeshRenderer* renderer = MakeCubeRenderer(material, Vector3f(0, 0, -5));
    renderer->GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf::identity());
    renderer->SetSharedMesh(PPtr<Mesh>(wall));
    renderer->TransformChanged(0);
    renderer->UpdateTransformInfoIfDirty();

    // A spot of 50 degrees beside the camera, shining down -z onto the wall's middle.
    Light* spot = MakeGoldenLight("Spot", kLightSpot, Vector3f(0, 0, -1),
                                  AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    spot->GetWritableLightData().m_SpotAngle = 50.0f;
    spot->GetWritableLightData().m_Range = 20.0f;
    spot->GetWritableLightData().m_RenderMode = kLightRenderModeImportant;
    spot->SetIntensity(2.0f);
    spot->Precalc();

    forwardscene::CullJobQueue jobs;
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isValid);
    ASSERT_EQ(results.activeLights.lights.size(), 1u);
    device->BeginFrame();
    camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
    const RGBA8Image frame = Frame();
    SyncFenceCullResults(results);

    // Along the row through the spot's middle the light falls from full to the ambient level over
    // many pixels: the cookie's soft rim, not a hard cone edge.
    const int size = goldentest::kGoldenSize, middle = size / 2;
    const int centre = PixelOf(frame, middle, middle)[0];
    const int ambient = PixelOf(frame, 2, middle)[0];
    EXPECT_GT(centre, ambient + 100);
    int falling = 0;
    for (int x = middle, last = centre; x < size; ++x)
    {
        const int red = PixelOf(frame, x, middle)[0];
        EXPECT_LE(red, last + 1) << "x " << x;
        last = red;
        falling += red < centre - (centre - ambient) / 10 && red > ambient + (centre - ambient) / 10 ? 1 : 0;
    }
    EXPECT_GE(falling, 12) << "the rim spans " << falling << " pixels";
    // The rim's levels come out a few steps apart depending on what the process drew before (the
    // pixels inside and outside do not): a wider channel tolerance than the scene pictures'.
    korvotest::GoldenTolerance tolerance;
    tolerance.channel = 5;
    EXPECT_TRUE(korvotest::MatchesGolden(Frame(), kForwardGoldenDir, "forward_spot_default_cookie", tolerance));
}

// The sun and the lamp of the forward picture, the lamp in front of the cube's face turned most to
// the camera.
void ForwardGLESTest::MakeSunAndLamp(const Matrix4x4f& world)
{
    const Quaternionf sunRotation = EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * kDegrees);
    MakeGoldenLight("Sun", kLightDirectional, Vector3f(0, 0, 0), sunRotation);
    const forwardscene::CubeFace* litFace = nullptr;
    float bestFacing = -1.0f;
    for (const forwardscene::CubeFace& face : forwardscene::kCubeFaces)
    {
        const Vector3f centre = world.MultiplyPoint3(face.normal * 0.5f);
        const float facing =
            Dot(Normalize(world.MultiplyVector3(face.normal)), Normalize(camera->GetPosition() - centre));
        if (facing > bestFacing)
        {
            bestFacing = facing;
            litFace = &face;
        }
    }
    const Vector3f litNormal = Normalize(world.MultiplyVector3(litFace->normal));
    const Vector3f lampPosition = world.MultiplyPoint3(litFace->normal * 0.5f) + litNormal * 0.4f;
    Light* lamp = MakeGoldenLight("Lamp", kLightPoint, lampPosition, Quaternionf::identity());
    lamp->SetColor(ColorRGBAf(0.3f, 0.6f, 1.0f, 1.0f));
    lamp->SetIntensity(4.0f);
    lamp->GetWritableLightData().m_Range = 1.2f;
    lamp->GetWritableLightData().m_RenderMode = kLightRenderModeImportant;
    lamp->Precalc();
}

// Renders the lit cube through a deferred path as the render manager does: through the camera's
// image-filter target, composited onto the back buffer with the copy shader at the end.
void ForwardGLESTest::RenderLitCubeWithPath(RenderingPath path)
{
    camera->SetRenderingPath(path);
    ASSERT_EQ(camera->CalculateRenderingPath(), path);
    forwardscene::CullJobQueue jobs;
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isValid);
    device->ResetFrameStats();
    device->BeginFrame();
    camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget | kRenderFlagPrepareImageFilters);
    Frame();
    draws = int(device->GetFrameStats().GetDrawStats().calls);
    SyncFenceCullResults(results);
}

// The lit scene of the forward picture drawn through the light pre-pass: normals, the sun as a
// screen quad and the lamp as a stencil-marked sphere into the light buffer, then the final pass.
// Two independent paths are to agree with the forward golden within 3 per channel away from edges.
TEST_F(ForwardGLESTest, TheLightPrePassDrawsTheLitCubeAsForwardDoes)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    InstallPrePassRenderLoop();
    UseBuiltinTextures();
    UseBuiltinBlitCopy();
    // The stencil marking of the lamp's volume draws with the default material, in the error shader.
    InstallBuiltinShaders(true, false);
    GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
    SetManagerPtrInContext(kGraphicsSettings, graphics);
    Shader* lighting = LoadBuiltinShader("Internal-PrePassLighting", "Hidden/Internal-PrePassLighting");
    ASSERT_TRUE(lighting != nullptr && lighting->IsSupported());
    graphics->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>(lighting);
    Shader* shader = LoadTestShader("Test-PrePassLit");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    MeshRenderer* cube = MakeCubeRenderer(MakeMaterial(*shader));
    MakeSunAndLamp(cube->GetTransformInfo().worldMatrix);

    RenderLitCubeWithPath(kRenderPathPrePass);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(MatchesSceneGolden(kForwardGoldenDir, "prepass_lit_cube"));
    korvotest::GoldenTolerance tolerance;
    tolerance.channel = 3;
    EXPECT_TRUE(korvotest::MatchesOtherGolden(Frame(), kForwardGoldenDir, "forward_lit_cube",
                                              "prepass_lit_cube_against_forward", tolerance));
    CleanupLightMeshes(); // the light volumes the loop made hold buffers of this session's device
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    DestroySingleObject(graphics);
}

// The same scene through deferred shading, which no device reports, with the capability turned on
// before the shaders are read: the G-buffer, the sun as a screen quad and the lamp as a marked
// sphere multiplied into the emission target, the default reflection added to it, then the final
// pass. It is to agree with the forward golden within 3 per channel away from edges too.
TEST_F(ForwardGLESTest, DeferredShadingDrawsTheLitCubeAsForwardDoes)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    struct DeferredCapability
    {
        bool was = GetGraphicsCaps().hasDeferredRenderLoop;
        DeferredCapability() { GetGraphicsCaps().hasDeferredRenderLoop = true; }
        ~DeferredCapability() { GetGraphicsCaps().hasDeferredRenderLoop = was; }
    } capability;
    ASSERT_GE(GetGraphicsCaps().maxMRTs, 4);
    InstallDeferredRenderLoop();
    UseBuiltinTextures();
    UseBuiltinBlitCopy();
    InstallBuiltinShaders(true, false);
    GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
    SetManagerPtrInContext(kGraphicsSettings, graphics);
    Shader* lighting = LoadBuiltinShader("Internal-DeferredShading", "Hidden/Internal-DeferredShading");
    ASSERT_TRUE(lighting != nullptr && lighting->IsSupported());
    Shader* reflections = LoadBuiltinShader("Internal-DeferredReflections", "Hidden/Internal-DeferredReflections");
    ASSERT_TRUE(reflections != nullptr && reflections->IsSupported());
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(lighting);
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>(reflections);
    Shader* shader = LoadTestShader("Test-DeferredLit");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    MeshRenderer* cube = MakeCubeRenderer(MakeMaterial(*shader));
    MakeSunAndLamp(cube->GetTransformInfo().worldMatrix);

    RenderLitCubeWithPath(kRenderPathDeferred);
    if (HasFatalFailure())
        return;
    // The cube into the G-buffer, the default reflection and its addition, the sun, the lamp's
    // marking and light, the final pass and the composite.
    EXPECT_EQ(draws, 8);
    EXPECT_TRUE(MatchesSceneGolden(kForwardGoldenDir, "deferred_lit_cube"));
    korvotest::GoldenTolerance tolerance;
    tolerance.channel = 3;
    EXPECT_TRUE(korvotest::MatchesOtherGolden(Frame(), kForwardGoldenDir, "forward_lit_cube",
                                              "deferred_lit_cube_against_forward", tolerance));
    CleanupLightMeshes();
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    DestroySingleObject(graphics);
}
