// The combined depth-normals texture of deferred shading on Mesa: the shadowed lights' scene (a
// plane and a cube) drawn by a deferred camera that asks for depth-normals (its far plane at 20); a
// final effect shows the texture as stored. At a point of the plane and of the cube's top the red
// and green hold the encoding of the camera-space normal and the blue the linear depth's high byte;
// where nothing was drawn the texture keeps its clear colour; the picture matches its golden.

#include "tests/Runtime/Camera/ShadowedLightsFixture.h"

#include "Runtime/Camera/ImageFilters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr const char kDepthNormalsGoldenDir[] = "tests/Runtime/Camera/golden";

Korvo::Material* s_ShowMaterial = nullptr;
void ShowDepthNormalsEffect(Korvo::Component*, RenderTexture*, RenderTexture* destination)
{
    ImageFilters::Blit(nullptr, destination, s_ShowMaterial, -1, true, kCubeFaceUnknown, Vector2f(1, 1),
                       Vector2f(0, 0));
}
} // namespace

class DepthNormalsGLESTest : public ShadowedLightsFixture
{
protected:
    void TearDown() override
    {
        s_ShowMaterial = nullptr;
        ImageFilters::CleanupImageFilterGlobals();
        ShadowedLightsFixture::TearDown();
    }
};

TEST_F(DepthNormalsGLESTest, DeferredShadingCombinesTheViewNormalsAndLinearDepth)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowedScene());
    Shader* combine = LoadBuiltinShader("Internal-CombineDepthNormals", "Hidden/Internal-CombineDepthNormals");
    Shader* show = LoadTestShader("Test-DepthNormalsProbe");
    ASSERT_TRUE(combine != nullptr && combine->IsSupported() && show != nullptr && show->IsSupported());
    GetScriptMapper()->GetShaders().Add(combine, "Hidden/Internal-CombineDepthNormals");
    s_ShowMaterial = MakeMaterial(*show);
    ImageFilter effect;
    effect.component = camera;
    effect.renderFunc = &ShowDepthNormalsEffect;
    camera->AddImageFilter(effect);
    camera->SetDepthTextureMode(2);
    camera->SetFar(20.0f); // the scene's depths spread over the blue channel
    forwardscene::CullJobQueue jobs;
    ASSERT_EQ(RenderPath(kRenderPathDeferred), 2);
    const RGBA8Image frame = Frame();
    camera->RemoveImageFilter(effect);
    camera->SetDepthTextureMode(0);

    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    const float far = camera->GetProjectionFar();
    const struct
    {
        const char* what;
        Vector3f point, normal;
    } points[] = {{"the plane", Vector3f(-2.5f, -1.0f, -7.5f), Vector3f(0, 1, 0)},
                  {"the cube's top", Vector3f(0, 0, -5.0f), Vector3f(0, 1, 0)},
                  {"the cube's front", Vector3f(0, -0.5f, -4.5f), Vector3f(0, 0, 1)}};
    for (const auto& p : points)
    {
        const Vector3f s = camera->WorldToScreenPoint(p.point);
        const std::vector<int> pixel = PixelOf(frame, int(s.x), int(s.y));
        const Vector3f n = Normalize(view.MultiplyVector3(p.normal));
        const float encX = n.x / (n.z + 1.0f) / 1.7777f * 0.5f + 0.5f;
        const float encY = n.y / (n.z + 1.0f) / 1.7777f * 0.5f + 0.5f;
        const float depth = -view.MultiplyPoint3(p.point).z / far;
        EXPECT_NEAR(pixel[0], encX * 255.0f, 2.0) << p.what;
        EXPECT_NEAR(pixel[1], encY * 255.0f, 2.0) << p.what;
        EXPECT_NEAR(pixel[2], std::floor(depth * 255.0f), 1.0) << p.what << " at depth " << depth;
    }
    // The sky keeps the clear colour (0.5, 0.5, 1).
    const std::vector<int> sky = PixelOf(frame, goldentest::kGoldenSize / 2, goldentest::kGoldenSize - 3);
    EXPECT_NEAR(sky[0], 128, 1);
    EXPECT_NEAR(sky[1], 128, 1);
    EXPECT_EQ(sky[2], 255);
    EXPECT_TRUE(MatchesSceneGolden(kDepthNormalsGoldenDir, "deferred_depth_normals"));
}
