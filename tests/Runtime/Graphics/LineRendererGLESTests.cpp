// Lines on Mesa: three line renderers of different widths and colours, one of them in local space
// under a parent turned a quarter about z, culled by one camera (their ribbons written by geometry
// jobs into one chunk of the device's dynamic buffer) and drawn in one batch through the OpenGL ES
// device at feature levels 1 and 2, with a vertex-colour shader; the frame is compared with a
// golden image and with colours computed here.

#include "tests/Runtime/Graphics/LineRendererTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GLESGoldenFixture.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Korvo::Material;

namespace
{
void RegisterLineGLESClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Camera();
    RegisterClass_Renderer();
    RegisterClass_LineRenderer();
}
const bool kClassesAdded = (shadertest::ExtraClasses() = &RegisterLineGLESClasses, true);

constexpr const char kGoldenDir[] = "tests/Runtime/Graphics/golden";
constexpr int kGoldenTolerance = 1;
} // namespace

class LineRendererGLESTest : public glestest::GLESGoldenFixture<ShaderAssetFixture>
{
protected:
    LineRendererGLESTest() : GLESGoldenFixture(2) { (void)kClassesAdded; }

    bool StartSession(const glestest::GLESLevel& level)
    {
        EndSession();
        if (!OpenSession(level))
            return false;
        BeginBlackFrame();
        DynamicVBO::NextFrame();
        return true;
    }

    LineRenderer* MakeLine(Transform* parent, const std::vector<Vector3f>& points, float startWidth, float endWidth,
                           ColorRGBA32 start, ColorRGBA32 end)
    {
        Korvo::GameObject* go = CreateGameObject("Line", "Transform", nullptr);
        m_GameObjects.push_back(go);
        if (parent)
            static_cast<Transform*>(go->QueryComponentTransform())->SetParent(parent);
        std::string error;
        LineRenderer* line = static_cast<LineRenderer*>(AddComponent(*go, LineRenderer::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(line, nullptr) << error;
        linetest::SetPoints(*line, points);
        line->SetWidth(startWidth, endWidth);
        line->SetColors(start, end);
        return line;
    }
};

TEST_F(LineRendererGLESTest, ThreeLinesOneInLocalSpaceDrawnFromOneChunk)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = BakeAndLoadShader(
            "Test/LineColor", glestest::ColorShaderText("Test/LineColor", "Cull Off ZTest Always ZWrite Off"), "lines");
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        Material* material = Material::CreateMaterial(*shader, 0);
        m_Assets = {material, shader};

        // A zigzag red to yellow, a straight line growing from 0.2 to 0.8 green to cyan, and a
        // local line along x under a parent turned 90 degrees about z at (2.5, 0): vertical.
        LineRenderer* zigzag = MakeLine(nullptr, {Vector3f(-3.5f, -1, 0), Vector3f(-2, 1, 0), Vector3f(-0.5f, -1, 0)},
                                        0.4f, 0.4f, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 255, 0, 255));
        LineRenderer* growing = MakeLine(nullptr, {Vector3f(-3.5f, 1.6f, 0), Vector3f(3.5f, 1.6f, 0)}, 0.2f, 0.8f,
                                         ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 255, 255, 255));
        Korvo::GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
        m_GameObjects.push_back(parent);
        Transform* parentTransform = static_cast<Transform*>(parent->QueryComponentTransform());
        LineRenderer* local = MakeLine(parentTransform, {Vector3f(-1, 0, 0), Vector3f(1, 0, 0)}, 0.6f, 0.6f,
                                       ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 0, 255, 255));
        local->SetUseWorldSpace(false);
        parentTransform->SetPosition(Vector3f(2.5f, 0, 0)); // the child follows
        parentTransform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
        for (LineRenderer* line : {zigzag, growing, local})
            line->SetMaterial(PPtr<Material>(material), 0);

        // An orthographic camera at z = -10 looking along +z over x in [-4, 4] and y in [-2, 2].
        Camera* camera = ProduceObject<Camera>();
        m_Assets.push_back(camera);
        Matrix4x4f view;
        view.SetScale(Vector3f(1, 1, -1));
        view.Translate(Vector3f(0, 0, 10));
        camera->SetWorldToCameraMatrix(view);
        Matrix4x4f projection;
        projection.SetOrtho(-4, 4, -2, 2, 0.1f, 100);
        camera->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        device->SetProjectionMatrix(projection);

        BaseRenderer* visible[3] = {zigzag, growing, local};
        LineRenderer::RendererCullingOutputReady(visible, 3, camera);
        ASSERT_NE(zigzag->GetGeometryChunk().vbPtr, nullptr);
        EXPECT_EQ(local->GetGeometryChunk().id, zigzag->GetGeometryChunk().id);

        Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
        const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
        ASSERT_NE(channels, nullptr);
        RenderMultipleMeshEntry entries[3];
        for (int i = 0; i < 3; ++i)
            entries[i].renderer = visible[i];
        const uint32_t batches = device->GetFrameStats().GetDrawStats().batches;
        const uint32_t calls = device->GetFrameStats().GetDrawStats().calls;
        zigzag->RenderMultiple(entries, 3, *channels);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().batches, batches + 1); // one chunk, one draw
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, calls + 3);     // of three strips

        const RGBA8Image frame = Frame();
        EXPECT_EQ(PixelAt(frame, 3.5f, -1.8f), (std::vector<int>{0, 0, 0, 255})); // clear
        const std::vector<int> start = PixelAt(frame, -3.45f, 1.6f); // the growing line's start: green
        EXPECT_EQ(start[0], 0);
        EXPECT_EQ(start[1], 255);
        EXPECT_LT(start[2], 8);
        const std::vector<int> top = PixelAt(frame, 2.5f, 0.95f), bottom = PixelAt(frame, 2.5f, -0.95f);
        EXPECT_GT(top[2], 200);    // the local line runs bottom (blue) to top (magenta) after the turn
        EXPECT_GT(top[0], 200);
        EXPECT_LT(bottom[0], 40);
        EXPECT_GT(bottom[2], 200);
        EXPECT_TRUE(korvotest::MatchesGolden(frame, kGoldenDir, "three_lines", kGoldenTolerance));
    }
}
